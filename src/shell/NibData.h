#pragma once

#include "common/core/Value.h"
#include "common/widgets/Picture.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace lv {

// Reading a picture layout stored as data (resources/nibs/): points, origin at the top-left corner of the
// view, y downward. Every number must be finite and every width and height at least 0; anything else gives none,
// with a log line naming the layout and the key.

// {"width", "height"} under `key` of `nib`.
std::optional<QSizeF> nibSize(const Dictionary& nib, const QString& key, const QString& nibName);
// {"x", "y", "width", "height"} under `key` of `nib`.
std::optional<QRectF> nibFrame(const Dictionary& nib, const QString& key, const QString& nibName);
// The dictionary under `key`; an empty one when it is missing or no dictionary.
const Dictionary& nibPart(const Dictionary& nib, const QString& key);
// The bundle's picture named under `key`; none when the layout names none (a name the bundle lacks is logged).
Picture nibPicture(const Dictionary& nib, const QString& key);

} // namespace lv
