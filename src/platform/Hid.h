#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace lv::platform {

// Statuses of HID operations, in the signed 32-bit form the device link logs and compares.
namespace HidStatus {
constexpr std::int32_t Success = 0;
// The general failure: no bytes, no handle, or a write the device refused.
constexpr std::int32_t Error = std::int32_t(0xE00002BC);
// The caller lacks the right to open a device node or make the request.
constexpr std::int32_t NotPermitted = std::int32_t(0xE00002E2);
// The interface is gone or closed.
constexpr std::int32_t NoDevice = std::int32_t(0xE00002C0);
// The backend could not start (no udev, no hidapi).
constexpr std::int32_t NotReady = std::int32_t(0xE00002D8);
} // namespace HidStatus

// One interface for the life of its connection; never reused for another one.
using HidInterfaceId = std::uint64_t;

struct HidUsagePair {
    std::int32_t usagePage = 0;
    std::int32_t usage = 0;
    bool operator==(const HidUsagePair&) const = default;
};

enum class HidTransport { Unknown, Usb, Bluetooth };

// What the system tells of one HID interface when it arrives.
struct HidInterfaceInfo {
    // The system's node for the interface (a hidraw path on Linux).
    QString path;
    std::int32_t vendorId = 0;
    std::int32_t productId = 0;
    QString product;
    std::int32_t primaryUsagePage = 0;
    // Every top-level collection of the interface, in report-descriptor order.
    std::vector<HidUsagePair> usagePairs;
    HidTransport transport = HidTransport::Unknown;
};

// A device the backend is to match, by vendor and product id.
struct HidMatch {
    std::int32_t vendorId = 0;
    std::int32_t productId = 0;
    bool operator==(const HidMatch&) const = default;
};

// A standard request on the USB device that owns an interface.
struct UsbControlRequest {
    std::uint8_t requestType = 0;
    std::uint8_t request = 0;
    std::uint16_t value = 0;
    std::uint16_t index = 0;
};

// Told on the main thread, in the order things happened to each interface.
class HidObserver {
public:
    virtual ~HidObserver() = default;
    virtual void hidInterfaceArrived(HidInterfaceId id, const HidInterfaceInfo& info) = 0;
    // No report of the interface follows its removal.
    virtual void hidInterfaceRemoved(HidInterfaceId id) = 0;
    // One input report, whole, with the report id in byte 0.
    virtual void hidInputReport(HidInterfaceId id, const QByteArray& report) = 0;
};

// The system's HID devices: matched by vendor and product id, held for exclusive use, with arrival,
// removal and input reports, output reports and the one USB control request the device link makes.
class Hid {
public:
    virtual ~Hid() = default;

    // Replaces the devices to match; takes effect for interfaces that arrive after start().
    virtual void setMatching(std::vector<HidMatch> matches) = 0;
    // Readies the backend; with `exclusive` the matched devices are held so that the kernel's own
    // driver no longer sees them. A status other than Success means nothing will ever arrive. A device
    // that cannot be opened yet need not fail it: a backend that can tell when access is granted opens
    // the device then (Permissions::tabletAccess() says it is waiting).
    virtual std::int32_t open(bool exclusive) = 0;
    // Starts telling `observer`; interfaces present already arrive first. Called once, after a
    // successful open().
    virtual void start(HidObserver* observer) = 0;
    // Stops telling `observer` (when it is the one told): nothing reaches it once this returns. The
    // observer calls it before it goes. Main thread.
    virtual void stop(HidObserver* observer) = 0;
    // Sends one output report: `data` as the device link builds it, its byte 0 being the report id
    // carried inside the data (report id 0) or a placeholder for the non-zero `reportId`.
    virtual std::int32_t setOutputReport(HidInterfaceId id, std::uint8_t reportId, const QByteArray& data) = 0;
    // Performs the request on the interface's USB device, reading up to `length` bytes into `buffer`.
    virtual std::int32_t usbControlRequest(HidInterfaceId id, const UsbControlRequest& request, std::uint8_t* buffer,
                                           std::uint16_t length) = 0;
};

} // namespace lv::platform
