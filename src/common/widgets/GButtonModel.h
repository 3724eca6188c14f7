#pragma once

#include "common/widgets/Picture.h"

#include <QColor>
#include <QString>

#include <optional>

// One look of a GButton. Each part is optional; a part the look lacks leaves what the button showed.
struct GButtonModel {
    std::optional<QString> title;
    QColor titleColor;
    double titleFontSize = 0;
    std::optional<QString> titleFontName;
    lv::Picture image;
    QColor backgroundColor;
    // Carried for the owner; the button does not apply them.
    double cornerRadius = 0;
    double borderWidth = 0;
    QColor borderColor;
};
