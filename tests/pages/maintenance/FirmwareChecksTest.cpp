/*
 * Tests `FirmwareChecks`, which decides whether a firmware fits the connected device. The firmware
 * may be given as an update-list entry, a typed name or a chosen file name. Each check returns no
 * value on a match, or the message for the first test that fails. The fixture holds one device
 * (chip 3, pen 1, hardware "1.5", one product ref) and a pen-name map that names pen 1 only. Cases
 * change the product text, the hardware version or the chip and pen, then call a check. Helpers
 * cover the F number's test bits (`checkF`), version reading (`versionNumber`) and extraction of
 * entries from update-list JSON (`parseUpdateList`).
 */
#include "pages/maintenance/FirmwareChecks.h"
#include "support/Models.h"
#include "support/ProductDeviceRef.h"

#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>

using lv::test::kModelKT201;

namespace {

using lv::test::ProductDeviceRef;

// The messages the checks return, compared as their untranslated keys.
const QString kWrongChip = QStringLiteral("CPU类型错误！");
const QString kWrongPen = QStringLiteral("笔类型错误！");
const QString kHardware = QStringLiteral("当前硬件版本不支持！");
const QString kUnknownHardware = QStringLiteral("未读到设备的硬件版本，无法确认固件是否适用！");
const QString kBadFile = QStringLiteral("文件错误！");

// A KT201 on chip 3 ("CP3") with pen 1, whose model names pen 1 only.
class FirmwareChecksTest : public ::testing::Test {
protected:
    // `setProduct` runs last so `deviceRefs` holds exactly one product ref; each case below swaps
    // it for its own.
    FirmwareChecksTest()
    {
        device.modelName = kModelKT201;
        device.displayName = QStringLiteral("Tablet A");
        device.cpu = 3;
        device.pen = 1;
        device.deviceVersion = QStringLiteral("1.5");
        setProduct(QStringLiteral("Tablet A (F245)"));
    }

    // Replaces the whole `deviceRefs` list, so a case never sees the product text of an earlier
    // case.
    void setProduct(const QString& product) { device.deviceRefs = {std::make_shared<ProductDeviceRef>(product)}; }

