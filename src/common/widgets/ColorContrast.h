#pragma once

#include <QColor>

#include <initializer_list>

namespace lv {

// The least contrast at which a text reads for everyone who reads ordinary print: WCAG 2, level AA, for body text.
inline constexpr double kReadableContrast = 4.5;
// How much of a disabled control's own colours shows.
inline constexpr float kDisabledOpacity = 0.45F;

// WCAG 2's relative luminance of an sRGB colour, 0 for black to 1 for white; the alpha is ignored.
double relativeLuminance(const QColor& colour);
// WCAG 2's contrast ratio of two opaque colours, from 1 (the same) to 21 (black and white); the order does not matter.
double contrastRatio(const QColor& one, const QColor& other);
// `colour` as a disabled control shows its own colours: at kDisabledOpacity.
QColor faded(QColor colour);
// `over` painted on the opaque `under`, as an opaque colour in whole 0 to 255 values.
QColor composited(const QColor& over, const QColor& under);
// The opaque colour `share` of the way from `from` to `to` (0 gives `from`, 1 gives `to`), in whole 0 to 255 values.
QColor mixed(const QColor& from, const QColor& to, double share);
// `preferred` when it reads (a contrast of `atLeast`) on each of `backgrounds`, or else the colour nearest to it on the
// way to `towards` that does; `towards` when nothing on that way reads. Opaque, in whole 0 to 255 values, so a text
// drawn in it has the contrast that was measured here.
QColor readableColor(const QColor& preferred, const QColor& towards, std::initializer_list<QColor> backgrounds,
                     double atLeast = kReadableContrast);
// Of `candidates`, the colour with the greatest contrast to `background`; `background` when there are none.
QColor mostContrasting(std::initializer_list<QColor> candidates, const QColor& background);

} // namespace lv
