#pragma once

#include "device/MHIDDevice.h"
#include "pages/maintenance/MCommonFirmwareInfoModel.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// The tests a firmware source runs against the device before anything is flashed, and the reading of
// the update list. Each test returns the message of the first failure (a strings-table key), none
// when all pass. A device that has not told its hardware version (empty text) fails every hardware
// range test with its own message instead of being taken for version 0; a file for any hardware
// (HV[None]) still fits it.
class FirmwareChecks {
public:
    struct Tests {
        bool chip = false;
        bool pen = false;
    };
    // Which of the chip and pen tests a list entry gets for the device's product type number.
    static Tests checkF(std::int32_t productType);

    // penNames: the model's pen names by the decimal text of a pen number (empty when the model has none).
    static std::optional<QString> checkFirmwareInfo(const MCommonFirmwareInfoModel& info, const MHIDDevice& device,
                                                    const std::map<QString, QString>& penNames);
    // A typed firmware name: model code and chip name only.
    static std::optional<QString> checkFirmwareName(const QString& typedName, const MHIDDevice& device);
    // A picked file's name without its extension: model code, chip name, pen name and hardware range.
    static std::optional<QString> checkFirmwareInfoWithName(const QString& fileBaseName, const MHIDDevice& device,
                                                            const std::map<QString, QString>& penNames);

    // The entries under `displayName`; empty for bytes that are not UTF-8 JSON, a root that is not an
    // object, or a value that is not an array.
    static std::vector<std::shared_ptr<MCommonFirmwareInfoModel>> parseUpdateList(const QByteArray& body,
                                                                                  const QString& displayName);

    // The leading number of a version text, read locale-independently; 0 when it starts with none.
    static double versionNumber(const QString& text);

    // A device of the Torla line, whose firmware comes online only and goes to the device its own way.
    static bool isTorla(const MHIDDevice& device);
};
