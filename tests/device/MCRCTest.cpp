/*
 * Checks MCRC::getCRCWithData against a bit-at-a-time CRC-16/X-25 over the standard check value,
 * empty and null input, 200 random inputs and every single byte value.
 */
#include "device/MCRC.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// CRC-16/X-25 one bit at a time, straight from its definition.
std::uint16_t bitwiseX25(const std::vector<std::uint8_t>& bytes)
{
    // Reflected polynomial 0x8408, start value 0xFFFF and a final inversion. With no bytes the
    // start value and inversion cancel to 0, which the table version must match.
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? std::uint16_t((crc >> 1) ^ 0x8408) : std::uint16_t(crc >> 1);
    }
    return std::uint16_t(crc ^ 0xFFFF);
}

TEST(MCRC, CheckValueAndNoBytes)
{
    // 0x906E is the standard CRC-16/X-25 check value for "123456789".
    EXPECT_EQ(MCRC::getCRCWithData("123456789", 9), 0x906E);
    EXPECT_EQ(MCRC::getCRCWithData("123456789", 0), 0);
    EXPECT_EQ(MCRC::getCRCWithData(nullptr, 0), 0);
    // A null pointer gives 0 whatever the length.
    EXPECT_EQ(MCRC::getCRCWithData(nullptr, 5), 0);
}

TEST(MCRC, TableMatchesBitwiseReferenceOnRandomData)
{
    // The fixed seed keeps the inputs the same on every run, and lengths run from 1 to 1100 bytes.
    std::mt19937 random(20240611);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::uint8_t> bytes(random() % 1100 + 1);
        for (auto& byte : bytes)
            byte = std::uint8_t(random());
        ASSERT_EQ(MCRC::getCRCWithData(bytes.data(), std::uint32_t(bytes.size())), bitwiseX25(bytes))
            << "length " << bytes.size();
    }
}

TEST(MCRC, EveryByteValueAlone)
{
    for (int value = 0; value < 256; ++value) {
        const std::vector<std::uint8_t> one{std::uint8_t(value)};
        ASSERT_EQ(MCRC::getCRCWithData(one.data(), 1), bitwiseX25(one)) << value;
    }
}

} // namespace
