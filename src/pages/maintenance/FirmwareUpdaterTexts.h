#pragma once

#include "common/core/LVLanguageModel.h"
#include "device/MHIDDevice.h"
#include "device/MHIDTabletDataModel.h"
#include "pages/maintenance/MCommonFirmwareInfoModel.h"

#include <QString>

#include <functional>
#include <map>

// The texts of the firmware updater window's labels, built the way the window shows them, so they are
// tested without a window. `localized` gives a key's text in the interface language.
class FirmwareUpdaterTexts {
public:
    using Localize = std::function<QString(const QString&)>;

    // What is known of the tablet and of the computer, one label each: "<title>：<value>" with the
    // full-width colon, "-" for a value that is not known, and the chip and pen numbers in parentheses
    // after their names.
    struct InfoLines {
        QString deviceName;
        QString devicePaName;
        QString deviceVersion;
        QString fimwareVersion;
        QString fimwareType;
        QString penType;
        QString macCpuType;
        QString macSystem;
    };
    // `device`: the device the window is for; none when no tablet is connected, which leaves every
    // tablet value unknown. `penNames`: the pen names of its model by the decimal text of a pen number.
    static InfoLines infoLines(const MHIDDevice* device, const std::map<QString, QString>& penNames,
                               const QString& processorName, const QString& systemVersion, const Localize& localized);

    // The live pen readout: "X:<x>", "Y:<y>", "<tilt>X:<tilt x>", "<tilt>Y:<tilt y>" and
    // "<pressure>:<pressure>" in raw device units; an empty report gives the zeros the window starts with.
    struct Readout {
        QString x;
        QString y;
        QString tiltX;
        QString tiltY;
        QString pressure;
    };
    static Readout readout(const MHIDTabletDataModel& report, const Localize& localized);

    // A list entry's detail: its title, then its description in simplified Chinese (`info`) for that
    // interface language and in English (`info_en`) for every other.
    static QString detailText(const MCommonFirmwareInfoModel& entry, LVLanguageType language);

    // "<title>：<value>", "-" for an empty value.
    static QString infoLine(const QString& title, const QString& value);
};
