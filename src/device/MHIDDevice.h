#pragma once

#include "common/core/ObjectMapper.h"
#include "device/MHIDDeviceRef.h"
#include "device/Transport.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace lv {
class DeviceTransport;
}

// One tablet model: a template from the device list, or a connected tablet copied from its template
// (through a dictionary) and then filled with what the device tells about itself.
class MHIDDevice : public lv::Mapped<MHIDDevice> {
public:
    MHIDDevice();
    static const lv::FieldTable& fields();

    std::int32_t vendorID = 0;
    std::int32_t productID = 0;
    // The model's key: vendor id and product id in decimal, "%d-%d".
    QString vpID;
    // The model code that keys the settings document, page layouts and firmware lists.
    QString modelName;
    QString displayName;
    // Selects the command variant of the status and cpu/pen requests.
    bool tilt = false;
    lv::Transport mTransport = lv::Transport::Usb;
    // The transport label shown after the device name.
    QString mTransport_Tip;
    // The connect request is the old-style one (connectCMD).
    bool isOldConnect = false;
    // A template's interface templates in list order; a connected device's matched interfaces in
    // matching order.
    std::vector<std::shared_ptr<MHIDDeviceRef>> deviceRefs;
    QString firmwareVersion;
    QString deviceVersion;
    // The running system: -1 until the device has answered, 1 application firmware, any other value a
    // boot loader; 0 sends every report to the firmware updater.
    std::int32_t deviceSystem = -1;
    // The controller code (0 until answered) and the pen type code.
    std::int32_t cpu = 0;
    std::int32_t pen = 0;
    // The battery level of a Bluetooth LE tablet; -1 until reported.
    std::int32_t power = -1;
    // The device is only sent the connect request, with retries.
    bool onlyConnect = false;
    // The old-style connect code (low 32 bits used) and its acknowledgement code.
    std::optional<std::int64_t> connectCMD;
    std::optional<std::int64_t> connectRecCMD;
    // The name of a pen display's own screen.
    QString screenName;
    // Controller names by the decimal text of `cpu`.
    std::map<QString, QString> cpuType;

    // What differs by transport (report ids, identification, requests, answers, flashing), picked by
    // mTransport.
    const lv::DeviceTransport& transport() const;
    // The name of the controller the device reported; none for a code without a name.
    std::optional<QString> getCpuName() const;
    // The product type in the first interface's product text, "... (F<number>)"; -1 when there is no
    // interface or the text holds no "(F".
    std::int32_t getDeviceProductType_F() const;
    // The same rule on a product text.
    static std::int32_t productTypeFromProduct(const QString& product);
};
