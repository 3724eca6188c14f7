/*
 * Builds the work-area picture from a layout and scales it to fit. withNib or awakeFromNib records
 * the laid-out size and the two children's frames. getTransformContentSize derives `mTransform`
 * from that size and the 700 x 160 box, and setupTransformFrame maps the recorded frames through
 * it. The transform is shared state, so getTransformContentSize has to run before
 * setupTransformFrame for the children to move.
 */
#include "shell/MGZQYBoardView.h"

#include "common/core/ProportionalFit.h"
#include "common/widgets/BundleColor.h"
#include "common/widgets/LVImageView.h"
#include "shell/NibData.h"
#include "shell/ShellLog.h"

#include <QDebug>

namespace {

constexpr double kOutlineWidth = 2.0;
// The outline's colour when the bundle names none.
const QColor kFallbackOutline(0x3B, 0x82, 0xF6);

} // namespace

MGZQYBoardView::MGZQYBoardView(QWidget* parent)
    : LVView(parent), ivBoard(new LVImageView(this)), gzqyView(new LVView(this))
{
    ivBoard->setObjectName(QStringLiteral("ivBoard"));
    ivBoard->setImageScaling(LVImageView::Scaling::ProportionallyUpOrDown);
    gzqyView->setObjectName(QStringLiteral("gzqyView"));
}

std::unique_ptr<MGZQYBoardView> MGZQYBoardView::withNib(const lv::Dictionary& nib, const QString& name)
{
    const std::optional<QSizeF> size = lv::nibSize(nib, QStringLiteral("size"), name);
    const lv::Dictionary& board = lv::nibPart(nib, QStringLiteral("ivBoard"));
    const std::optional<QRectF> boardFrame = lv::nibFrame(board, QStringLiteral("frame"), name);
    const std::optional<QRectF> areaFrame =
        lv::nibFrame(lv::nibPart(nib, QStringLiteral("gzqyView")), QStringLiteral("frame"), name);
    // If the size or either frame is missing, no view is made, even when the other parts are
    // present.
    if (!size || !boardFrame || !areaFrame)
        return nullptr;
    auto view = std::make_unique<MGZQYBoardView>();
    view->resize(size->toSize());
    view->ivBoard->setGeometry(boardFrame->toRect());
    view->gzqyView->setGeometry(areaFrame->toRect());
    view->ivBoard->setImage(lv::nibPicture(board, QStringLiteral("image")));
    // awakeFromNib records the integer geometry just set and applies the outline; the lines below
    // then overwrite those records with the exact layout values.
    view->awakeFromNib();
    // The frames as written, not as rounded to whole pixels.
    view->m_laidOutSize = *size;
    view->ori_ivBoard_frame = *boardFrame;
    view->ori_gzqyView_frame = *areaFrame;
    return view;
}

void MGZQYBoardView::awakeFromNib()
{
    m_laidOutSize = size();
    ori_ivBoard_frame = ivBoard->geometry();
    ori_gzqyView_frame = gzqyView->geometry();
    gzqyView->setBorderWidth(kOutlineWidth);
    gzqyView->setBorderColor(lv::bundleColor(QStringLiteral("HighlightColor"), kFallbackOutline));
}

QSizeF MGZQYBoardView::getTransformContentSize()
{
    const double w = m_laidOutSize.width();
    const double h = m_laidOutSize.height();
    // The negated comparisons also reject NaN, and a zero height is stopped here before it can
    // divide in w / h.
    if (!(w > 0) || !(h > 0)) {
        qCWarning(lvShell) << "the work-area picture" << objectName() << "is laid out" << w << "by" << h
                           << "and has no proportions to fit";
        mTransform = QTransform();
        return {};
    }
    // For example, with a 350 x 100 layout the ratio is 3.5, and a fitted size of 560 x 160 gives
    // a scale of 1.6 on both axes.
    const QSizeF fitted = lv::proportionalFit(w / h, QSizeF(kMaxContentWidth, kMaxContentHeight));
    // The x and y factors are computed separately, so any rounding in the fitted size can make
    // them differ slightly.
    mTransform = QTransform::fromScale(fitted.width() / w, fitted.height() / h);
    return fitted;
}

void MGZQYBoardView::setupTransformFrame()
{
    // toRect rounds to whole pixels, but the recorded frames stay exact, so repeated calls do not
    // build up rounding.
    ivBoard->setGeometry(mapped(mTransform, ori_ivBoard_frame).toRect());
    gzqyView->setGeometry(mapped(mTransform, ori_gzqyView_frame).toRect());
}

QRectF MGZQYBoardView::mapped(const QTransform& transform, const QRectF& frame)
{
    // The origin moves as a point; the size is turned by the linear part alone, without the translation.
    const QPointF origin = transform.map(frame.topLeft());
    // For a pure scale, m21 and m12 are zero and the size is just (m11·w, m22·h). For example, a
    // 100 x 50 frame at 1.6 becomes 160 x 80.
    const QSizeF size(transform.m11() * frame.width() + transform.m21() * frame.height(),
                      transform.m12() * frame.width() + transform.m22() * frame.height());
    return {origin, size};
}
