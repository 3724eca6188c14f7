/*
 * Tests `FirmwareUpdaterTexts`, which formats the updater window's texts. `infoLines` builds
 * "title：value" lines for the device and for the host chip and system. `readout` formats a tablet
 * report's raw values, and `detailText` joins an entry's title and notes. Titles pass through a
 * translate function supplied by the caller, so the tests pass `chinese`, which returns keys
 * unchanged, or `english`, a small map. An unknown value shows as "-", and a chip or pen shows its
 * name followed by its number in parentheses.
 */
#include "pages/maintenance/FirmwareUpdaterTexts.h"
#include "support/Models.h"

#include <gtest/gtest.h>

#include <map>

using lv::test::kModelKT202;

namespace {

// The keys as they stand (the simplified Chinese interface), and a few English texts.
QString chinese(const QString& key) { return key; }
// Unlisted keys come back unchanged, so lines not in the map keep their Chinese titles.
QString english(const QString& key)
{
    static const std::map<QString, QString> texts{
        {QStringLiteral("产品"), QStringLiteral("Product")},  {QStringLiteral("硬件版本"), QStringLiteral("Hardware")},
        {QStringLiteral("固件类型"), QStringLiteral("Chip")}, {QStringLiteral("倾斜"), QStringLiteral("Tilt")},
        {QStringLiteral("压感"), QStringLiteral("Pressure")},
    };
    const auto found = texts.find(key);
    return found != texts.end() ? found->second : key;
}

// A KT202 on chip 3 ("CP3") with pen 1, whose model names pen 1 "P01".
MHIDDevice knownDevice()
{
    MHIDDevice device;
    device.displayName = QStringLiteral("Tablet 202");
    device.modelName = kModelKT202;
    device.deviceVersion = QStringLiteral("1.5");
    device.firmwareVersion = QStringLiteral("2.03");
    device.cpu = 3;
    // The chip's name comes from the device's own `cpuType` map, while the pen's name comes from
    // the separate pen-name map.
    device.cpuType = {{QStringLiteral("3"), QStringLiteral("CP3")}};
    device.pen = 1;
    return device;
}
const std::map<QString, QString> kPenNames{{QStringLiteral("1"), QStringLiteral("P01")}};

TEST(FirmwareUpdaterTexts, InformationLinesUseTheFullWidthColonAndTheNumbersInParentheses)
{
    const MHIDDevice device = knownDevice();
    // The host chip and system texts are shown exactly as given, parentheses included.
    const FirmwareUpdaterTexts::InfoLines lines =
        FirmwareUpdaterTexts::infoLines(&device, kPenNames, QStringLiteral("Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz"),
                                        QStringLiteral("Debian GNU/Linux 12 (bookworm)"), chinese);
    EXPECT_EQ(lines.deviceName, QStringLiteral("产品\uFF1ATablet 202"));
    EXPECT_EQ(lines.devicePaName, QStringLiteral("设备\uFF1AKT202"));
    EXPECT_EQ(lines.deviceVersion, QStringLiteral("硬件版本\uFF1A1.5"));
    EXPECT_EQ(lines.fimwareVersion, QStringLiteral("固件版本\uFF1A2.03"));
    EXPECT_EQ(lines.fimwareType, QStringLiteral("固件类型\uFF1ACP3(3)"));
    EXPECT_EQ(lines.penType, QStringLiteral("笔类型\uFF1AP01(1)"));
    EXPECT_EQ(lines.macCpuType, QStringLiteral("芯片类型\uFF1AIntel(R) Core(TM) i5-8250U CPU @ 1.60GHz"));
    EXPECT_EQ(lines.macSystem, QStringLiteral("系统版本\uFF1ADebian GNU/Linux 12 (bookworm)"));

    // The titles follow the interface language; the colon is the format's own.
    const FirmwareUpdaterTexts::InfoLines translated =
        FirmwareUpdaterTexts::infoLines(&device, kPenNames, {}, {}, english);
    EXPECT_EQ(translated.deviceName, QStringLiteral("Product\uFF1ATablet 202"));
    EXPECT_EQ(translated.fimwareType, QStringLiteral("Chip\uFF1ACP3(3)"));
}

TEST(FirmwareUpdaterTexts, WhatIsNotKnownShowsAsADash)
{
    MHIDDevice device = knownDevice();
    device.deviceVersion.clear();
    device.firmwareVersion.clear();
    // Chip 7 is not in `cpuType` and pen 9 is not in `kPenNames`, so each shows "-" while keeping
    // its number.
    device.cpu = 7;
    device.pen = 9;
    const FirmwareUpdaterTexts::InfoLines lines = FirmwareUpdaterTexts::infoLines(&device, kPenNames, {}, {}, chinese);
    EXPECT_EQ(lines.deviceVersion, QStringLiteral("硬件版本\uFF1A-"));
    EXPECT_EQ(lines.fimwareVersion, QStringLiteral("固件版本\uFF1A-"));
    EXPECT_EQ(lines.fimwareType, QStringLiteral("固件类型\uFF1A-(7)")) << "a chip number without a name";
    EXPECT_EQ(lines.penType, QStringLiteral("笔类型\uFF1A-(9)")) << "a pen number the model does not name";
    EXPECT_EQ(lines.macCpuType, QStringLiteral("芯片类型\uFF1A-"));
    EXPECT_EQ(lines.macSystem, QStringLiteral("系统版本\uFF1A-"));

    // Opened with no tablet at all (the about page makes no device check): nothing about one is known.
    const FirmwareUpdaterTexts::InfoLines none = FirmwareUpdaterTexts::infoLines(nullptr, kPenNames, {}, {}, chinese);
    for (const QString& line :
         {none.deviceName, none.devicePaName, none.deviceVersion, none.fimwareVersion, none.fimwareType, none.penType})
        EXPECT_TRUE(line.endsWith(QStringLiteral("\uFF1A-"))) << line.toStdString();
}

TEST(FirmwareUpdaterTexts, TheReadoutShowsRawUnitsUnderTranslatedNames)
{
    MHIDTabletDataModel report;
    report.mPoint_x = 65535;
    report.mPoint_y = 0;
    report.mPress = 8191;
    report.mTilt_x = 255;
    report.mTilt_y = 128;
    // "X" and "Y" are not translated, while the tilt and pressure titles are. These lines use an
    // ASCII colon and show the raw numbers without scaling.
    const FirmwareUpdaterTexts::Readout readout = FirmwareUpdaterTexts::readout(report, english);
    EXPECT_EQ(readout.x, "X:65535");
    EXPECT_EQ(readout.y, "Y:0");
    EXPECT_EQ(readout.tiltX, "TiltX:255");
    EXPECT_EQ(readout.tiltY, "TiltY:128");
    EXPECT_EQ(readout.pressure, "Pressure:8191");

    const FirmwareUpdaterTexts::Readout start = FirmwareUpdaterTexts::readout(MHIDTabletDataModel(), chinese);
    EXPECT_EQ(start.x, "X:0");
    EXPECT_EQ(start.y, "Y:0");
    // The translated tilt title comes first and the axis letter follows it.
    EXPECT_EQ(start.tiltX, QStringLiteral("倾斜X:0"));
    EXPECT_EQ(start.tiltY, QStringLiteral("倾斜Y:0"));
    EXPECT_EQ(start.pressure, QStringLiteral("压感:0"));
}

TEST(FirmwareUpdaterTexts, TheDetailIsInChineseOnlyForTheSimplifiedChineseInterface)
{
    MCommonFirmwareInfoModel entry;
    entry.title = QStringLiteral("KT202 V2.05");
    entry.info = QStringLiteral("修复笔尖抖动");
    entry.info_en = QStringLiteral("Fixes a jittering pen tip");
    const struct {
        LVLanguageType language;
        const char* detail;
    } cases[] = {
        {LVLanguageType::SimplifiedChinese, "KT202 V2.05\n修复笔尖抖动"},
        {LVLanguageType::English, "KT202 V2.05\nFixes a jittering pen tip"},
        {LVLanguageType::TraditionalChinese, "KT202 V2.05\nFixes a jittering pen tip"},
        {LVLanguageType::Japanese, "KT202 V2.05\nFixes a jittering pen tip"},
        {LVLanguageType::None, "KT202 V2.05\nFixes a jittering pen tip"},
    };
    // The title and notes are joined by a newline. Only `SimplifiedChinese` uses `info`; every
    // other type, including `None`, uses `info_en`.
    for (const auto& c : cases)
        EXPECT_EQ(FirmwareUpdaterTexts::detailText(entry, c.language), QString::fromUtf8(c.detail)) << int(c.language);
}

} // namespace
