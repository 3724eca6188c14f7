/*
 * Checks a firmware against the connected device in three ways: a list entry, a typed name and a
 * picked file's name. Each check returns the first failing message key, or none when every test
 * passes. Version texts go through leadingNumber, so "2.1" on either side compares at the same
 * double precision. parseUpdateList turns UTF-8 JSON into entries found under the device's display
 * name.
 */
#include "pages/maintenance/FirmwareChecks.h"

#include "common/core/Json.h"
#include "pages/PagesLog.h"

#include <QDebug>
#include <QStringDecoder>
#include <QStringList>

#include <charconv>
#include <cmath>

namespace {

const QString kWrongChip = QStringLiteral("CPU类型错误！");
const QString kWrongPen = QStringLiteral("笔类型错误！");
const QString kUnsupportedHardware = QStringLiteral("当前硬件版本不支持！");
const QString kUnknownHardware = QStringLiteral("未读到设备的硬件版本，无法确认固件是否适用！");
const QString kBadFileName = QStringLiteral("文件错误！");

constexpr int kNameParts = 5;

// The leading number of `text` after white space, as the C locale reads it; 0 when there is none.
double leadingNumber(const QString& text)
{
    // Surrounding white space is dropped. A character outside Latin-1 becomes '?', which ends the
    // number there.
    const QByteArray latin = text.trimmed().toLatin1();
    const char* begin = latin.constBegin();
    const char* end = latin.constEnd();
    // from_chars takes no leading '+', so it is skipped by hand; "+-2" is refused rather than read
    // as -2. For example, "+2.1" gives 2.1, while "-3" still gives -3.
    if (begin != end && *begin == '+') {
        ++begin;
        if (begin != end && *begin == '-')
            return 0;
    }
    double value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::general);
    // No digits, an out-of-range value, or "inf" and "nan" all give 0.
    if (error != std::errc() || stop == begin || !std::isfinite(value))
        return 0;
    return value;
}

std::optional<QString> penNameOf(const std::map<QString, QString>& penNames, std::int32_t pen)
{
    // The table is keyed by the pen number's decimal text, so pen 3 is found under "3".
    const auto found = penNames.find(QString::number(pen));
    if (found == penNames.end())
        return std::nullopt;
    return found->second;
}

} // namespace

FirmwareChecks::Tests FirmwareChecks::checkF(std::int32_t productType)
{
    // Only types 241 to 247 get tests. m is then 1 to 7: bit 0 turns on the chip test and bit 2
    // the pen test. For example, 245 gives m = 5 and both tests; 244 gives the pen test only; 242
    // gives neither.
    if (productType < 241 || productType > 247)
        return {};
    const std::int32_t m = productType - 240;
    return Tests{(m & 0x1) != 0, (m & 0x4) != 0};
}

std::optional<QString> FirmwareChecks::checkFirmwareInfo(const MCommonFirmwareInfoModel& info, const MHIDDevice& device,
                                                         const std::map<QString, QString>& penNames)
{
    const Tests tests = checkF(device.getDeviceProductType_F());
    // The tests run in this order: chip, then pen, then hardware range.
    if (tests.chip && info.cpu != device.cpu)
        return kWrongChip;
    // The pen test only asks that the entry's pen number has a name in the table.
    if (tests.pen && !penNameOf(penNames, info.pen))
        return kWrongPen;
    // A maxVersion of 0 means the entry sets no hardware range, and the test is skipped. Otherwise
    // the range includes both bounds.
    if (info.maxVersion != 0) {
        if (device.deviceVersion.isEmpty())
            return kUnknownHardware;
        const double hardware = versionNumber(device.deviceVersion);
        if (hardware < info.minVersion || hardware > info.maxVersion)
            return kUnsupportedHardware;
    }
    return std::nullopt;
}

std::optional<QString> FirmwareChecks::checkFirmwareName(const QString& typedName, const MHIDDevice& device)
{
    const QStringList parts = typedName.split(QLatin1Char('-'));
    // At least five dash-separated parts are needed, and more are accepted; only the first two are
    // compared.
    if (parts.size() < kNameParts)
        return QStringLiteral("固件名错误，请检查售后客服提供的固件名是否有误");
    if (parts[0] != device.modelName)
        return QStringLiteral("设备与固件不匹配，请检咨询客服提供的固件是否有误");
    const std::optional<QString> chipName = device.getCpuName();
    // A device whose chip has no name fails here as well.
    if (!chipName || *chipName != parts[1])
        return QStringLiteral("固件不匹配，请检查售后客服提供的固件名是否有误");
    return std::nullopt;
}

