#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

// The Bluetooth LE request packet, sent whole as output report 6:
//   0      0x00, the report-id byte inside the data
//   1      command
//   2      0x00
//   3-4    payload length n, big-endian
//   5      n payload bytes
//   5+n    exclusive-or of bytes 1 to 4 + n

// The commands of the requests and of the device's answers to them (byte 1 of both).
enum class MBLEReqCommand : std::uint8_t {
    Connect = 0x01,
    BaseInfo = 0x03,
};
// The output report id that carries the packets.
inline constexpr std::int64_t kMBLEReqOutputReportID = 6;

std::uint8_t MBLEReq_GetReportID();
// Bytes 1 to 4 as one little-endian value: the command, 0x00, the length big-endian.
std::uint32_t MBLE_Req_GetCommonParam(std::uint8_t command, std::uint16_t length);
// The same with `second` in place of the 0x00.
std::uint32_t MBLE_Req_GetCommonParam2(std::uint8_t command, std::uint8_t second, std::uint16_t length);
// The exclusive-or of the bytes; one byte gives that byte, none give 0.
std::uint8_t MBLEReq_GetVerifyCode(QByteArrayView bytes);
// The connect packet with the two payload bytes.
void MBLEReq_SetConnectHW(std::span<std::uint8_t, 8> out, const std::array<std::uint8_t, 2>& payload);
// A whole packet for the command and payload; none, with a log line, when the payload does not fit
// the length field.
std::optional<QByteArray> MBLEReq_GetPacket(std::uint8_t command, QByteArrayView payload);
