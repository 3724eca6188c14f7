/*
 * Builds the vendor's USB request packets: report id, fixed header, session number, length,
 * three-word command, optional payload and a trailing CRC. Packets without payload and the connect
 * packet take the next number from one atomic counter shared by every thread. Packets with payload
 * take two bytes from a replaceable random source guarded by a mutex. Each builder fills every
 * field before the CRC and calls putVerifyCode last, since the CRC covers all bytes before it. The
 * command-code helpers return fixed triples, compared by value.
 */
#include "device/MUSBReq.h"

#include "device/DeviceLog.h"
#include "device/MCRC.h"

#include <QRandomGenerator>
#include <QtDebug>

#include <atomic>
#include <mutex>

namespace {

constexpr std::uint8_t kReportID = 0xFD;
// The counter's highest number: taking 60000 stores 0 as the next one.
constexpr std::uint16_t kLastSessionID = 60000;
// The length field counts these six command bytes plus the payload, so a packet without payload
// carries 6.
constexpr std::uint16_t kCommandSize = 6;
constexpr std::size_t kCrcSize = 2;

// The counter is taken from the matching queue, the main queue, the retry queue and the updater's
// background work at once.
std::atomic<std::uint16_t> g_sessionID{1};

std::mutex g_randomMutex;
MUSBReq_RandomSource g_randomSource;

// High byte first: 0x1234 is written 0x12 0x34.
void putBigEndian16(std::uint8_t* out, std::uint16_t value)
{
    out[0] = std::uint8_t(value >> 8);
    out[1] = std::uint8_t(value & 0xFF);
}

void putHeader(std::uint8_t* out, std::uint16_t session)
{
    out[0] = 0x89;
    out[1] = 0xFF;
    out[2] = 0xFF;
    // out starts at packet byte 1, so the session lands in packet bytes 4-5.
    putBigEndian16(out + 3, session);
}

// out starts at packet byte 6: the length goes in 6-7 and the command words in 8-13.
void putLengthAndCommand(std::uint8_t* out, std::uint16_t length, MUSBCmdCode cmd)
{
    putBigEndian16(out, length);
    putBigEndian16(out + 2, cmd.a);
    putBigEndian16(out + 4, cmd.b);
    putBigEndian16(out + 6, cmd.c);
}

// Seals a whole packet: the CRC of bytes 1 up to the last payload byte goes into its last two bytes.
void putVerifyCode(std::uint8_t* packet, std::size_t packetSize)
{
    // For a 16-byte packet, crcAt is 14 and the CRC covers the 13 bytes 1 to 13. The report id at
    // byte 0 is left out.
    const std::size_t crcAt = packetSize - kCrcSize;
    const std::uint16_t verify =
        MUSBReq_GetVerifyCode(QByteArrayView(reinterpret_cast<const char*>(packet + 1), qsizetype(crcAt - 1)));
    // Stored low byte first; because MUSBReq_GetVerifyCode swapped the bytes, the CRC's high byte
    // lands at crcAt.
    packet[crcAt] = std::uint8_t(verify & 0xFF);
    packet[crcAt + 1] = std::uint8_t(verify >> 8);
}

} // namespace

std::uint8_t MUSBReq_GetReportID() { return kReportID; }

MUSBCmdCode MUSBReq_GetCmdCode(std::uint16_t a, std::uint16_t b, std::uint16_t c) { return MUSBCmdCode{a, b, c}; }

MUSBCmdCode MUSBReq_SetConnectHW_CmdCode() { return MUSBReq_GetCmdCode(0x0000, 0x0101, 0x0105); }

MUSBCmdCode MUSBReq_GetStatus_CmdCode(bool tilt) { return MUSBReq_GetCmdCode(0x0000, tilt ? 0x0101 : 0x0102, 0x0202); }

MUSBCmdCode MUSBReq_GetCpuPen_CmdCode(bool tilt) { return MUSBReq_GetCmdCode(0x0000, tilt ? 0x0101 : 0x0102, 0x0204); }

MUSBCmdCode MUSBReq_RessetSystem_CmdCode() { return MUSBReq_GetCmdCode(0x0000, 0x0101, 0x010B); }

MUSBCmdCode MUSBReq_Get3111Status_CmdCode() { return MUSBReq_GetCmdCode(0x0000, 0x0301, 0x0101); }

MUSBCmdCode MUSBReq_EnterBoot_CmdCode() { return MUSBReq_GetCmdCode(0x0000, 0x0301, 0x0102); }

MUSBCmdCode MUSBReq_CheckFlash_CmdCode() { return MUSBReq_GetCmdCode(0x0000, 0x0301, 0x0103); }

MUSBCmdCode MUSBReq_FirmwareData_CmdCode() { return MUSBReq_GetCmdCode(0x0000, 0x0301, 0x0104); }

MUSBCmdCode MUSBReq_FirmwareInfo_CmdCode() { return MUSBReq_GetCmdCode(0x0000, 0x0301, 0x0105); }

bool MUSBReq_CmdCodeIsEqualTo(MUSBCmdCode left, MUSBCmdCode right) { return left == right; }

