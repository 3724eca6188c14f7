/*
 * Checks the byte helpers behind the HID requests: big-endian reads of a range that is cut to the
 * data, the 16-bit byte swap, a hex dump of a byte array, and the text form of a major and minor
 * version.
 */
#include "DeviceTestSupport.h"

#include "device/MHIDInterfaceDefine.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(MHIDData, GetNumFromDataReadsBigEndianInsideTheData)
{
    const QByteArray data = hexBytes("12 34 56 78 9A BC");
    struct Case {
        std::size_t location;
        std::size_t length;
        std::int32_t expected;
    };
    // Worked examples: {4,10} is cut to bytes 4 and 5, 9A BC, giving 0x9ABC; {0,6} reads six bytes
    // and keeps only the low 32 bits, 56 78 9A BC; a location of max size_t gives 0 rather than
    // wrapping round.
    const Case cases[] = {
        {0, 1, 0x12},
        {0, 2, 0x1234},
        {1, 3, 0x345678},
        {0, 4, 0x12345678},
        {2, 4, std::int32_t(0x56789ABC)},
        {0, 6, std::int32_t(0x56789ABC)}, // only the low 32 bits of a longer range
        {4, 10, 0x9ABC},                  // the range stops at the end of the data
        {5, 1, 0xBC},
        {6, 1, 0},   // location at the end
        {100, 2, 0}, // location past the end
        {0, 0, 0},   // empty range
        {std::numeric_limits<std::size_t>::max(), 2, 0},
        {3, std::numeric_limits<std::size_t>::max(), 0x789ABC},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MHIDData::getNumFromData(data, MHIDRange{c.location, c.length}), c.expected)
            << c.location << "+" << c.length;
    EXPECT_EQ(MHIDData::getNumFromData({}, MHIDRange{0, 4}), 0);
}

TEST(MHIDData, LittleEndianFieldIsTheSwapOfItsBigEndianReading)
{
    EXPECT_EQ(MReq_Swap16(0x1234), 0x3412);
    EXPECT_EQ(MReq_Swap16(0x00FF), 0xFF00);
    const QByteArray field = hexBytes("34 02");
    // The bytes 34 02 read big-endian give 0x3402, and the swap turns that into the little-endian
    // value 0x0234.
    EXPECT_EQ(MReq_Swap16(std::uint16_t(MHIDData::getNumFromData(field, MHIDRange{0, 2}))), 0x0234);
}

TEST(MHIDData, StringWithDataWritesEachByteInHex)
{
    const QByteArray data = hexBytes("00 0A FF 7f");
    // Each byte is written as 0x and two lowercase digits, followed by a space, the last one
    // included.
    EXPECT_EQ(MHIDData::stringWithData(&data, true, "tip"), QString("0x00 0x0a 0xff 0x7f "));
    const QByteArray empty;
    const auto none = MHIDData::stringWithData(&empty, false, {});
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());
    // A null array gives no result at all, while an empty array gives an empty string.
    EXPECT_FALSE(MHIDData::stringWithData(nullptr, false, {}));
}

TEST(VersionText, MajorPlusMinorHundredths)
{
    EXPECT_EQ(lv::versionText(1, 5), "1.05");
    EXPECT_EQ(lv::versionText(1, 100), "2.00");
    EXPECT_EQ(lv::versionText(0, 0), "0.00");
    EXPECT_EQ(lv::versionText(2, 37), "2.37");
    // The minor value is hundredths that carry into the major: 255 + 2.55 = 257.55, and a minor of
    // 100 adds one whole.
    EXPECT_EQ(lv::versionText(255, 255), "257.55");
}

} // namespace
