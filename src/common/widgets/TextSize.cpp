/*
 * Measures one line of text with floating-point metrics and rounds each side up; for example, 10.2
 * × 14.6 gives 11 × 15.
 */
#include "common/widgets/TextSize.h"

#include <QFontMetricsF>

#include <cmath>

namespace lv {

QSize sizeAttributesWithString(const QString& text, const QFont& font)
{
    if (text.isEmpty())
        return {0, 0};
    const QFontMetricsF metrics(font);
    return {int(std::ceil(metrics.horizontalAdvance(text))), int(std::ceil(metrics.height()))};
}

} // namespace lv
