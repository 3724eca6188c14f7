#pragma once

#include "common/widgets/Picture.h"

#include <QColor>
#include <QString>

// One link of a link bar: its title, its colours, and the picture its popover shows (none: no popover).
struct MURLBarItemModel {
    QString title;
    QColor titleColor;
    QColor titleHightlightColor;
    lv::Picture image;
};
