#pragma once

#include "common/core/ObjectMapper.h"

#include <QString>

#include <cstdint>

// One entry of the update server's firmware list, built from the entry object by property name.
class MCommonFirmwareInfoModel : public lv::Mapped<MCommonFirmwareInfoModel> {
public:
    static const lv::FieldTable& fields();

    QString title;
    double version = 0;
    // The chip number the firmware is built for.
    std::int32_t cpu = 0;
    // The pen number the firmware is built for.
    std::int32_t pen = 0;
    // The highest hardware version supported; 0 means the hardware version is not tested.
    double maxVersion = 0;
    double minVersion = 0;
    QString downloadURL;
    // The description for interface language type 2, and for every other type.
    QString info;
    QString info_en;
    bool error = false;
    // The file is flashed without the image checks.
    bool dontCheck = false;
};
