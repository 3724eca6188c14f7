/*
 * Builds the tablet picture and its express-key and wheel buttons, either from a layout dictionary
 * or from code, and turns each click into a pick. The clicked button goes on, the button
 * previously picked goes off, and the page's keyAction hears kind, tag and state 1 in a later turn
 * of the main queue. Any malformed part of a layout makes the whole view fail rather than show a
 * partial tablet.
 */
#include "shell/MTabletBoardView.h"

#include "common/widgets/LVImageView.h"
#include "common/widgets/MHighlightedImageBtn.h"
#include "platform/Scheduler.h"
#include "platform/Services.h"
#include "shell/NibData.h"
#include "shell/ShellLog.h"

#include <QDebug>

namespace {

// A button of a layout: its number, frame and pictures; none when the number or the frame is missing.
MHighlightedImageBtn* buttonFromNib(const lv::Value& entry, const QString& nibName, MTabletBoardView& view, bool wheel)
{
    // An entry must be a dictionary with an integer tag; the tag is checked here but read only
    // after the frame has parsed.
    if (!entry.isDictionary() || !entry[QStringLiteral("tag")].isInteger()) {
        qCWarning(lvShell) << "a button of the layout" << nibName << "has no number";
        return nullptr;
    }
    const lv::Dictionary& button = entry.toDictionary();
    const std::optional<QRectF> frame = lv::nibFrame(button, QStringLiteral("frame"), nibName);
    if (!frame)
        return nullptr;
    const std::int64_t tag = entry[QStringLiteral("tag")].toInteger();
    // Layout buttons go through the same public adders as hand-built ones, so they get the same
    // click wiring and object names.
    MHighlightedImageBtn* made = wheel ? view.addWheelButton(tag, *frame) : view.addKeyButton(tag, *frame);
    made->setNormalImage(lv::nibPicture(button, QStringLiteral("image")));
    made->setHighlightedImage(lv::nibPicture(button, QStringLiteral("highlightedImage")));
    // Every button starts off; only a pick turns one on.
    made->setState(MHighlightedImageBtn::State::Off);
    return made;
}

} // namespace

MTabletBoardView::MTabletBoardView(QWidget* parent) : LVView(parent), m_boardImage(new LVImageView(this))
{
    m_boardImage->setObjectName(QStringLiteral("boardImage"));
    m_boardImage->setImageScaling(LVImageView::Scaling::ProportionallyUpOrDown);
    // The picture only shows; clicks beside the buttons reach the page, which unselects.
    m_boardImage->setAttribute(Qt::WA_TransparentForMouseEvents);
}

std::unique_ptr<MTabletBoardView> MTabletBoardView::withNib(const lv::Dictionary& nib, const QString& name)
{
    // Only the size is required; image, keys and wheel may be absent, but a keys value that is
    // present must be an array.
    const std::optional<QSizeF> size = lv::nibSize(nib, QStringLiteral("size"), name);
    if (!size)
        return nullptr;
    auto view = std::make_unique<MTabletBoardView>();
    view->resize(size->toSize());
    view->setBoardImage(lv::nibPicture(nib, QStringLiteral("image")));
    const auto keys = nib.find(QStringLiteral("keys"));
    if (keys != nib.end()) {
        if (!keys->second.isArray()) {
            qCWarning(lvShell) << "the keys of the layout" << name << "are no array";
            return nullptr;
        }
        for (const lv::Value& key : keys->second.toArray()) {
            // One bad key discards the whole view; buttons already added are its children and go
            // with it when the pointer is dropped.
            if (!buttonFromNib(key, name, *view, false))
                return nullptr;
        }
    }
    // The wheel is a single entry, not an array.
    const auto wheel = nib.find(QStringLiteral("wheel"));
    if (wheel != nib.end() && !buttonFromNib(wheel->second, name, *view, true))
        return nullptr;
    return view;
}

void MTabletBoardView::setBoardImage(const lv::Picture& image) { m_boardImage->setImage(image); }

MHighlightedImageBtn* MTabletBoardView::addKeyButton(std::int64_t tag, const QRectF& frame)
{
    MHighlightedImageBtn* button = addButton(tag, frame, QStringLiteral("keyButton%1").arg(tag));
    // The lambda captures the button so the handler knows which one was clicked; Qt drops the
    // connection when either object goes away.
    connect(button, &QAbstractButton::clicked, this, [this, button] { keyClick(button); });
    return button;
}

MHighlightedImageBtn* MTabletBoardView::addWheelButton(std::int64_t tag, const QRectF& frame)
{
    // Wheel buttons all share one object name, unlike key buttons, which carry their tag in
    // theirs.
    MHighlightedImageBtn* button = addButton(tag, frame, QStringLiteral("wheelButton"));
    connect(button, &QAbstractButton::clicked, this, [this, button] { wheelClick(button); });
    return button;
}

MHighlightedImageBtn* MTabletBoardView::addButton(std::int64_t tag, const QRectF& frame, const QString& objectName)
{
    auto* button = new MHighlightedImageBtn(this);
    button->setObjectName(objectName);
    button->mTag = tag;
    // The frame is in the view's own coordinates, turned into whole pixels.
    button->setGeometry(frame.toRect());
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void MTabletBoardView::keyClick(MHighlightedImageBtn* sender) { pick(sender, kKeyKind); }

void MTabletBoardView::wheelClick(MHighlightedImageBtn* sender) { pick(sender, kWheelKind); }

void MTabletBoardView::pick(MHighlightedImageBtn* sender, std::int64_t kind)
{
    if (!sender)
        return;
    // changeStateWhenBtnClick is public and can be called alone, moving only lastSelectBtn, so
    // oldBtn may name another button that must also go off here.
    if (oldBtn && oldBtn != sender)
        oldBtn->setState(MHighlightedImageBtn::State::Off);
    oldBtn = sender;
    changeStateWhenBtnClick(sender);
    // A pick always reports state 1.
    sendActionWithType(kind, sender->mTag, 1);
}

void MTabletBoardView::changeStateWhenBtnClick(MHighlightedImageBtn* btn)
{
    if (lastSelectBtn && lastSelectBtn != btn)
        lastSelectBtn->setState(MHighlightedImageBtn::State::Off);
    lastSelectBtn = btn;
    btn->setState(MHighlightedImageBtn::State::On);
}

void MTabletBoardView::sendActionWithType(std::int64_t type, std::int64_t mSubType, std::int64_t mState)
{
    // With no keyAction set, a pick only changes the buttons' states.
    if (!keyAction)
        return;
    // The closure as it is now: a page that replaces it before the turn comes still hears this pick.
    lv::platform::Services::scheduler().mainQueue().async(
        [self = QPointer<MTabletBoardView>(this), action = keyAction, type, mSubType, mState] {
            // A view destroyed before the turn comes reports nothing.
            if (self)
                action(type, mSubType, mState);
        });
}

void MTabletBoardView::resizeEvent(QResizeEvent* event)
{
    LVView::resizeEvent(event);
    m_boardImage->setGeometry(rect());
    // Lowering keeps the picture behind the buttons, which are its siblings in the same view.
    m_boardImage->lower();
}
