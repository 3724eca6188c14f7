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

    // The other report's code and values, this one's texts left as they are: what handling a pen
    // sample reads, taken without touching the texts' shared characters.
    void assignValues(const MHIDTabletDataModel& other)
    {
        mCode = other.mCode;
        mKeyCode = other.mKeyCode;
        mPoint_x = other.mPoint_x;
        mPoint_y = other.mPoint_y;
        mPress = other.mPress;
        mTilt_x = other.mTilt_x;
        mTilt_y = other.mTilt_y;
    }
};
