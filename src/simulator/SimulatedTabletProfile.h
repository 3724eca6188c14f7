#pragma once

#include "platform/Hid.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class MHIDDevice;

namespace lv::platform {
class FakeHid;
}

// What a simulated tablet is: the interfaces it shows the system and what it says about itself.
struct SimulatedTabletProfile {
    struct Interface {
        std::int32_t primaryUsagePage = 0;
        std::vector<lv::platform::HidUsagePair> usagePairs;
        // The length of its input reports (and of the answers it sends).
        std::int32_t reportLength = 0;
    };

    std::int32_t vendorId = 0;
    std::int32_t productId = 0;
    QString product;
    lv::platform::HidTransport transport = lv::platform::HidTransport::Usb;
    std::vector<Interface> interfaces;
    // The interface that takes requests and sends answers, pen and key reports.
    std::size_t vendorInterface = 0;

    // The old-style connect code it accepts and the acknowledgement it sends back.
    std::optional<std::uint32_t> connectCMD;
    std::uint32_t connectRecCMD = 0;
    // The report id of its pen and key reports over USB: 2 or 9.
    std::uint8_t usbPenReportId = 2;

    // What it answers.
    std::uint8_t runningSystem = 1;
    std::uint8_t firmwareMajor = 1;
    std::uint8_t firmwareMinor = 5;
    std::uint8_t hardwareMajor = 2;
    std::uint8_t hardwareMinor = 0;
    std::uint8_t cpu = 3;
    std::uint8_t pen = 1;
    std::uint8_t battery = 80;
    // The result byte of its answer to the reset request.
    std::uint8_t resetResult = 0;

    // A tablet as the device list describes it: ids, transport, old-style connect codes and one
    // interface per interface template (its usage pair when the template requires one). The product
    // string is the display name, followed by " (F<productType>)" when a product type is given.
    static SimulatedTabletProfile fromTemplate(const MHIDDevice& device, std::optional<int> productType = {});

    // Shows every interface on `hid`, at paths "/sim/<pathName>-<vendor>-<product>-<index>", and hands the
    // vendor interface to `setUpVendorInterface` as soon as it is added. The ids, in interface order.
    std::vector<lv::platform::HidInterfaceId> plugInto(
        lv::platform::FakeHid& hid, const QString& pathName,
        const std::function<void(lv::platform::HidInterfaceId)>& setUpVendorInterface) const;
};
