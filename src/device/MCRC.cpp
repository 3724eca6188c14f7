/*
 * Computes CRC-16/X-25 a byte at a time through a 256-entry table that is built at compile time
 * from the reflected polynomial.
 */
#include "device/MCRC.h"

#include <array>

namespace {

constexpr std::uint16_t kReflectedPolynomial = 0x8408; // 0x1021 with its bits reversed

constexpr std::array<std::uint16_t, 256> makeTable()
{
    std::array<std::uint16_t, 256> table{};
    // Each entry is its index pushed through eight reflected shift steps, so one lookup replaces
    // the per-bit loop for a whole byte.
    for (unsigned index = 0; index < 256; ++index) {
        std::uint16_t crc = std::uint16_t(index);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? std::uint16_t((crc >> 1) ^ kReflectedPolynomial) : std::uint16_t(crc >> 1);
        table[index] = crc;
    }
    return table;
}

constexpr std::array<std::uint16_t, 256> kTable = makeTable();

} // namespace

std::uint16_t MCRC::getCRCWithData(const void* data, std::uint32_t dataLength)
{
    // Also covers a null pointer; zero bytes would give 0 through the loop too, since the initial
    // and final values cancel.
    if (!data || dataLength == 0)
        return 0;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::uint16_t crc = 0xFFFF;
    for (std::uint32_t i = 0; i < dataLength; ++i)
        crc = std::uint16_t((crc >> 8) ^ kTable[(crc ^ bytes[i]) & 0xFF]);
    return std::uint16_t(crc ^ 0xFFFF);
}
