#pragma once

#include "common/core/Value.h"

#include <QString>

#include <array>
#include <optional>

// Checks a settings document as read from a file, once, before anything reads it. A section that is
// missing or no dictionary takes the model's shipped section whole, and a field inside a section that
// holds another kind of value than the shipped one (text for a number, a list for a dictionary) takes
// the shipped field. Then every value that the input engine reads for each report is checked: the
// tablet's size, pressure range and tilt limits, the screen choice, the rotation, the areas the choice
// and the rotation map through (all screens, the chosen display, the tablet area of the rotation),
// the pen or mouse mode, the mouse speed (within the pressure page's slider) and the pressure curve.
// One that is missing, of another kind, not finite or out of its range takes the model's shipped
// value (an area or the curve whole), or a safe value where the model ships none; so the pen always
// lands on the displays, and the engine need not check again per report. Each repair writes one log
// line naming the file and the field. Everything else in the file is kept as it was.
class PrefDocumentCheck {
public:
    // The document's sections, each a dictionary.
    static constexpr std::array<const char*, 5> kSections = {"tablet_kjj_pref", "tablet_gzqy_pref", "pen_kjj_pref",
                                                             "pen_yg_pref", "tabletInfo_pref"};

    // Fractions of an area narrower or lower than this are taken for damage: no one draws such an area.
    static constexpr double kMinAreaFraction = 0.01;
    // Tablets report 16-bit coordinates.
    static constexpr double kMaxTabletUnits = 65535;

    // `modelDefault`: the model's shipped document, none when the model has none.
    static lv::Dictionary repaired(const lv::Dictionary& read, const std::optional<lv::Dictionary>& modelDefault,
                                   const QString& file);
    // Whether at least one section of the document is a dictionary: a document without one holds no
    // settings of its own.
    static bool holdsAnySection(const lv::Dictionary& document);
};
