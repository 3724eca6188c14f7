#pragma once

#include "common/core/Value.h"

#include <QString>

#include <optional>

// Checks the values of a settings document as read from a file that the pen cannot work without:
// the tablet's size, the rotation and every work area. A value that is missing is left to the
// document's defaults; a value that is there but no number, not finite or out of its range takes the
// model's shipped default (the whole area for an area field, so the area stays whole), with one log
// line naming the file and the field. Everything else in the file is kept as it was.
class PrefDocumentCheck {
public:
    // Fractions of an area narrower or lower than this are taken for damage: no one draws such an area.
    static constexpr double kMinAreaFraction = 0.01;
    // Tablets report 16-bit coordinates.
    static constexpr double kMaxTabletUnits = 65535;

    // `modelDefault`: the model's shipped document, none when the model has none.
    static lv::Dictionary repaired(const lv::Dictionary& read, const std::optional<lv::Dictionary>& modelDefault,
                                   const QString& file);
};
