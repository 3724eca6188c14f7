#pragma once

#include <QByteArray>

#include <cstdint>

// What the simulated tablet, its boot loader and the firmware images they take share of the wire format.
namespace lv::simulated {

// The result byte of a request done.
constexpr std::uint8_t kResultSuccess = 0;
// The bytes of a firmware package; only the last one of an image may be shorter.
constexpr int kPackageLength = 1025;

// The big-endian 16-bit number at `offset`; the caller has checked that both bytes are there.
inline std::uint16_t big16(const QByteArray& bytes, int offset)
{
    return std::uint16_t((std::uint8_t(bytes[offset]) << 8) | std::uint8_t(bytes[offset + 1]));
}

} // namespace lv::simulated