    MHIDDevice device;
    // Maps a pen number, as text, to its name; only "1" is named, so pen 7 later has no name at
    // all.
    std::map<QString, QString> penNames{{QStringLiteral("1"), QStringLiteral("P01")}};
};

// A zero maximum leaves the hardware version untested: empty hardware passes with (0, 0) bounds
// but gives `kUnknownHardware` once the maximum is 2.0, even with a minimum of 0.
MCommonFirmwareInfoModel entry(std::int32_t cpu, std::int32_t pen, double minVersion = 0, double maxVersion = 0)
{
    MCommonFirmwareInfoModel info;
    info.cpu = cpu;
    info.pen = pen;
    info.minVersion = minVersion;
    info.maxVersion = maxVersion;
    return info;
}

// Spells "the check passes" inside the case tables, where a bare `std::nullopt` would not convert
// alongside `QString` values.
std::optional<QString> none() { return std::nullopt; }

TEST(FirmwareChecks, CheckFTestsChipOnBitZeroAndPenOnBitTwo)
{
    struct Case {
        std::int32_t type;
        bool chip, pen;
    };
    // Only 240 to 247 turn tests on: bit 0 enables the chip test and bit 2 the pen test, so 245
    // enables both, 244 pen only, 241 chip only and 242 neither. 248, 253, 5 and -1 enable none,
    // although 253 and 5 have both bits set.
    for (const Case c :
         {Case{240, false, false}, Case{241, true, false}, Case{242, false, false}, Case{243, true, false},
          Case{244, false, true}, Case{245, true, true}, Case{246, false, true}, Case{247, true, true},
          Case{248, false, false}, Case{253, false, false}, Case{5, false, false}, Case{-1, false, false}}) {
        const FirmwareChecks::Tests tests = FirmwareChecks::checkF(c.type);
        EXPECT_EQ(tests.chip, c.chip) << c.type;
        EXPECT_EQ(tests.pen, c.pen) << c.type;
    }
}

TEST_F(FirmwareChecksTest, ListEntryTestsInOrder)
{
    struct Case {
        const char* product;
        const char* hardware;
        MCommonFirmwareInfoModel info;
        std::optional<QString> expected;
    };
    // The results follow `checkF` of the F number in the product text: F244 skips the chip test,
    // F241 the pen test, F242 and no F number skip both. The chip test runs before the pen and
    // hardware tests, so `entry(4, 2, 5, 6)` reports the chip. Bounds are inclusive: "1.0" and
    // "2.00" pass [1, 2], while "0.99" and "2.01" fail. "V1.5" reads as 0 and fails, while " 1.5
    // build 7" reads as 1.5.
    const Case cases[] = {
        {"Tablet A (F245)", "1.5", entry(3, 1), none()},
        {"Tablet A (F245)", "1.5", entry(4, 1), kWrongChip},
        {"Tablet A (F245)", "1.5", entry(3, 2), kWrongPen},
        {"Tablet A (F245)", "1.5", entry(4, 2), kWrongChip},
        {"Tablet A (F245)", "1.5", entry(4, 2, 5, 6), kWrongChip},
        {"Tablet A (F244)", "1.5", entry(4, 1), none()},
        {"Tablet A (F244)", "1.5", entry(3, 2), kWrongPen},
        {"Tablet A (F241)", "1.5", entry(3, 2), none()},
        {"Tablet A (F242)", "1.5", entry(4, 2), none()},
        {"Tablet A", "1.5", entry(4, 2), none()},
        {"Tablet A", "1.5", entry(4, 2, 1.6, 2.0), kHardware},
        {"Tablet A", "junk", entry(0, 0, 0, 0), none()},
        {"Tablet A", "2.00", entry(0, 0, 1.0, 2.0), none()},
        {"Tablet A", "2.01", entry(0, 0, 1.0, 2.0), kHardware},
        {"Tablet A", "1.0", entry(0, 0, 1.0, 2.0), none()},
        {"Tablet A", "0.99", entry(0, 0, 1.0, 2.0), kHardware},
        {"Tablet A", "", entry(0, 0, 1.0, 2.0), kUnknownHardware},
        {"Tablet A", "V1.5", entry(0, 0, 1.0, 2.0), kHardware},
        {"Tablet A", "", entry(0, 0, 0, 2.0), kUnknownHardware},
        {"Tablet A", "", entry(0, 0, 0, 0), none()},
        {"Tablet A (F245)", "", entry(4, 1, 1.0, 2.0), kWrongChip},
        {"Tablet A", " 1.5 build 7", entry(0, 0, 1.0, 2.0), none()},
    };
    for (const Case& c : cases) {
        // The product text is reset per case because the chip and pen tests depend on it.
        setProduct(QString::fromUtf8(c.product));
        device.deviceVersion = QString::fromUtf8(c.hardware);
        EXPECT_EQ(FirmwareChecks::checkFirmwareInfo(c.info, device, penNames), c.expected)
            << c.product << " hardware '" << c.hardware << "' entry cpu " << c.info.cpu << " pen " << c.info.pen;
    }
}

TEST(FirmwareChecks, VersionTextsReadAsTheirLeadingNumber)
{
    struct Case {
        const char* text;
        double value;
    };
    // Leading spaces and a single plus sign are accepted and trailing text is ignored, so "1.5abc"
    // gives 1.5. A comma ends the number, so "1,5" gives 1. "+-3", "nan", "inf" and the
    // overflowing "1e999" all give 0.
    for (const Case c : {Case{"2.00", 2.0}, Case{" 1.25", 1.25}, Case{"+3", 3.0}, Case{"+-3", 0.0}, Case{"1.5abc", 1.5},
                         Case{"-1", -1.0}, Case{"", 0.0}, Case{"abc", 0.0}, Case{"1,5", 1.0}, Case{"nan", 0.0},
                         Case{"inf", 0.0}, Case{"1e999", 0.0}}) {
        EXPECT_EQ(FirmwareChecks::versionNumber(QString::fromUtf8(c.text)), c.value) << c.text;
    }
}

TEST_F(FirmwareChecksTest, VersionsReadTheSameUnderADecimalCommaLocale)
{
    // The text is copied into a `std::string` because the pointer `setlocale` returns may be
    // overwritten by the next `setlocale` call.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed (scripts/setup generates it)";
    device.deviceVersion = QStringLiteral("2.01");
    // Under a decimal-comma locale, a locale-aware reading of "2.01" would stop at the point and
    // give 2, inside [1, 2]. The expected refusal proves the reading ignores the locale.
    const auto entryResult = FirmwareChecks::checkFirmwareInfo(entry(3, 1, 1.0, 2.0), device, penNames);
    device.deviceVersion = QStringLiteral("2.1");
    // Likewise "2.1" would read as 2 and fit under the file name's bound of 2.05.
    const auto fileResult =
        FirmwareChecks::checkFirmwareInfoWithName(QStringLiteral("KT201-CP3-P01-HV[1.5^2.05]-V2"), device, penNames);
    // The locale is restored before the expectations, so a failing one cannot leave later tests
    // running under the comma locale.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(entryResult, kHardware);
    EXPECT_EQ(fileResult, kHardware);
}

TEST_F(FirmwareChecksTest, TypedNames)
{
    const QString grammar = QStringLiteral("固件名错误，请检查售后客服提供的固件名是否有误");
    const QString model = QStringLiteral("设备与固件不匹配，请检咨询客服提供的固件是否有误");
    const QString chip = QStringLiteral("固件不匹配，请检查售后客服提供的固件名是否有误");
    struct Case {
        const char* name;
        std::optional<QString> expected;
    };
    // A name needs at least five dash-separated fields, and the last may be empty
    // ("KT201-CP3-x-y-" passes). This check ignores the pen and hardware fields. The model is
    // compared case-sensitively, and a model mismatch is reported ahead of a chip mismatch
    // ("KT202-CP4" gives the model message).
    const Case cases[] = {
        {"KT201-CP3-P01-HV[None]-V2", none()},
        {"KT201-CP3-x-y-", none()},
        {"KT201-CP3-P09-HV[7^8]-V2", none()},
        {"KT201-CP3-P01-HV[None]", grammar},
        {"", grammar},
        {"KT202-CP3-P01-HV[None]-V2", model},
        {"kt201-CP3-P01-HV[None]-V2", model},
        {"KT201-CP4-P01-HV[None]-V2", chip},
        {"KT202-CP4-P01-HV[None]-V2", model},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirmwareChecks::checkFirmwareName(QString::fromUtf8(c.name), device), c.expected) << c.name;

    // A device with chip 0 has no chip name, and an empty chip field in the name does not match
    // that absence; it still fails as a chip mismatch.
    device.cpu = 0;
    EXPECT_EQ(FirmwareChecks::checkFirmwareName(QStringLiteral("KT201--P01-HV[None]-V2"), device), chip)
        << "a device with no chip name";
}

TEST_F(FirmwareChecksTest, FileNames)
{
    struct Case {
        const char* name;
        const char* hardware;
        std::optional<QString> expected;
    };
    // Test order for file names: a malformed name fails first (even "KT202-CP4-P02-HV[1^2]" is a
    // bad file), then model, chip, pen and hardware. With HV[None], "10000" still fails while
    // "9999" passes. "[1^2]" and "[]" are refused. A single value such as "[1.50]" must equal the
    // hardware version. Three values do not act as a range: "1.0" passes but "1.5", between the
    // first two, fails.
    const Case cases[] = {
        {"KT201-CP3-P01-HV[None]-V2", "0", none()},
        {"KT201-CP3-P01-HV[None]-V2", "9999", none()},
        {"KT201-CP3-P01-HV[None]-V2", "10000", kHardware},
        {"KT201-CP3-P01-HV[1^2]-V2", "1.5", kBadFile},
        {"KT201-CP3-P01-HV[]-V2", "1.5", kBadFile},
        {"KT201-CP3-P01-HV[None]", "1.5", kBadFile},
        {"KT201-CP3-P01", "1.5", kBadFile},
        {"KT202-CP4-P02-HV[1^2]-V2", "1.5", kBadFile},
        {"KT201-CP3-P01-HV[1.0^2.0]-V2", "1.0", none()},
        {"KT201-CP3-P01-HV[1.0^2.0]-V2", "2.0", none()},
        {"KT201-CP3-P01-HV[1.0^2.0]-V2", "2.01", kHardware},
        {"KT201-CP3-P01-HV[1.0^2.0]-V2", "0.99", kHardware},
        {"KT201-CP3-P01-HV[1.0^2.0]-V2", "", kUnknownHardware},
        {"KT201-CP3-P01-HV[0.0^2.0]-V2", "", kUnknownHardware},
        {"KT201-CP3-P01-HV[None]-V2", "", none()},
        {"KT201-CP4-P01-HV[1.0^2.0]-V2", "", kWrongChip},
        {"KT201-CP3-P01-HV[1.0^2.0^3.0]-V2", "1.0", none()},
        {"KT201-CP3-P01-HV[1.0^2.0^3.0]-V2", "1.5", kHardware},
        {"KT201-CP3-P01-HV[1.50]-V2", "1.5", none()},
        {"KT201-CP3-P01-HV[1.50]-V2", "1.6", kHardware},
        {"KT201-CP3-P01-HV[1.0^2.5]-V2", "2.5", none()},
        {"KT202-CP3-P01-HV[None]-V2", "1.5", QStringLiteral("设备类型错误！")},
        {"KT202-CP4-P02-HV[None]-V2", "1.5", QStringLiteral("设备类型错误！")},
        {"KT201-CP4-P01-HV[None]-V2", "1.5", kWrongChip},
        {"KT201-CP4-P02-HV[None]-V2", "1.5", kWrongChip},
        {"KT201-CP3-P02-HV[None]-V2", "1.5", kWrongPen},
        {"KT201-CP3-P02-HV[7.0^8.0]-V2", "1.5", kWrongPen},
    };
    for (const Case& c : cases) {
        device.deviceVersion = QString::fromUtf8(c.hardware);
        EXPECT_EQ(FirmwareChecks::checkFirmwareInfoWithName(QString::fromUtf8(c.name), device, penNames), c.expected)
            << c.name << " hardware '" << c.hardware << "'";
    }

    // Pen 7 is absent from `penNames`, so the "P01" field cannot match it even though the file
    // names pen 1.
    device.pen = 7;
    EXPECT_EQ(FirmwareChecks::checkFirmwareInfoWithName(QStringLiteral("KT201-CP3-P01-HV[None]-V2"), device, penNames),
              kWrongPen)
        << "the device's pen has no name";
    device.pen = 1;
    // As for typed names, chip 0 with an empty chip field fails as a chip mismatch.
    device.cpu = 0;
    EXPECT_EQ(FirmwareChecks::checkFirmwareInfoWithName(QStringLiteral("KT201--P01-HV[None]-V2"), device, penNames),
              kWrongChip)
        << "a device with no chip name";
}

// Hardware versions and bounds are compared as numbers read at double precision, from a list entry's
// JSON numbers and from a file name's range text alike.
TEST_F(FirmwareChecksTest, HardwareVersionBoundsCompareAsNumbers)
{
    struct Case {
        const char* what;
        const char* hardware;
        const char* minimum;
        const char* maximum;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"equal to the lower bound", "1.5", "1.5", "2.1", none()},
        {"equal to the upper bound", "2.1", "1.5", "2.1", none()},
        {"equal to an upper bound of two decimals", "2.01", "1.5", "2.01", none()},
        {"between", "1.8", "1.5", "2.1", none()},
        {"below", "1.49", "1.5", "2.1", kHardware},
        {"above", "2.11", "1.5", "2.1", kHardware},
        {"2.10 is 2.1, below 2.9", "2.10", "2.9", "3.0", kHardware},
        {"2.9 is above 2.10", "2.9", "1.0", "2.10", kHardware},
        {"10.0 lies between 9.0 and 11.0, though its text sorts first", "10.0", "9.0", "11.0", none()},
        {"a version text that is no number", "V2.0", "1.0", "3.0", kHardware},
    };
    for (const Case& c : cases) {
        device.deviceVersion = QString::fromUtf8(c.hardware);
        // The bound texts are spliced in as raw JSON numbers under the display name "Tablet A", so
        // the entry path and the file-name path read the very same text.
        const QByteArray list = QByteArrayLiteral(R"({"Tablet A": [{"cpu": 3, "pen": 1, "minVersion": )") + c.minimum
                              + R"(, "maxVersion": )" + c.maximum + "}]}";
        const auto entries = FirmwareChecks::parseUpdateList(list, device.displayName);
        // A malformed splice would leave the list empty, so the test stops there instead of
        // indexing past the end.
        ASSERT_EQ(entries.size(), 1u) << c.what;
        EXPECT_EQ(FirmwareChecks::checkFirmwareInfo(*entries[0], device, penNames), c.expected)
            << c.what << ": list entry";
        const QString fileName = QStringLiteral("KT201-CP3-P01-HV[%1^%2]-V2").arg(c.minimum, c.maximum);
        // The file-name form must give the same result as the entry for every case, so the two
        // readers cannot drift apart.
        EXPECT_EQ(FirmwareChecks::checkFirmwareInfoWithName(fileName, device, penNames), c.expected)
            << c.what << ": " << qPrintable(fileName);
    }

