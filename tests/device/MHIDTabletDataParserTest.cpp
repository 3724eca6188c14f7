/*
 * Tests how the parser turns a tablet input report into an MHIDTabletDataModel: a pen sample, the
 * two key report forms, and reports too short for their code. The fixture device gives the vpID
 * and model name that the parser copies into each model. parse drops the leading report id before
 * calling the parser, so each case is written as the whole report.
 */
#include "DeviceTestSupport.h"

#include "device/MHIDDevice.h"
#include "device/MHIDTabletDataParser.h"
#include "support/Models.h"

#include <gtest/gtest.h>

using lv::test::kModelKT201;

namespace {

struct MHIDTabletDataParserTest : ::testing::Test {
    MHIDTabletDataParserTest()
    {
        device.vpID = "65520-513";
        device.modelName = kModelKT201;
    }
    std::shared_ptr<MHIDTabletDataModel> parse(const QByteArray& wholeReport) const
    {
        // The parser gets the report without its id byte.
        return MHIDTabletDataParser::getCommonTabletDataModelByParsingData(wholeReport.mid(1), nullptr, &device);
    }
    MHIDDevice device;
};

TEST_F(MHIDTabletDataParserTest, PenSample)
{
    // After the id: code 10, x 34 02 as 0x0234, y 78 01 as 0x0178, pressure 00 02 as 0x0200, then
    // tilt 0x20 and 0xE0.
    const auto model = parse(hexBytes("02 10 34 02 78 01 00 02 20 E0"));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->mCode, lv::ReportCode(0x10));
    EXPECT_EQ(model->mPoint_x, 0x234);
    EXPECT_EQ(model->mPoint_y, 0x178);
    EXPECT_EQ(model->mPress, 0x200);
    EXPECT_EQ(model->mTilt_x, 0x20);
    EXPECT_EQ(model->mTilt_y, 0xE0);
    EXPECT_EQ(model->mKeyCode, 0);
    EXPECT_EQ(model->vpID, "65520-513");
    EXPECT_EQ(model->modelName, kModelKT201);
}

TEST_F(MHIDTabletDataParserTest, KeyReports)
{
    // Code F0 is a key word: 01 02 reads as 0x0201, and every pen field stays zero even though
    // later bytes are set.
    const auto key = parse(withZerosTo(hexBytes("02 F0 01 02 55 66 77 88 99 AA"), 12));
    ASSERT_TRUE(key);
    EXPECT_EQ(key->mCode, lv::ReportCode::KeyWord);
    EXPECT_EQ(key->mKeyCode, 0x0201);
    EXPECT_EQ(key->mPoint_x, 0);
    EXPECT_EQ(key->mPoint_y, 0);
    EXPECT_EQ(key->mPress, 0);
    EXPECT_EQ(key->mTilt_x, 0);
    EXPECT_EQ(key->mTilt_y, 0);

    // Code 42 is a key byte: the key code is byte 4 of the whole report, 0x33.
    const auto keyByte = parse(hexBytes("04 42 11 22 33 44 55"));
    ASSERT_TRUE(keyByte);
    EXPECT_EQ(keyByte->mCode, lv::ReportCode::KeyByte);
    EXPECT_EQ(keyByte->mKeyCode, 0x33);
    EXPECT_EQ(keyByte->mPoint_x, 0);
}

TEST_F(MHIDTabletDataParserTest, ShortReports)
{
    struct Case {
        const char* report; // whole report, id byte first
        bool parsed;
        std::uint8_t tiltX;
        std::uint8_t tiltY;
    };
    // A pen sample needs every byte up to the pressure's high byte, and missing tilt bytes read as
    // 0; F0 needs two key bytes; 42 needs byte 4.
    const Case cases[] = {
        {"02", false, 0, 0},                     // no code
        {"02 10 34 02 78 01 00", false, 0, 0},   // pen sample without the pressure's high byte
        {"02 10 34 02 78 01 00 02", true, 0, 0}, // x, y and pressure: tilt reads 0
        {"02 10 34 02 78 01 00 02 20", true, 0x20, 0},
        {"02 F0 01", false, 0, 0}, // one key-code byte
        {"02 F0 01 02", true, 0, 0},
        {"04 42 11 22", false, 0, 0}, // no byte 4
        {"04 42 11 22 33", true, 0, 0},
    };
    for (const Case& c : cases) {
        const auto model = parse(hexBytes(c.report));
        EXPECT_EQ(bool(model), c.parsed) << c.report;
        if (model) {
            EXPECT_EQ(model->mTilt_x, c.tiltX) << c.report;
            EXPECT_EQ(model->mTilt_y, c.tiltY) << c.report;
        }
    }
    // Empty data, with no id byte either, gives no model.
    EXPECT_FALSE(MHIDTabletDataParser::getCommonTabletDataModelByParsingData({}, nullptr, &device));
}

} // namespace
