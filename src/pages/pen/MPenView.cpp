/*
 * Lays out a pen picture with up to three function rows beside it, one for each of the upper
 * button, lower button and tip. The constructor makes all three rows hidden. withNib or
 * setButtonFrame give each button's frame on the picture, setupUIWithPrefModel sizes the picture
 * and loads each requested row's choice list, and refreshKjjModel fills in the current titles from
 * the profile. layOutRows sets each row level with its button, and paintEvent draws a dot and a
 * leader line from the button to the row. A pull-down choice is passed through popItemChanged
 * together with the profile and the chosen list entry.
 */
#include "pages/pen/MPenView.h"

#include "common/widgets/ColorHex.h"
#include "common/widgets/LVImageView.h"
#include "common/widgets/LVLanguageTextField.h"
#include "common/widgets/LVPopUpButton.h"
#include "common/widgets/Picture.h"
#include "pages/PagesLog.h"
#include "pages/keys/KJJChoiceList.h"
#include "pages/keys/NTabletKJJViewItem.h"
#include "prefs/FunctionType.h"
#include "prefs/MPenKJJModel.h"
#include "prefs/MPrefKJJKeyModel.h"
#include "shell/MPenKJJVCModel.h"
#include "shell/MThemeManager.h"
#include "shell/NibData.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The picture's left edge in the view; pictureFrame and the leader lines both start from it.
constexpr double kPictureLeft = 32;
// From the picture's right edge to the rows.
constexpr int kLeaderLength = 56;
// Space between a button's right edge and its dot, and between the line's end and the row.
constexpr int kLeaderGap = 6;
// Width of the pull-down part of a row; a whole row is caption width + kCaptionGap + kPopWidth.
constexpr int kPopWidth = 220;
constexpr int kCaptionGap = 8;

struct RowNames {
    const char* view;
    const char* popBtn;
    const char* caption;
    const char* captionKey;
};

// Indexed by KeyType value (0, 1, 2), so the order must match the enum; captionKey is passed to
// setLanguageString as the caption's language key.
constexpr std::array<RowNames, 3> kRowNames{{
    {"upKeyView", "upPopBtn", "upkeyLab", "笔上键"},
    {"downKeyView", "downPopBtn", "downKeyLab", "笔下键"},
    {"nibKeyView", "nibPopBtn", "nibKeyLab", "笔尖"},
}};

// A button that opens an application is titled with the application's name alone: the row is narrow, and the
// name says what the button does.
QString functionTitle(const MPrefKJJKeyModel& function)
{
    // Only an Open function with a non-empty appPath shows its raw name, and a missing name gives
    // an empty title; every other function gets its localized title.
    if (function.mType == lv::FunctionType::Open && function.appPath && !function.appPath->isEmpty())
        return function.mName.value_or(QString());
    return lv::localizedTitle(function.mName);
}

// NaN or infinity gives 0, a negative side gives 0, and a side of 1500 becomes kMaxImageSide
// (1000).
double imageSide(double side) { return std::isfinite(side) ? std::clamp(side, 0.0, MPenView::kMaxImageSide) : 0.0; }

} // namespace

// Returns the address of the profile's slot, so a caller can read it or replace it; any key type
// outside 0 to 2 gives nullptr.
std::shared_ptr<MPrefKJJKeyModel>* penKeySlot(MPenKJJModel& profile, std::int64_t keyType)
{
    switch (keyType) {
    case MPenView::kUpKey:
        return &profile.upKey;
    case MPenView::kDownKey:
        return &profile.downKey;
    case MPenView::kNibKey:
        return &profile.nibKey;
    default:
        return nullptr;
    }
}

MPenView::MPenView(QWidget* parent) : LVView(parent), m_ivPen(new LVImageView(this))
{
    setObjectName(QStringLiteral("MPenView"));
    m_ivPen->setObjectName(QStringLiteral("ivPen"));
    m_ivPen->setImageScaling(LVImageView::Scaling::ProportionallyUpOrDown);
    // Every row exists from the start but stays hidden until setupPop shows it.
    for (const KeyType type : kKeyTypes) {
        const RowNames& names = kRowNames[std::size_t(type)];
        auto* row = new NTabletKJJViewItem(this);
        row->setObjectName(QString::fromLatin1(names.view));
        row->mPopBtn().setObjectName(QString::fromLatin1(names.popBtn));
        row->lbKeyNum().setObjectName(QString::fromLatin1(names.caption));
        row->lbKeyNum().setLanguageString(QString::fromUtf8(names.captionKey));
        // The row's own reference and its index argument are ignored; only the key type and the
        // chosen index reach popClick.
        row->itemChanged = [this, type](NTabletKJJViewItem&, std::int64_t, std::int64_t choice) {
            popClick(type, choice);
        };
        row->hide();
        m_rows[std::size_t(type)].view = row;
    }
}

// A row whose outlet is absent is skipped and keeps no frame; an outlet that is present but that
// nibFrame cannot read makes the whole result nullptr.
std::unique_ptr<MPenView> MPenView::withNib(const lv::Dictionary& nib, const QString& name)
{
    auto view = std::make_unique<MPenView>();
    for (const KeyType type : kKeyTypes) {
        const QString outlet = QString::fromLatin1(kRowNames[std::size_t(type)].view);
        if (!nib.contains(outlet))
            continue;
        const std::optional<QRectF> frame = lv::nibFrame(nib, outlet, name);
        if (!frame)
            return nullptr;
        view->setButtonFrame(type, *frame);
    }
    return view;
}

void MPenView::setButtonFrame(KeyType type, const QRectF& frame)
{
    m_rows[std::size_t(type)].button = frame;
    layOutRows();
}

