#pragma once

#include "device/DeviceAnswer.h"
#include "device/MHIDInterfaceReq.h"
#include "device/Transport.h"
#include "platform/Clock.h"
#include "platform/Hid.h"

#include <QByteArrayView>

#include <cstdint>
#include <memory>
#include <optional>

class MHIDDevice;
class MHIDDeviceRef;

namespace lv {

// Where the device manager sends an input report.
enum class ReportRoute {
    Dropped,
    // The device runs its boot loader: only the firmware updater's hook sees the report.
    Updater,
    // The old-style acknowledgement of the connect request: the interface is connected, nothing is
    // parsed.
    ConnectAcknowledgement,
    // A pen or key report: parsed.
    Sample,
    // The same, seen whole by the calibration hook first.
    SampleForCalibration,
    // The device's answer to a request.
    Answer,
};

// What the routing of one report looks at.
struct ReportFacts {
    std::uint32_t reportID = 0;
    // The whole report, id byte first.
    QByteArrayView report;
    // The device's running system: -1 until it answered, 0 its boot loader.
    std::int32_t deviceSystem = -1;
    // The interface took the connect request already.
    bool interfaceConnected = false;
    // The code of the old-style acknowledgement, for a device that connects the old way.
    std::optional<std::int64_t> oldConnectAcknowledgement;
};

// The identification request of a device that needs time after matching before it listens: sent after
// `first`, and once more `repeatAfter` later.
struct DelayedIdentification {
    platform::Duration first;
    platform::Duration repeatAfter;
};

// How a firmware image reaches the tablet.
enum class FlashRoute {
    // Not over this transport: the updater refuses the device.
    None,
    // The application firmware enters its boot loader (unless it runs it already), which takes the
    // check-flash, firmware-info and firmware-data requests.
    VendorRequests,
    // A Torla boot loader, a device of its own: 64-byte raw reports, the whole file in pieces.
    TorlaBootLoader,
};

// What differs between the ways a tablet is reached: the report ids, when its identification starts,
// the requests it takes and how its answers read. One object per transport, made once and shared; a
// device record reaches its own through MHIDDevice::transport(), picked by its `mTransport`, so nothing
// else compares transport numbers.
class DeviceTransport {
public:
    using Req = std::shared_ptr<MHIDInterfaceReq>;

    virtual ~DeviceTransport() = default;

    // The object for the number; a number the device list does not define gets one that drops every
    // report, makes no request and flashes nothing.
    static const DeviceTransport& forKind(Transport kind);

    // The bus the tablet shows the system.
    virtual platform::HidTransport bus() const = 0;

    virtual ReportRoute routeOf(const ReportFacts& facts) const = 0;
    // What a report routed as an answer says; none, with a log line, when it is too short for its
    // command, and none for an answer to a request the connect sequence does not make. `tilt` is the
    // device's: it picks the command variant of the answers that have two.
    virtual std::optional<DeviceAnswer> readAnswer(QByteArrayView report, bool tilt) const = 0;

    // None: the identification request goes out as soon as the device is matched.
    virtual std::optional<DelayedIdentification> delayedIdentification() const = 0;
    // None where the transport has no such request.
    virtual Req connectRequest(const MHIDDevice& device, const MHIDDeviceRef& deviceRef) const = 0;
    virtual Req statusRequest(const MHIDDevice& device, const MHIDDeviceRef& deviceRef) const = 0;
    // Sent once the device took the connect request.
    virtual Req requestAfterConnect() const = 0;

    // The device comes up running its boot loader, and its interface that takes no requests is the
    // boot loader's.
    virtual bool startsInBootLoader() const = 0;
    virtual FlashRoute flashRoute() const = 0;
};

} // namespace lv
