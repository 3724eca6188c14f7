/*
 * Builds each USB request as a fixed-size command packet, optionally followed by a payload, and
 * wraps it with report id 0 and the interface's report length. The 8-byte connect forms instead
 * put a 32-bit code at the front. Every packet is checked against the report length before it is
 * built, and one that would not fit is refused with a log line rather than cut.
 */
#include "device/DeviceLog.h"
#include "device/MHIDDeviceRef.h"
#include "device/MHIDInterfaceHandler.h"

#include <QtDebug>

#include <algorithm>

namespace {

constexpr std::uint32_t kOldConnectCode = 0x0004B002;
constexpr std::uint32_t kTorlaConnectCode = 0x00040109;
// Bytes sent for either old-style connect, whatever the report length.
constexpr std::int64_t kEightByteConnectLength = 8;

} // namespace

bool MHIDInterfaceHandler::packetFits(std::size_t packetSize, std::int64_t reportLength, const char* request)
{
    // A negative report length refuses every packet.
    if (std::int64_t(packetSize) <= reportLength)
        return true;
    qCWarning(lvDevice, "the %s USB packet of %zu bytes does not fit the report length %lld; not sent", request,
              packetSize, qlonglong(reportLength));
    return false;
}

MHIDInterfaceHandler::Req MHIDInterfaceHandler::packetWithoutPayload(std::int64_t reportLength, MUSBCmdCode cmd,
                                                                     const char* request)
{
    // Checked before the packet is built, so a refused packet takes no session number.
    if (!packetFits(kMUSBReqPacketSize, reportLength, request))
        return nullptr;
    // MUSBReq_GetCommon fills the whole fixed-size packet from the command code.
    const std::array<std::uint8_t, kMUSBReqPacketSize> packet = MUSBReq_GetCommon(cmd);
    return MHIDInterfaceReq::getReqWithData(
        QByteArray(reinterpret_cast<const char*>(packet.data()), qsizetype(packet.size())), 0, reportLength);
}

MHIDInterfaceHandler::Req MHIDInterfaceHandler::packetWithPayload(std::int64_t reportLength, MUSBCmdCode cmd,
                                                                  QByteArrayView par, const char* request)
{
    // Header and payload together must fit: with header size H, a payload of n bytes needs a
    // report length of at least H + n.
    if (!packetFits(kMUSBReqPacketSize + std::size_t(par.size()), reportLength, request))
        return nullptr;
    std::optional<QByteArray> packet = MUSBReq_Par_GetCommon(cmd, par);
    // The builder can still fail; that refusal is silent here.
    if (!packet)
        return nullptr;
    return MHIDInterfaceReq::getReqWithData(std::move(*packet), 0, reportLength);
}

MHIDInterfaceHandler::Req MHIDInterfaceHandler::eightByteConnect(std::int64_t reportLength, std::uint32_t code)
{
    // Only 8 bytes go out; the zeros beyond them are never sent, so they stop at the largest buffer.
    const std::int64_t dataLength =
        std::clamp<std::int64_t>(reportLength, kEightByteConnectLength, MHIDDeviceRef::kMaxReportBufferLength);
    QByteArray data(qsizetype(dataLength), '\0');
    // Byte i takes bits 8i to 8i+7 of the code, low byte first.
    for (int i = 0; i < 4; ++i)
        data[i] = char(code >> (8 * i));
    // Report length 8 with a longer buffer: reportBytes cuts the zeros off, so the device gets 8
    // bytes.
    return MHIDInterfaceReq::getReqWithData(std::move(data), 0, kEightByteConnectLength);
}

MHIDInterfaceHandler::Req MHIDInterfaceHandler::getCommonStatusReqData_USBWithReportLength(std::int64_t reportLength,
                                                                                           bool tilt)
{
    return packetWithoutPayload(reportLength, MUSBReq_GetStatus_CmdCode(tilt), "status");
}

MHIDInterfaceHandler::Req MHIDInterfaceHandler::getCommon3111StatusReqData_USBWithReportLength(
    std::int64_t reportLength, bool tilt)
{
    Q_UNUSED(tilt);
    return packetWithoutPayload(reportLength, MUSBReq_Get3111Status_CmdCode(), "3111 status");
}

MHIDInterfaceHandler::Req MHIDInterfaceHandler::getCommonCpuPenReqData_USBWithReportLength(std::int64_t reportLength,
                                                                                           bool tilt)
{
    return packetWithoutPayload(reportLength, MUSBReq_GetCpuPen_CmdCode(tilt), "cpu/pen");
}

MHIDInterfaceHandler::Req MHIDInterfaceHandler::getCommonConnectReqData_USBWithReportLength(std::int64_t reportLength)
{
    // The packet is two bytes longer than a bare command packet, and the fit check counts them.
    if (!packetFits(kMUSBReqPacketSize + 2, reportLength, "connect"))
        return nullptr;
    // Zeroed before MUSBReq_SetConnectHW, so bytes it leaves untouched are sent as 0.
    std::array<std::uint8_t, kMUSBReqPacketSize + 2> packet{};
    MUSBReq_SetConnectHW(packet, {0x01, 0x03});
    return MHIDInterfaceReq::getReqWithData(
        QByteArray(reinterpret_cast<const char*>(packet.data()), qsizetype(packet.size())), 0, reportLength);
}

MHIDInterfaceHandler::Req MHIDInterfaceHandler::getCommonEnterBootReqData_USBWithReportLength(std::int64_t reportLength)
{
    // The one-byte payload 0x00 makes enter-boot a payload packet, so it needs a report length one
    // byte above the header size.
    static constexpr char kPayload[] = {0x00};
    return packetWithPayload(reportLength, MUSBReq_EnterBoot_CmdCode(), QByteArrayView(kPayload, 1), "enter-boot");
}

MHIDInterfaceHandler::Req MHIDInterfaceHandler::getCommonCheckFlashReqData_USBWithReportLength(
    std::int64_t reportLength)
{
    return packetWithoutPayload(reportLength, MUSBReq_CheckFlash_CmdCode(), "check-flash");
}

MHIDInterfaceHandler::Req MHIDInterfaceHandler::getCommonFirmwareInfoReqData_USBWithReportLength(
    std::int64_t reportLength, QByteArrayView par)
{
    return packetWithPayload(reportLength, MUSBReq_FirmwareInfo_CmdCode(), par, "firmware-info");
}

MHIDInterfaceHandler::Req MHIDInterfaceHandler::getCommonFirmwareDataReqData_USBWithReportLength(
    std::int64_t reportLength, QByteArrayView par)
{
    return packetWithPayload(reportLength, MUSBReq_FirmwareData_CmdCode(), par, "firmware-data");
}

MHIDInterfaceHandler::Req MHIDInterfaceHandler::getResetSystemReqData_USB_TorlaWithReportLength(
    std::int64_t reportLength)
{
    // Built without a payload, like status and check-flash.
    return packetWithoutPayload(reportLength, MUSBReq_RessetSystem_CmdCode(), "reset-system");
}

MHIDInterfaceHandler::Req MHIDInterfaceHandler::getCommonConnectReqData_USB_OldWithReportLength(
    std::int64_t reportLength)
{
    return eightByteConnect(reportLength, kOldConnectCode);
}

MHIDInterfaceHandler::Req MHIDInterfaceHandler::getCommonConnectReqData_USB_TorlaWithReportLength(
    std::int64_t reportLength)
{
    return eightByteConnect(reportLength, kTorlaConnectCode);
}
