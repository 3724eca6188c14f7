/*
 * Builds Bluetooth LE request packets. The common parameter packs the command, a second byte and
 * the big-endian length into one value. Its bytes are written low first after the report-id byte,
 * then come the payload and finally an exclusive-or check byte over everything except the
 * report-id byte.
 */
#include "device/MBLEReq.h"

#include "device/DeviceLog.h"

#include <QtDebug>

#include <cstring>

namespace {

// The report-id byte plus the four bytes of the common parameter.
constexpr std::size_t kHeaderSize = 5;

// Writes exactly four bytes, so the caller must provide room for them.
void putCommonParam(std::uint8_t* out, std::uint32_t param)
{
    // The value was made little-endian from the wire order, so its low byte goes first.
    for (int i = 0; i < 4; ++i)
        out[i] = std::uint8_t(param >> (8 * i));
}

} // namespace

std::uint8_t MBLEReq_GetReportID() { return 0x00; }

std::uint32_t MBLE_Req_GetCommonParam(std::uint8_t command, std::uint16_t length)
{
    return MBLE_Req_GetCommonParam2(command, 0x00, length);
}

std::uint32_t MBLE_Req_GetCommonParam2(std::uint8_t command, std::uint8_t second, std::uint16_t length)
{
    // Example: command 0x03, second 0x00 and length 0x0102 give 0x02010003, which putCommonParam
    // writes as 03 00 01 02, so the length reaches the wire high byte first.
    return std::uint32_t(command) | std::uint32_t(second) << 8 | std::uint32_t(length >> 8) << 16
         | std::uint32_t(length & 0xFF) << 24;
}

std::uint8_t MBLEReq_GetVerifyCode(QByteArrayView bytes)
{
    std::uint8_t code = 0;
    // Each byte is folded in as unsigned, so a negative char still contributes its eight bits.
    for (const char byte : bytes)
        code ^= std::uint8_t(byte);
    return code;
}

void MBLEReq_SetConnectHW(std::span<std::uint8_t, 8> out, const std::array<std::uint8_t, 2>& payload)
{
    out[0] = MBLEReq_GetReportID();
    // The payload size is always 2 here, so bytes 3 and 4 are 00 02.
    putCommonParam(out.data() + 1,
                   MBLE_Req_GetCommonParam(std::uint8_t(MBLEReqCommand::Connect), std::uint16_t(payload.size())));
    out[5] = payload[0];
    out[6] = payload[1];
    // The check covers bytes 1 to 6, that is the four header bytes and both payload bytes, and
    // never the report-id byte.
    out[7] = MBLEReq_GetVerifyCode(QByteArrayView(reinterpret_cast<const char*>(out.data() + 1), 6));
}

std::optional<QByteArray> MBLEReq_GetPacket(std::uint8_t command, QByteArrayView payload)
{
    // Checked before the size is narrowed to 16 bits, where a larger value would wrap.
    if (payload.size() > UINT16_MAX) {
        qCWarning(lvDevice, "a Bluetooth LE request payload of %lld bytes does not fit the length field",
                  qlonglong(payload.size()));
        return std::nullopt;
    }
    // Header, payload and one check byte, all zero to start; an empty payload gives a six-byte
    // packet.
    QByteArray packet(qsizetype(kHeaderSize) + payload.size() + 1, '\0');
    auto* bytes = reinterpret_cast<std::uint8_t*>(packet.data());
    bytes[0] = MBLEReq_GetReportID();
    putCommonParam(bytes + 1, MBLE_Req_GetCommonParam(command, std::uint16_t(payload.size())));
    if (!payload.isEmpty())
        std::memcpy(bytes + kHeaderSize, payload.data(), std::size_t(payload.size()));
    const qsizetype last = packet.size() - 1;
    // Example with a 3-byte payload: the packet is 9 bytes, last is 8, and the slice covers bytes
    // 1 to 7.
    bytes[last] = MBLEReq_GetVerifyCode(QByteArrayView(packet).sliced(1, last - 1));
    return packet;
}
