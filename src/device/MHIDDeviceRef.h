#pragma once

#include "common/core/ObjectMapper.h"
#include "device/LVHIDDeviceRef.h"
#include "device/LVUSBDeviceInterface.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class LVHIDHandler;
class MHIDDevice;
class MHIDDeviceRefDelegate;

// One HID interface of a tablet: in the device list, the rules an interface must meet to be this one;
// once matched, its system handle, its input-report buffer and callback, and its connect flag.
// The report buffer, the connect flag and the delegate belong to one connection and never go into or
// come from a dictionary.
class MHIDDeviceRef : public lv::Mapped<MHIDDeviceRef>,
                      public LVHIDDeviceRef,
                      public std::enable_shared_from_this<MHIDDeviceRef> {
public:
    // The largest input report the kernel's hidraw passes on; a longer report length gets a buffer of
    // this size.
    static constexpr std::int32_t kMaxReportBufferLength = 16384;

    static const lv::FieldTable& fields();

    // The HID library object the callback was registered with (it outlives every interface).
    LVHIDHandler* aHandler = nullptr;
    std::weak_ptr<MHIDDevice> aDevice;
    // Receives the input reports (the device manager); a report waiting for the main queue when the
    // delegate goes is dropped.
    std::weak_ptr<MHIDDeviceRefDelegate> mDelegate;
    // The primary usage page the interface must have.
    std::int32_t mPUP = 0;
    // The interface must also offer the usage pair deviceUsagePage / deviceUsage.
    bool needCheckDeviceUsage = false;
    std::int32_t deviceUsage = 0;
    std::int32_t deviceUsagePage = 0;
    // The input report buffer length and the length of USB output reports.
    std::int32_t reportLength = 0;
    bool pupIsPen = false;
    bool pupIsInterface = false;
    bool pupIsIAP = false;
    // The interface is never sent requests; on a boot-loader device (transport 2) it marks the
    // boot-loader interface.
    bool needNoConnect = false;
    // The device acknowledged the connect request on this interface.
    bool hadConnect = false;

    // Stores the length and replaces the report buffer by a new one for it.
    void setReportLength(std::int32_t length);
    // The report buffer, made for the current report length when there is none (or when the length
    // changed since it was made).
    std::span<std::uint8_t> getReport();
    void cleanupWhenRemoval();

    // Stores both, and registers the input-report callback for this interface's handle with the
    // report buffer and the report length, this record as context.
    void registerInputReportCallbackWithHandler(LVHIDHandler* handler, const std::shared_ptr<MHIDDevice>& device);
    // Hands the report to the delegate in a later turn of the main queue.
    void inputReportCallbackWithData(QByteArrayView data, std::uint32_t reportID, std::uint32_t type);

    // The USB device that owns this interface, looked up once; none for an interface without a
    // handle or on another bus.
    const LVUSBDeviceInterface* deviceInterface();

private:
    static void logReceived(QByteArrayView data);
    // The shared pointer that holds this interface; none when no device holds it.
    std::shared_ptr<MHIDDeviceRef> heldSelf();

    std::optional<std::vector<std::uint8_t>> m_report;
    std::optional<LVUSBDeviceInterface> m_deviceInterface;
};

// The input-report callback registered for every interface; `context` is the MHIDDeviceRef. A report
// with a non-zero status is dropped.
void Handler_InputReportCallback(void* context, std::int32_t result, void* sender, std::uint32_t type,
                                 std::uint32_t reportID, const std::uint8_t* report, std::int64_t reportLength);
