/*
 * Routes a USB tablet's reports and turns its answers into transport-neutral DeviceAnswer values.
 * routeOf checks in a fixed order: boot loader first, then the old-way acknowledgement, then pen
 * reports, then answers, and drops the rest. readAnswer relies on UsbDeviceAnswer for lengths and
 * keeps only the commands the connect sequence uses, for the device's tilt variant. The request
 * methods choose between the packet-based connect and the old 8-byte connect.
 */
#include "device/UsbTransport.h"

#include "device/DeviceLog.h"
#include "device/MHIDDevice.h"
#include "device/MHIDDeviceRef.h"
#include "device/MHIDInterfaceHandler.h"
#include "device/UsbDeviceAnswer.h"

#include <QtDebug>
#include <QtEndian>

namespace lv {
namespace {

constexpr std::uint32_t kPenReportId = 2;
constexpr std::uint32_t kPenReportIdAlt = 9;
constexpr std::uint32_t kAnswerReportId = 0xFC;
constexpr std::uint8_t kOldAcknowledgementId = 2;
constexpr qsizetype kOldAcknowledgementLength = 5;

bool isOldAcknowledgement(const ReportFacts& facts)
{
    // The check applies only before the interface is connected, only for a device with an
    // acknowledgement code, and only to a report of at least 5 bytes starting with 2.
    if (facts.interfaceConnected || !facts.oldConnectAcknowledgement || facts.report.size() < kOldAcknowledgementLength
        || std::uint8_t(facts.report[0]) != kOldAcknowledgementId)
        return false;
    // Bytes 1-4, read little-endian; the size check above keeps this read inside the report.
    const auto code = qFromLittleEndian<std::int32_t>(facts.report.data() + 1);
    return code == std::int32_t(*facts.oldConnectAcknowledgement);
}

} // namespace

platform::HidTransport UsbTransport::bus() const { return platform::HidTransport::Usb; }

ReportRoute UsbTransport::routeOf(const ReportFacts& facts) const
{
    // Checked first, so that while the boot loader runs no report is taken for a pen sample or an
    // answer.
    if (facts.deviceSystem == 0)
        return ReportRoute::Updater;
    // This must come before the pen check, because the acknowledgement also arrives as report 2.
    if (isOldAcknowledgement(facts))
        return ReportRoute::ConnectAcknowledgement;
    if (facts.reportID == kPenReportId || facts.reportID == kPenReportIdAlt)
        return ReportRoute::SampleForCalibration;
    if (facts.reportID == kAnswerReportId)
        return ReportRoute::Answer;
    return ReportRoute::Dropped;
}

std::optional<DeviceAnswer> UsbTransport::readAnswer(QByteArrayView report, bool tilt) const
{
    const std::optional<UsbDeviceAnswer> usb = UsbDeviceAnswer::read(report);
    if (!usb)
        return std::nullopt;
    DeviceAnswer answer;
    answer.result = usb->result;
    if (usb->cmd == MUSBReq_RessetSystem_CmdCode()) {
        answer.kind = DeviceAnswer::Kind::ResetSystem;
    } else if (usb->cmd == MUSBReq_SetConnectHW_CmdCode()) {
        answer.kind = DeviceAnswer::Kind::Connected;
    } else if (usb->cmd == MUSBReq_GetStatus_CmdCode(tilt)) {
        answer.kind = DeviceAnswer::Kind::Status;
        answer.deviceSystem = usb->deviceSystem;
        answer.firmwareVersion = usb->firmwareVersion;
        answer.deviceVersion = usb->deviceVersion;
    } else if (usb->cmd == MUSBReq_GetCpuPen_CmdCode(tilt)) {
        answer.kind = DeviceAnswer::Kind::CpuPen;
        answer.cpu = usb->cpu;
        answer.pen = usb->pen;
    } else {
        return std::nullopt;
    }
    return answer;
}

std::optional<DelayedIdentification> UsbTransport::delayedIdentification() const { return std::nullopt; }

DeviceTransport::Req UsbTransport::connectRequest(const MHIDDevice& device, const MHIDDeviceRef& deviceRef) const
{
    if (!device.isOldConnect)
        return MHIDInterfaceHandler::getCommonConnectReqData_USBWithReportLength(deviceRef.reportLength);
    if (!device.connectCMD) {
        qCWarning(lvDevice, "%s connects the old way but has no connectCMD", qUtf8Printable(device.vpID));
        // No request (nullptr), with a log line, rather than a connect built from nothing.
        return nullptr;
    }
    return MHIDInterfaceHandler::eightByteConnect(deviceRef.reportLength, std::uint32_t(*device.connectCMD));
}

DeviceTransport::Req UsbTransport::statusRequest(const MHIDDevice& device, const MHIDDeviceRef& deviceRef) const
{
    return MHIDInterfaceHandler::getCommonStatusReqData_USBWithReportLength(deviceRef.reportLength, device.tilt);
}

DeviceTransport::Req UsbTransport::requestAfterConnect() const { return nullptr; }

bool UsbTransport::startsInBootLoader() const { return false; }

FlashRoute UsbTransport::flashRoute() const { return FlashRoute::VendorRequests; }

} // namespace lv