void MPenView::setupUIWithPrefModel(std::shared_ptr<MPenKJJVCModel> shape)
{
    m_vcModel = std::move(shape);
    if (!m_vcModel)
        return;
    // The picture's fixed size comes from the shape, passed through imageSide.
    m_ivPen->setFixedSize(QSizeF(imageSide(m_vcModel->penImgWidth), imageSide(m_vcModel->penImgHeight)).toSize());
    m_ivPen->setImage(lv::Picture::named(m_vcModel->penImgName));
    setupPop(kUpKey, m_vcModel->needUpPop, m_vcModel->upKeyPopPref);
    setupPop(kDownKey, m_vcModel->needDownPop, m_vcModel->downKeyPopPref);
    setupPop(kNibKey, m_vcModel->needNibPop, m_vcModel->nibKeyPopPref);
    layOutRows();
}

void MPenView::setupPop(KeyType type, bool need, const QString& choiceListName)
{
    Row& row = m_rows[std::size_t(type)];
    // Warns only when the shape asks for the row but no frame was given; a row that is not
    // requested hides without a log line.
    if (need && !row.button) {
        qCWarning(lvPages) << "the pen view of" << m_vcModel->penName << "has no place for the row"
                           << kRowNames[std::size_t(type)].view << ": it stays hidden";
    }
    if (!need || !row.button) {
        row.view->hide();
        return;
    }
    // The list is read again on every call, and the titles keep list order, so a pull-down index
    // is also an index into row.choices in popClick.
    row.choices = lv::loadChoiceList<MPrefKJJKeyModel>(choiceListName);
    row.view->setupItemIndex(type, QString(), lv::choiceTitles(row.choices));
    row.view->show();
}

void MPenView::refreshKjjModel(std::shared_ptr<MPenKJJModel> profile)
{
    m_kjjModel = std::move(profile);
    for (const KeyType type : kKeyTypes) {
        // An absent profile, or an empty slot, gives an empty title.
        const std::shared_ptr<MPrefKJJKeyModel>* function = m_kjjModel ? penKeySlot(*m_kjjModel, type) : nullptr;
        m_rows[std::size_t(type)].view->setupCurTitle(function && *function ? functionTitle(**function) : QString());
    }
}

void MPenView::popClick(KeyType type, std::int64_t choice)
{
    const KeyList& choices = m_rows[std::size_t(type)].choices;
    // Does nothing without a profile, a loaded list or a callback, and for an index that is
    // negative or at least the list size.
    if (!m_kjjModel || !choices || choice < 0 || std::uint64_t(choice) >= choices->size() || !popItemChanged)
        return;
    popItemChanged(m_kjjModel, (*choices)[std::size_t(choice)], type);
}

void MPenView::refreshTheme(const MThemeManager& theme)
{
    for (const Row& row : m_rows)
        row.view->refreshTheme(theme);
    // A colour that cannot be parsed keeps the previous line colour; until one parses, paintEvent
    // draws no lines.
    if (const std::optional<QColor> text = colorWithRGBHex(theme.functionTextColor)) {
        m_lineColor = *text;
        m_lineColor.setAlphaF(0.45F);
    }
    update();
}

QRectF MPenView::pictureFrame() const
{
    const QSizeF size = m_ivPen->size();
    // Centred from top to bottom, but the top never goes above 0 when the picture is taller than
    // the view.
    return {QPointF(kPictureLeft, std::max(0.0, (height() - size.height()) / 2)), size};
}

void MPenView::layOutRows()
{
    const QRectF picture = pictureFrame();
    m_ivPen->move(picture.topLeft().toPoint());
    int captionWidth = 0;
    // Every caption takes the widest caption's width, so the pull-downs line up in one column.
    for (const Row& row : m_rows)
        captionWidth = std::max(captionWidth, row.view->lbKeyNum().sizeHint().width());
    const int left = int(picture.right()) + kLeaderLength;
    for (const Row& row : m_rows) {
        row.view->lbKeyNum().setFixedWidth(captionWidth);
        // A row without a frame still gets the shared caption width, but no position.
        if (!row.button)
            continue;
        // Example: a picture top of 20 and a button centre y of 100 give a middle of 120; the
        // row's top is 120 minus half the row height, clamped so the row stays inside the view.
        const double middle = picture.top() + row.button->center().y();
        const int top = std::clamp(int(std::lround(middle - NTabletKJJViewItem::kHeight / 2.0)), 0,
                                   std::max(0, height() - NTabletKJJViewItem::kHeight));
        row.view->setGeometry(left, top, captionWidth + kCaptionGap + kPopWidth, NTabletKJJViewItem::kHeight);
    }
    update();
}

// The picture's vertical centring depends on the height, so every resize lays the rows out again.
void MPenView::resizeEvent(QResizeEvent* event)
{
    LVView::resizeEvent(event);
    layOutRows();
}

void MPenView::paintEvent(QPaintEvent* event)
{
    LVView::paintEvent(event);
    if (!m_lineColor.isValid())
        return;
    const QRectF picture = pictureFrame();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_lineColor, 1));
    painter.setBrush(m_lineColor);
    for (const Row& row : m_rows) {
        // Rows without a frame, and rows setupPop has hidden, get no line.
        if (!row.button || row.view->isHidden())
            continue;
        // The line stays level with the button's centre, so only the x position is taken from
        // `to`.
        const QPointF from(picture.left() + row.button->right() + kLeaderGap, picture.top() + row.button->center().y());
        const QPointF to(row.view->x() - kLeaderGap, row.view->geometry().center().y() + 0.5);
        painter.drawEllipse(from, 2.5, 2.5);
        painter.drawLine(from, QPointF(to.x(), from.y()));
    }
}
