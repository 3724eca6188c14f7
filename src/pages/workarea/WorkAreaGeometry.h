#pragma once

#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <cmath>
#include <optional>

// The work-area page's geometry, y-up as the page lays it out: origins at bottom-left corners, y growing upward.
// The widgets flip it where they draw and where they take pointer positions.
namespace lv::workarea {

// The page area's size; the thumbnail and the tablet picture hang from its top edge.
inline constexpr QSizeF kPageAreaSize{760, 544};
// The thumbnail's bottom edge and the tablet picture's bottom edge, measured down from the page area's top.
inline constexpr double kThumbnailBottomBelowTop = 284;
inline constexpr double kPictureBottomBelowTop = 474;
// The largest size of the screen thumbnail.
inline constexpr QSizeF kThumbnailBounds{720, 200};

// A length that can be divided by.
inline bool isUsableLength(double length) { return std::isfinite(length) && length > 0; }
inline bool isUsableSize(const QSizeF& size) { return isUsableLength(size.width()) && isUsableLength(size.height()); }

// The rectangle (or point) mirrored in a box of that height: y-up to y-down and back.
QRectF flipped(const QRectF& rect, double height);
QPointF flipped(const QPointF& point, double height);

// Centred across the page area, its bottom edge 284 below the page area's top.
QRectF thumbnailFrame(const QSizeF& pageArea, const QSizeF& thumbnail);
// Centred across the page area, its bottom edge 474 below the page area's top.
QRectF pictureFrame(const QSizeF& pageArea, const QSizeF& picture);

// The content (display points) scaled into 720 by 200 with one factor for both directions.
struct ThumbnailFit {
    QSizeF size{0, 0};
    double scale = 0;
};
// Empty, with no scale, for content without a usable size (no displays).
ThumbnailFit fitThumbnail(const QSizeF& content);
// Where a display shows in the thumbnail: its frame relative to the union's minimum corner, scaled; a display
// shown alone sits at the thumbnail's origin.
QRectF thumbnailItemFrame(const QRectF& transFrame, double scale, bool alone);

// The area that a model's fractions (offset_x_scale, offset_y_scale, offset_width_scale, offset_height_scale)
// describe inside a reference rectangle of that size.
template <class Fractions>
QRectF areaInside(const Fractions& fractions, const QSizeF& reference)
{
    return {fractions.offset_x_scale * reference.width(), fractions.offset_y_scale * reference.height(),
            fractions.offset_width_scale * reference.width(), fractions.offset_height_scale * reference.height()};
}

// Stores the area as fractions of the reference; false, storing nothing, when the reference has no usable size or
// a fraction would be no finite number.
template <class Fractions>
bool storeFractions(Fractions& fractions, const QRectF& area, const QSizeF& reference)
{
    if (!isUsableSize(reference))
        return false;
    const double x = area.x() / reference.width();
    const double y = area.y() / reference.height();
    const double width = area.width() / reference.width();
    const double height = area.height() / reference.height();
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height))
        return false;
    fractions.offset_x_scale = x;
    fractions.offset_y_scale = y;
    fractions.offset_width_scale = width;
    fractions.offset_height_scale = height;
    return true;
}

// The largest area of the screen area's proportions on a tablet area of size `board`, top-aligned, its x the
// share `xFraction` of the board's width kept on the board; the whole board when both proportions agree to the
// hundredth (truncated). None when either size is not usable.
std::optional<QRectF> proportionalBoardArea(const QSizeF& screenArea, const QSizeF& board, double xFraction);

// The four lines from the corners of r1 to the same corners of r2: bottom-left, top-left, top-right, bottom-right.
std::array<QLineF, 4> mappingLines(const QRectF& r1, const QRectF& r2);

} // namespace lv::workarea