std::uint16_t MUSBReq_TakeSessionID()
{
    std::uint16_t taken = g_sessionID.load();
    std::uint16_t next = 0;
    // On failure compare_exchange_weak reloads taken with the current value, and the next value is
    // worked out again. Two threads therefore never take the same number. Any value of 60000 or
    // more, including one set by MUSBReq_SetSessionID, is followed by 0.
    do {
        next = taken >= kLastSessionID ? 0 : std::uint16_t(taken + 1);
    } while (!g_sessionID.compare_exchange_weak(taken, next));
    return taken;
}

// A plain store: the next take returns exactly this value, even one above 60000.
void MUSBReq_SetSessionID(std::uint16_t next) { g_sessionID.store(next); }

MUSBReq_RandomSource MUSBReq_SetRandomSource(MUSBReq_RandomSource source)
{
    const std::lock_guard lock(g_randomMutex);
    // Swapped under the lock, so that MUSBReq_RandomSessionByte never calls a source while it is
    // being replaced.
    std::swap(g_randomSource, source);
    return source;
}

std::uint8_t MUSBReq_RandomSessionByte()
{
    std::uint32_t r = 0;
    {
        const std::lock_guard lock(g_randomMutex);
        // The source is called with the lock held, so it must not call MUSBReq_SetRandomSource or
        // MUSBReq_RandomSessionByte itself, since std::mutex is not recursive. An empty source
        // falls back to Qt's global generator.
        r = g_randomSource ? g_randomSource() : QRandomGenerator::global()->generate();
    }
    // Unsigned wrap-around keeps the low byte correct. For example, r = 510 gives 510 + 2 = 512,
    // which is byte 0.
    return std::uint8_t((r + r / 255) & 0xFF);
}

void MUSBReq_GetCommonParam(std::span<std::uint8_t, kMUSBReqCommonParamSize> out, MUSBCmdCode cmd, std::uint16_t length)
{
    // The header takes 5 bytes of out and the length and command take the next 8, filling all 13.
    putHeader(out.data(), MUSBReq_TakeSessionID());
    putLengthAndCommand(out.data() + 5, length, cmd);
}

void MUSBReq_GetHeader(std::span<std::uint8_t, 5> out) { putHeader(out.data(), MUSBReq_TakeSessionID()); }

std::uint16_t MUSBReq_GetVerifyCode(QByteArrayView bytes)
{
    const std::uint16_t crc = MCRC::getCRCWithData(bytes.data(), std::uint32_t(bytes.size()));
    // 0x1234 becomes 0x3412.
    return std::uint16_t((crc >> 8) | (crc << 8));
}

std::array<std::uint8_t, kMUSBReqPacketSize> MUSBReq_GetCommon(MUSBCmdCode cmd)
{
    std::array<std::uint8_t, kMUSBReqPacketSize> packet{};
    packet[0] = kReportID;
    MUSBReq_GetCommonParam(std::span<std::uint8_t, kMUSBReqCommonParamSize>(packet.data() + 1, kMUSBReqCommonParamSize),
                           cmd, kCommandSize);
    putVerifyCode(packet.data(), packet.size());
    return packet;
}

// 18 bytes: the payload goes in 14-15, the CRC in 16-17, and the length is 8.
void MUSBReq_SetConnectHW(std::span<std::uint8_t, kMUSBReqPacketSize + 2> out,
                          const std::array<std::uint8_t, 2>& payload)
{
    out[0] = kReportID;
    MUSBReq_GetCommonParam(std::span<std::uint8_t, kMUSBReqCommonParamSize>(out.data() + 1, kMUSBReqCommonParamSize),
                           MUSBReq_SetConnectHW_CmdCode(), std::uint16_t(kCommandSize + payload.size()));
    out[14] = payload[0];
    out[15] = payload[1];
    putVerifyCode(out.data(), out.size());
}

std::optional<QByteArray> MUSBReq_Par_GetCommon(MUSBCmdCode cmd, QByteArrayView payload)
{
    const auto n = std::size_t(payload.size());
    // Any n up to 65529 fits, and that largest n gives a length of 65535.
    if (n > std::size_t(UINT16_MAX - kCommandSize)) {
        qCWarning(lvDevice, "a USB request payload of %zu bytes does not fit the length field", n);
        return std::nullopt;
    }
    // 16 + n bytes, zero-filled: the payload goes in 14 to 13 + n and the CRC in the last two.
    QByteArray packet(qsizetype(kMUSBReqPacketSize + n), '\0');
    auto* bytes = reinterpret_cast<std::uint8_t*>(packet.data());
    // Two separate draws, each taking the lock on its own; the first becomes the high byte.
    const std::uint8_t sessionHigh = MUSBReq_RandomSessionByte();
    const std::uint8_t sessionLow = MUSBReq_RandomSessionByte();
    bytes[0] = kReportID;
    putHeader(bytes + 1, std::uint16_t(sessionHigh << 8 | sessionLow));
    putLengthAndCommand(bytes + 6, std::uint16_t(kCommandSize + n), cmd);
    std::copy(payload.begin(), payload.end(), packet.begin() + 14);
    putVerifyCode(bytes, std::size_t(packet.size()));
    return packet;
}
