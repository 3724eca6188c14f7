#pragma once

#include "device/ReportCode.h"

#include <QString>

#include <cstdint>

// What a parsed report says, without the texts that name its tablet: all that handling a pen sample
// reads, copied without touching shared characters.
struct MHIDTabletSample {
    lv::ReportCode mCode{};
    std::uint16_t mKeyCode = 0;
    std::uint16_t mPoint_x = 0;
    std::uint16_t mPoint_y = 0;
    std::uint16_t mPress = 0;
    std::uint8_t mTilt_x = 0;
    std::uint8_t mTilt_y = 0;
};

// One parsed pen or key report of a connected tablet.
class MHIDTabletDataModel : public MHIDTabletSample {
public:
    QString vpID;
    QString modelName;

    void showDesc() const {}

    // The other report's code and values, this one's texts left as they are.
    void assignValues(const MHIDTabletSample& other) { static_cast<MHIDTabletSample&>(*this) = other; }
};