std::optional<QString> FirmwareChecks::checkFirmwareInfoWithName(const QString& fileBaseName, const MHIDDevice& device,
                                                                 const std::map<QString, QString>& penNames)
{
    const QStringList parts = fileBaseName.split(QLatin1Char('-'));
    if (parts.size() < kNameParts)
        return kBadFileName;
    // A part such as "HV[2.0^2.3]" leaves "2.0^2.3"; every ']' is removed, not just the last.
    QString range = parts[3];
    range.remove(QStringLiteral("HV[")).remove(QLatin1Char(']'));
    // Three characters or fewer is refused, so "HV[1]" or "HV[2.1]" is a bad name, while "None"
    // passes.
    if (range.size() <= 3)
        return kBadFileName;

    // The bounds are read as the hardware version is, at double precision, so a version equal to a
    // bound lies inside the range (at single precision a bound of 2.1 is just below the version 2.1).
    double minimum = 0;
    // With HV[None], 0 to 9999 stands for any version.
    double maximum = 9999;
    const bool anyHardware = range == QLatin1String("None");
    if (!anyHardware) {
        const QStringList pieces = range.split(QLatin1Char('^'));
        minimum = versionNumber(pieces[0]);
        // A single version makes the range that one value. Any count other than two pieces also
        // sets the maximum to the minimum.
        maximum = pieces.size() == 2 ? versionNumber(pieces[1]) : minimum;
    }

    // A malformed range has already been reported as a bad file before any device comparison is
    // made.
    if (parts[0] != device.modelName)
        return QStringLiteral("设备类型错误！");
    const std::optional<QString> chipName = device.getCpuName();
    if (!chipName || *chipName != parts[1])
        return kWrongChip;
    const std::optional<QString> penName = penNameOf(penNames, device.pen);
    // Unlike the list check, the device's own pen name must equal the third part of the file name.
    if (!penName || *penName != parts[2])
        return kWrongPen;
    // A file for any hardware fits a device whose version is unknown; a range can only be checked
    // against a known one.
    if (device.deviceVersion.isEmpty())
        return anyHardware ? std::nullopt : std::optional<QString>(kUnknownHardware);
    const double hardware = versionNumber(device.deviceVersion);
    if (hardware < minimum || hardware > maximum)
        return kUnsupportedHardware;
    return std::nullopt;
}

std::vector<std::shared_ptr<MCommonFirmwareInfoModel>> FirmwareChecks::parseUpdateList(const QByteArray& body,
                                                                                       const QString& displayName)
{
    // A stateless decoder judges the whole body at once, and hasError reports any invalid UTF-8
    // sequence in it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(body);
    if (decoder.hasError()) {
        qCWarning(lvPages) << "the firmware list is not UTF-8 text";
        return {};
    }
    const lv::Result<lv::Value> root = lv::Json::read(text.toUtf8());
    if (!root) {
        qCWarning(lvPages) << "the firmware list is not JSON:" << root.error();
        return {};
    }
    if (!root.value().isDictionary()) {
        qCWarning(lvPages) << "the firmware list's root is not an object";
        return {};
    }
    const lv::Dictionary& devices = root.value().toDictionary();
    const auto entries = devices.find(displayName);
    // A list with no entry for this device gives no entries, without a warning.
    if (entries == devices.end())
        return {};
    if (!entries->second.isArray()) {
        qCWarning(lvPages) << "the firmware list entry of" << displayName << "is not an array";
        return {};
    }
    return lv::objectArrayWithValue<MCommonFirmwareInfoModel>(entries->second);
}

double FirmwareChecks::versionNumber(const QString& text) { return leadingNumber(text); }

// Matching is case-sensitive and may fall anywhere in the display name.
bool FirmwareChecks::isTorla(const MHIDDevice& device) { return device.displayName.contains(QLatin1String("Torla")); }
