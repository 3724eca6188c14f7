#pragma once

#include "common/core/Value.h"
#include "common/widgets/LVView.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <memory>

class LVImageView;

// The work-area page's picture of a model's tablet at one rotation, made from the layout
// "MGZQYBoardView_<model>_<degrees>": the tablet picture (`ivBoard`) and the outline of its active area
// (`gzqyView`), which the page scales to fit its row.
class MGZQYBoardView : public LVView {
    Q_OBJECT
public:
    // The largest size the page gives the picture.
    static constexpr double kMaxContentWidth = 700;
    static constexpr double kMaxContentHeight = 160;

    explicit MGZQYBoardView(QWidget* parent = nullptr);

    // The view a layout describes (see docs/picture-layouts.md), after awakeFromNib; none, with a log line, when
    // the layout lacks its size or a frame.
    static std::unique_ptr<MGZQYBoardView> withNib(const lv::Dictionary& nib, const QString& name);

    // Remembers the children's frames as laid out and outlines the active area in the colour "HighlightColor".
    void awakeFromNib();
    // The size of the picture's proportions that fits 700 x 160, with `mTransform` scaling the laid-out size to
    // it. A picture without width or height has no proportions: an empty size, `mTransform` the identity.
    QSizeF getTransformContentSize();
    // Places both children at their laid-out frames mapped through `mTransform`.
    void setupTransformFrame();

    LVImageView* ivBoard;
    LVView* gzqyView;
    QTransform mTransform;
    QRectF ori_ivBoard_frame;
    QRectF ori_gzqyView_frame;

private:
    static QRectF mapped(const QTransform& transform, const QRectF& frame);

    // The view's own size as laid out, which the fit is measured from however the page sizes it later.
    QSizeF m_laidOutSize;
};