    // "x.y" is not refused as a bad file; it reads as 0, so hardware 2.0 lies above the upper
    // bound and fails.
    device.deviceVersion = QStringLiteral("2.0");
    EXPECT_EQ(
        FirmwareChecks::checkFirmwareInfoWithName(QStringLiteral("KT201-CP3-P01-HV[1.0^x.y]-V2"), device, penNames),
        kHardware)
        << "an upper bound that is no number reads as 0";
}

TEST(FirmwareChecks, UpdateListEntriesUnderTheDisplayName)
{
    const QByteArray body = QByteArrayLiteral(R"({
        "Tablet B": [{"title": "other"}],
        "Tablet A": [
            {"title": "V2 固件", "version": 2.5, "cpu": 3, "pen": 1, "maxVersion": 2, "minVersion": 1.5,
             "downloadURL": "https://example.invalid/fw/KT201-CP3-P01-HV[None]-V2.bin",
             "info": "说明", "info_en": "notes", "error": true, "dontCheck": true, "unknown": 1},
            {"title": "bare"},
            "not an entry"
        ]
    })");
    // Only the array under the given key is read; the other device's entries are ignored.
    const auto entries = FirmwareChecks::parseUpdateList(body, QStringLiteral("Tablet A"));
    // The string element is dropped rather than failing the whole list.
    ASSERT_EQ(entries.size(), 2u) << "an element that is no object is skipped";
    const MCommonFirmwareInfoModel& full = *entries[0];
    EXPECT_EQ(full.title, QStringLiteral("V2 固件"));
    // Numbers keep their fractions, and the integer `maxVersion` 2 reads as 2.0; the "unknown"
    // field is simply ignored.
    EXPECT_EQ(full.version, 2.5);
    EXPECT_EQ(full.cpu, 3);
    EXPECT_EQ(full.pen, 1);
    EXPECT_EQ(full.maxVersion, 2.0);
    EXPECT_EQ(full.minVersion, 1.5);
    EXPECT_EQ(full.downloadURL, QStringLiteral("https://example.invalid/fw/KT201-CP3-P01-HV[None]-V2.bin"));
    EXPECT_EQ(full.info, QStringLiteral("说明"));
    EXPECT_EQ(full.info_en, QStringLiteral("notes"));
    EXPECT_TRUE(full.error);
    EXPECT_TRUE(full.dontCheck);

    const MCommonFirmwareInfoModel& bare = *entries[1];
    EXPECT_EQ(bare.title, QStringLiteral("bare"));
    // Absent fields default to zero, empty text and false.
    EXPECT_EQ(bare.cpu, 0);
    EXPECT_EQ(bare.pen, 0);
    EXPECT_EQ(bare.maxVersion, 0.0);
    EXPECT_TRUE(bare.downloadURL.isEmpty());
    EXPECT_FALSE(bare.dontCheck);
}

TEST(FirmwareChecks, UpdateListsWithoutEntries)
{
    struct Case {
        const char* what;
        QByteArray body;
    };
    // Every malformed or missing shape gives an empty list rather than an error, including invalid
    // and truncated UTF-8, a non-object root and a non-array value.
    const Case cases[] = {
        {"no key for the device", R"({"Tablet B": [{"title": "x"}]})"},
        {"an empty array", R"({"Tablet A": []})"},
        {"not JSON", R"({"Tablet A": [{"title": "x"})"},
        {"no bytes", ""},
        {"not UTF-8", "{\"Tablet A\": [{\"title\": \"\xFF\xFE\"}]}"},
        {"a truncated UTF-8 sequence", "{\"Tablet A\": [{\"title\": \"\xE5\x9B\"}]}"},
        {"a root that is an array", R"([{"Tablet A": [{"title": "x"}]}])"},
        {"a value that is an object", R"({"Tablet A": {"title": "x"}})"},
        {"a value that is text", R"({"Tablet A": "x"})"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(FirmwareChecks::parseUpdateList(c.body, QStringLiteral("Tablet A")).empty()) << c.what;
}

} // namespace
