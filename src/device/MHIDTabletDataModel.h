#pragma once

#include "device/ReportCode.h"

#include <QString>

#include <cstdint>

// One parsed pen or key report of a connected tablet.
class MHIDTabletDataModel {
public:
    QString vpID;
    QString modelName;
    lv::ReportCode mCode{};
    std::uint16_t mKeyCode = 0;
    std::uint16_t mPoint_x = 0;
    std::uint16_t mPoint_y = 0;
    std::uint16_t mPress = 0;
    std::uint8_t mTilt_x = 0;
    std::uint8_t mTilt_y = 0;

    void showDesc() const {}
};
