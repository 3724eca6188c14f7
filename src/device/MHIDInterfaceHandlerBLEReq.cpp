/*
 * Builds the Bluetooth LE connect and base-info requests, each sent whole under the LE output
 * report id.
 */
#include "device/MBLEReq.h"
#include "device/MHIDInterfaceHandler.h"

namespace {

MHIDInterfaceHandler::Req blePacketRequest(QByteArray packet)
{
    // The packet's own size is the report length, so exactly its bytes go out with no padding.
    const auto length = std::int64_t(packet.size());
    return MHIDInterfaceReq::getReqWithData(std::move(packet), kMBLEReqOutputReportID, length);
}

} // namespace

MHIDInterfaceHandler::Req MHIDInterfaceHandler::getCommonConnectReqData_BLE2()
{
    static constexpr char kPayload[] = {0x01, 0x03};
    return blePacketRequest(*MBLEReq_GetPacket(std::uint8_t(MBLEReqCommand::Connect), QByteArrayView(kPayload, 2)));
}

MHIDInterfaceHandler::Req MHIDInterfaceHandler::getCommonConnectReqData_BLE()
{
    // Zeroed, so any byte MBLEReq_SetConnectHW leaves untouched goes out as 0.
    std::array<std::uint8_t, 8> packet{};
    MBLEReq_SetConnectHW(packet, {0x01, 0x03});
    return blePacketRequest(QByteArray(reinterpret_cast<const char*>(packet.data()), qsizetype(packet.size())));
}

MHIDInterfaceHandler::Req MHIDInterfaceHandler::getCommonBaseInfoReqData_BLE()
{
    return blePacketRequest(*MBLEReq_GetPacket(std::uint8_t(MBLEReqCommand::BaseInfo), {}));
}
