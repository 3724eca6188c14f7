#pragma once

#include "common/core/Value.h"

#include <QString>

#include <array>
#include <optional>

// Checks a settings document as read from a file. A section that is missing or no dictionary takes
// the model's shipped section whole, and a field inside a section that holds another kind of value
// than the shipped one (text for a number, a list for a dictionary) takes the shipped field: without
// them the pen posts nothing. Then the values the pen cannot work without are checked: the tablet's
// size, the rotation and every work area. A tablet size that is missing, and a value there that is no
// number, not finite or out of its range, takes the model's shipped default (the whole area for an
// area field, so the area stays whole); other missing values are left to the document's defaults.
// Each repair writes one log line naming the file and the section or field. Everything else in the
// file is kept as it was.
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
