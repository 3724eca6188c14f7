/*
 * Describes a Bluetooth LE tablet to the device layer. Report 4 is routed to sample parsing,
 * report 5 is routed as an answer, and every other id is dropped. Answers are decoded by
 * BleDeviceAnswer and copied into the transport-neutral DeviceAnswer. Requests come from
 * MHIDInterfaceHandler's Bluetooth LE builders. There is no status request, no boot loader and no
 * flash route.
 */
#include "device/BleTransport.h"

#include "device/BleDeviceAnswer.h"
#include "device/MHIDInterfaceHandler.h"

namespace lv {
namespace {

constexpr std::uint32_t kPenReportId = 4;
constexpr std::uint32_t kAnswerReportId = 5;
// Identification goes out 3 seconds after matching, then once more 1 second after that.
constexpr platform::Duration kFirstIdentification = platform::seconds(3.0);
constexpr platform::Duration kSecondIdentification = platform::seconds(1.0);

} // namespace

platform::HidTransport BleTransport::bus() const { return platform::HidTransport::Bluetooth; }

ReportRoute BleTransport::routeOf(const ReportFacts& facts) const
{
    switch (facts.reportID) {
    case kPenReportId:
        return ReportRoute::Sample;
    case kAnswerReportId:
        return ReportRoute::Answer;
    default:
        return ReportRoute::Dropped;
    }
}

// The tilt flag is unused: each command here has one reading.
std::optional<DeviceAnswer> BleTransport::readAnswer(QByteArrayView report, bool) const
{
    const std::optional<BleDeviceAnswer> ble = BleDeviceAnswer::read(report);
    if (!ble)
        return std::nullopt;
    DeviceAnswer answer;
    answer.result = ble->result;
    // Only connect and base-information answers are translated; power and versions are copied just
    // for the latter.
    switch (ble->command) {
    case MBLEReqCommand::Connect:
        answer.kind = DeviceAnswer::Kind::Connected;
        return answer;
    case MBLEReqCommand::BaseInfo:
        answer.kind = DeviceAnswer::Kind::BaseInfo;
        answer.power = ble->power;
        answer.firmwareVersion = ble->firmwareVersion;
        answer.deviceVersion = ble->deviceVersion;
        answer.cpu = ble->cpu;
        answer.pen = ble->pen;
        return answer;
    }
    // Any other command byte, kept as its raw value, yields no answer.
    return std::nullopt;
}

std::optional<DelayedIdentification> BleTransport::delayedIdentification() const
{
    return DelayedIdentification{kFirstIdentification, kSecondIdentification};
}

DeviceTransport::Req BleTransport::connectRequest(const MHIDDevice&, const MHIDDeviceRef&) const
{
    return MHIDInterfaceHandler::getCommonConnectReqData_BLE2();
}

// Bluetooth LE has no status request; it is returned as a null pointer.
DeviceTransport::Req BleTransport::statusRequest(const MHIDDevice&, const MHIDDeviceRef&) const { return nullptr; }

DeviceTransport::Req BleTransport::requestAfterConnect() const
{
    return MHIDInterfaceHandler::getCommonBaseInfoReqData_BLE();
}

bool BleTransport::startsInBootLoader() const { return false; }

FlashRoute BleTransport::flashRoute() const { return FlashRoute::None; }

} // namespace lv
