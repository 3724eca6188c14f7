/*
 * Formats the firmware updater's device lines, the live pen readout and an entry's detail text.
 * Every device line goes through infoLine, so any empty value is shown as "-". Titles pass through
 * the caller's localizing function.
 */
#include "pages/maintenance/FirmwareUpdaterTexts.h"

#include <optional>

namespace {

const QString kUnknown = QStringLiteral("-");

// An empty value of any kind is shown as "-".
QString orUnknown(const QString& value) { return value.isEmpty() ? kUnknown : value; }

// "<title>：<name>(<number>)"; without a device only "-".
QString codedLine(const QString& title, const std::optional<QString>& name, std::optional<std::int32_t> number)
{
    // No number means no device, so the value is shown as "-".
    if (!number)
        return FirmwareUpdaterTexts::infoLine(title, {});
    return FirmwareUpdaterTexts::infoLine(title,
                                          orUnknown(name.value_or(QString())) + u'(' + QString::number(*number) + u')');
}

} // namespace

QString FirmwareUpdaterTexts::infoLine(const QString& title, const QString& value)
{
    // The title and value are joined with a full-width colon.
    return title + u'\uFF1A' + orUnknown(value);
}

FirmwareUpdaterTexts::InfoLines FirmwareUpdaterTexts::infoLines(const MHIDDevice* device,
                                                                const std::map<QString, QString>& penNames,
                                                                const QString& processorName,
                                                                const QString& systemVersion, const Localize& localized)
{
    std::optional<QString> penName;
    if (device) {
        // A pen number with no name in the table leaves penName empty, and the line shows "-(n)".
        if (const auto found = penNames.find(QString::number(device->pen)); found != penNames.end())
            penName = found->second;
    }
    // The pointer to member picks one text field of the device, or gives empty text when there is
    // none, so each line shows "-".
    const auto tablet = [device](QString MHIDDevice::*field) { return device ? device->*field : QString(); };
    InfoLines lines;
    lines.deviceName = infoLine(localized(QStringLiteral("产品")), tablet(&MHIDDevice::displayName));
    lines.devicePaName = infoLine(localized(QStringLiteral("设备")), tablet(&MHIDDevice::modelName));
    lines.deviceVersion = infoLine(localized(QStringLiteral("硬件版本")), tablet(&MHIDDevice::deviceVersion));
    lines.fimwareVersion = infoLine(localized(QStringLiteral("固件版本")), tablet(&MHIDDevice::firmwareVersion));
    lines.fimwareType = codedLine(localized(QStringLiteral("固件类型")), device ? device->getCpuName() : std::nullopt,
                                  device ? std::optional(device->cpu) : std::nullopt);
    lines.penType =
        codedLine(localized(QStringLiteral("笔类型")), penName, device ? std::optional(device->pen) : std::nullopt);
    // The host's processor name and system version come from the caller, not from the device.
    lines.macCpuType = infoLine(localized(QStringLiteral("芯片类型")), processorName);
    lines.macSystem = infoLine(localized(QStringLiteral("系统版本")), systemVersion);
    return lines;
}

FirmwareUpdaterTexts::Readout FirmwareUpdaterTexts::readout(const MHIDTabletDataModel& report,
                                                            const Localize& localized)
{
    const QString tilt = localized(QStringLiteral("倾斜"));
    const QString pressure = localized(QStringLiteral("压感"));
    return {
        .x = QStringLiteral("X:") + QString::number(report.mPoint_x),
        .y = QStringLiteral("Y:") + QString::number(report.mPoint_y),
        .tiltX = tilt + QStringLiteral("X:") + QString::number(report.mTilt_x),
        .tiltY = tilt + QStringLiteral("Y:") + QString::number(report.mTilt_y),
        .pressure = pressure + u':' + QString::number(report.mPress),
    };
}

QString FirmwareUpdaterTexts::detailText(const MCommonFirmwareInfoModel& entry, LVLanguageType language)
{
    // Simplified Chinese takes info, and every other language takes info_en. The title is shown as
    // stored, above the text.
    const QString& info = language == LVLanguageType::SimplifiedChinese ? entry.info : entry.info_en;
    return entry.title + u'\n' + info;
}
