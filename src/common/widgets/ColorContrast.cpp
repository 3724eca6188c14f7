/*
 * Implements WCAG 2 luminance and contrast, and the colour mixing built on them. mixed blends
 * channel by channel in whole values, and both composited and readableColor go through it.
 * readableColor walks from the preferred colour towards the fallback until a candidate reaches the
 * required contrast on every background.
 */
#include "common/widgets/ColorContrast.h"

#include <algorithm>
#include <cmath>

namespace lv {

namespace {

// Steps on the way from the preferred colour to the fallback: finer than one 0 to 255 step of any channel would add
// nothing a reader could see.
constexpr int kSteps = 128;

double linearChannel(int value)
{
    const double channel = value / 255.0;
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// Rounds to the nearest whole channel: from 0 to 255 at share 0.5 is 127.5, which lround makes
// 128.
int channelBetween(int from, int to, double share) { return int(std::lround(from + (to - from) * share)); }

} // namespace

double relativeLuminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linearChannel(rgb.red()) + 0.7152 * linearChannel(rgb.green()) + 0.0722 * linearChannel(rgb.blue());
}

double contrastRatio(const QColor& one, const QColor& other)
{
    const double first = relativeLuminance(one);
    const double second = relativeLuminance(other);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor faded(QColor colour)
{
    colour.setAlphaF(kDisabledOpacity);
    return colour;
}

QColor composited(const QColor& over, const QColor& under)
{
    QColor opaque = over.toRgb();
    // Painting over at alpha a onto an opaque colour is the same as going a of the way from under
    // to over; for example, alpha 0.25 gives a quarter of the way.
    opaque.setAlpha(255);
    return mixed(under, opaque, over.alphaF());
}

QColor mixed(const QColor& from, const QColor& to, double share)
{
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    share = std::clamp(share, 0.0, 1.0);
    return QColor(channelBetween(a.red(), b.red(), share), channelBetween(a.green(), b.green(), share),
                  channelBetween(a.blue(), b.blue(), share));
}

QColor readableColor(const QColor& preferred, const QColor& towards, std::initializer_list<QColor> backgrounds,
                     double atLeast)
{
    const auto reads = [&backgrounds, atLeast](const QColor& colour) {
        return std::ranges::all_of(backgrounds, [&colour, atLeast](const QColor& background) {
            return contrastRatio(colour, background) >= atLeast;
        });
    };
    // Step 0 tries preferred itself, so a colour that already reads comes back unchanged; each
    // step moves 1/128 further, and step 64 is halfway.
    for (int step = 0; step <= kSteps; ++step) {
        const QColor candidate = mixed(preferred, towards, double(step) / kSteps);
        if (reads(candidate))
            return candidate;
    }
    return mixed(preferred, towards, 1.0);
}

QColor mostContrasting(std::initializer_list<QColor> candidates, const QColor& background)
{
    const auto found = std::ranges::max_element(candidates, [&background](const QColor& one, const QColor& other) {
        return contrastRatio(one, background) < contrastRatio(other, background);
    });
    // max_element gives end only for an empty list.
    return found == candidates.end() ? background : *found;
}

} // namespace lv
