#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

// The vendor's USB request packet:
//   0      0xFD, the output report id, carried inside the data
//   1      0x89
//   2-3    0xFF 0xFF
//   4-5    session number
//   6-7    length: 6 + n (the command and the payload)
//   8-13   command: three 16-bit words
//   14     n payload bytes
//   14+n   CRC-16/X-25 of bytes 1 to 13 + n
// Every multi-byte field is big-endian. Packets without payload and the connect packet take the
// session counter; the other packets with payload take two random bytes.

// The command of a request or of the device's answer to it: three 16-bit words, each sent big-endian.
struct MUSBCmdCode {
    std::uint16_t a = 0;
    std::uint16_t b = 0;
    std::uint16_t c = 0;
    bool operator==(const MUSBCmdCode&) const = default;
};

// The size of a packet without payload, and of the header, length and command fields it opens with.
inline constexpr std::size_t kMUSBReqPacketSize = 16;
inline constexpr std::size_t kMUSBReqCommonParamSize = 13;

std::uint8_t MUSBReq_GetReportID();

MUSBCmdCode MUSBReq_GetCmdCode(std::uint16_t a, std::uint16_t b, std::uint16_t c);
MUSBCmdCode MUSBReq_SetConnectHW_CmdCode();
MUSBCmdCode MUSBReq_GetStatus_CmdCode(bool tilt);
MUSBCmdCode MUSBReq_GetCpuPen_CmdCode(bool tilt);
MUSBCmdCode MUSBReq_RessetSystem_CmdCode();
MUSBCmdCode MUSBReq_Get3111Status_CmdCode();
MUSBCmdCode MUSBReq_EnterBoot_CmdCode();
MUSBCmdCode MUSBReq_CheckFlash_CmdCode();
MUSBCmdCode MUSBReq_FirmwareData_CmdCode();
MUSBCmdCode MUSBReq_FirmwareInfo_CmdCode();
bool MUSBReq_CmdCodeIsEqualTo(MUSBCmdCode left, MUSBCmdCode right);

// Takes the session counter's number and advances it, as one atomic step: 1, 2, ..., 60000, 0, 1, ...
std::uint16_t MUSBReq_TakeSessionID();
// Sets the number the next packet takes.
void MUSBReq_SetSessionID(std::uint16_t next);

// Where random session bytes come from: a fresh 32-bit random number per call.
using MUSBReq_RandomSource = std::function<std::uint32_t()>;
// Installs a source (an empty one restores the system's) and returns the one it replaces.
MUSBReq_RandomSource MUSBReq_SetRandomSource(MUSBReq_RandomSource source);
// The low byte of r + r / 255 for a fresh random number r.
std::uint8_t MUSBReq_RandomSessionByte();

// Bytes 1 to 13 of a packet: 0x89 0xFF 0xFF, the session counter (taken), the length, the command.
void MUSBReq_GetCommonParam(std::span<std::uint8_t, kMUSBReqCommonParamSize> out, MUSBCmdCode cmd,
                            std::uint16_t length);
// 0x89 0xFF 0xFF and the session counter (taken).
void MUSBReq_GetHeader(std::span<std::uint8_t, 5> out);
// The CRC of the bytes with its two bytes exchanged, so that storing it little-endian puts the CRC's
// high byte first.
std::uint16_t MUSBReq_GetVerifyCode(QByteArrayView bytes);
// The packet without payload for the command (session counter taken).
std::array<std::uint8_t, kMUSBReqPacketSize> MUSBReq_GetCommon(MUSBCmdCode cmd);
// The connect packet with the two payload bytes (session counter taken).
void MUSBReq_SetConnectHW(std::span<std::uint8_t, kMUSBReqPacketSize + 2> out,
                          const std::array<std::uint8_t, 2>& payload);
// A packet with the payload and two random session bytes; none, with a log line, when the length
// field cannot hold 6 + n.
std::optional<QByteArray> MUSBReq_Par_GetCommon(MUSBCmdCode cmd, QByteArrayView payload);
