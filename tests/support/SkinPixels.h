#pragma once

#include "common/widgets/ColorContrast.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <limits>

// Pictures of widgets as a reader sees them, and how far their texts stand out of them.
namespace lv::test {

// Two pixels a point, as on a high-density screen, so that a glyph's stems cover whole pixels in the text's colour.
inline constexpr double kPictureScale = 2.0;

// `top` with its background and all its children, at kPictureScale.
inline QImage picture(QWidget& top)
{
    QImage image(top.size() * kPictureScale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kPictureScale);
    image.fill(top.palette().color(QPalette::Window));
    QPainter painter(&image);
    top.render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

// The pixels that `part` covers in the picture of `top`.
inline QRect pixelsOf(const QWidget& part, const QWidget& top)
{
    const QPoint origin = part.mapTo(&top, QPoint(0, 0));
    return {origin * kPictureScale, part.size() * kPictureScale};
}

// The colour that most pixels of `area` have: the background of a text.
inline QColor commonestColour(const QImage& image, const QRect& area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    QRgb commonest = 0;
    int most = 0;
    for (auto each = counts.cbegin(); each != counts.cend(); ++each) {
        if (each.value() > most) {
            most = each.value();
            commonest = each.key();
        }
    }
    return QColor::fromRgb(commonest);
}

// A text in `area` and the background it is drawn on. Its colour is the pixel that stands out most, which a glyph
// covers whole: smoothing at the edges of the glyphs only ever comes closer to the background.
struct TextLook {
    QColor text, background;
    double contrast = 1;
};

inline TextLook textLook(const QImage& image, const QRect& area)
{
    TextLook look{.text = {}, .background = commonestColour(image, area)};
    look.text = look.background;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = QColor::fromRgb(image.pixel(x, y));
            const double contrast = contrastRatio(pixel, look.background);
            if (contrast > look.contrast) {
                look.contrast = contrast;
                look.text = pixel;
            }
        }
    }
    return look;
}

// The title of a push button in the picture of `top`, over the middle third of the button's height, where the title
// is, and inside its rounded corners: the style may shade a face from top to bottom.
inline TextLook buttonTitleLook(const QImage& image, const QWidget& button, const QWidget& top)
{
    const QRect face = pixelsOf(button, top);
    const int band = face.height() / 3;
    return textLook(image, face.adjusted(8, band, -8, -band));
}

// How far the most different pixel of `area` strays from `background`, in steps of its most different channel: 0
// where nothing is drawn over the background, smaller for a control drawn fainter.
inline int strayFrom(const QImage& image, const QRect& area, const QColor& background)
{
    int stray = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            stray =
                std::max({stray, std::abs(qRed(pixel) - background.red()), std::abs(qGreen(pixel) - background.green()),
                          std::abs(qBlue(pixel) - background.blue())});
        }
    }
    return stray;
}

// The text of `area` (its colour as textLook finds it) against the background of each pixel line of it: the line's
// commonest colour other than the text's own. The least of those contrasts, so a background shaded from top to bottom
// is measured where the text stands out least of it; 1 when no line has any other colour.
inline double leastContrastOverLines(const QImage& image, const QRect& area)
{
    const QRgb text = textLook(image, area).text.rgb();
    double least = std::numeric_limits<double>::max();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        QHash<QRgb, int> counts;
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) != text)
                ++counts[image.pixel(x, y)];
        }
        const auto commonest = std::max_element(counts.cbegin(), counts.cend());
        if (commonest != counts.cend())
            least = std::min(least, contrastRatio(QColor::fromRgb(text), QColor::fromRgb(commonest.key())));
    }
    return least == std::numeric_limits<double>::max() ? 1.0 : least;
}

} // namespace lv::test
