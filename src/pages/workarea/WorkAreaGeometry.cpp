/*
 * Geometry helpers for the work-area page, all in y-up coordinates; flipped converts to and from
 * the widgets' y-down space. fitThumbnail and thumbnailItemFrame size and place the display
 * thumbnail. proportionalBoardArea maps the screen area's proportions onto the tablet.
 * mappingLines joins matching corners of two rectangles.
 */
#include "pages/workarea/WorkAreaGeometry.h"

#include "common/core/ProportionalFit.h"

#include <algorithm>

namespace lv::workarea {

QRectF flipped(const QRectF& rect, double height)
{
    // A rect at y 10 with height 30, in height 200, lands at y 160.
    return {rect.x(), height - rect.y() - rect.height(), rect.width(), rect.height()};
}

QPointF flipped(const QPointF& point, double height) { return {point.x(), height - point.y()}; }

QRectF thumbnailFrame(const QSizeF& pageArea, const QSizeF& thumbnail)
{
    // A page of 760 and thumbnail of 640 give x = 60. The y is 544 − 284 = 260, the bottom edge in
    // y-up.
    return {(pageArea.width() - thumbnail.width()) / 2, pageArea.height() - kThumbnailBottomBelowTop, thumbnail.width(),
            thumbnail.height()};
}

QRectF pictureFrame(const QSizeF& pageArea, const QSizeF& picture)
{
    return {(pageArea.width() - picture.width()) / 2, pageArea.height() - kPictureBottomBelowTop, picture.width(),
            picture.height()};
}

ThumbnailFit fitThumbnail(const QSizeF& content)
{
    // Guards both divisions below against zero or non-finite sides.
    if (!isUsableSize(content))
        return {};
    const QSizeF size = proportionalFit(content.width() / content.height(), kThumbnailBounds);
    // The scale comes from the widths; the height follows because the size keeps the content's
    // ratio.
    return {size, size.width() / content.width()};
}

QRectF thumbnailItemFrame(const QRectF& transFrame, double scale, bool alone)
{
    // In y-up coordinates topLeft() is the minimum corner.
    const QPointF origin = alone ? QPointF(0, 0) : transFrame.topLeft() * scale;
    return {origin, transFrame.size() * scale};
}

std::optional<QRectF> proportionalBoardArea(const QSizeF& screenArea, const QSizeF& board, double xFraction)
{
    if (!isUsableSize(screenArea) || !isUsableSize(board) || !std::isfinite(xFraction))
        return std::nullopt;
    const double bw = board.width();
    const double bh = board.height();
    const std::optional<int> boardPercent = truncatedPercent(bw, bh);
    // The whole board is used only when the board's percentage exists and equals the screen's.
    if (boardPercent && boardPercent == truncatedPercent(screenArea.width(), screenArea.height()))
        return QRectF(0, 0, bw, bh);
    const QSizeF fitted = proportionalFit(screenArea.width() / screenArea.height(), board);
    // Clamped into the board. With bw 100, fitted width 60 and xFraction 0.5, x goes from 50 to
    // 40.
    double x = std::max(bw * xFraction, 0.0);
    x = std::min(x, bw - fitted.width());
    // y = bh − fitted height puts the area's top on the board's top edge.
    return QRectF(x, bh - fitted.height(), fitted.width(), fitted.height());
}

std::array<QLineF, 4> mappingLines(const QRectF& r1, const QRectF& r2)
{
    const auto corner = [](const QRectF& r, bool right, bool top) {
        // top adds the height, the upper edge in y-up.
        return QPointF(r.x() + (right ? r.width() : 0), r.y() + (top ? r.height() : 0));
    };
    return {QLineF(corner(r1, false, false), corner(r2, false, false)),
            QLineF(corner(r1, false, true), corner(r2, false, true)),
            QLineF(corner(r1, true, true), corner(r2, true, true)),
            QLineF(corner(r1, true, false), corner(r2, true, false))};
}

} // namespace lv::workarea
