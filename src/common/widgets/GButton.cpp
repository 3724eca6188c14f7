/*
 * Runs the button's looks and its press-and-hold. Each state change goes through setF_State to
 * refreshButton, which applies only the parts the state's model has, so any missing part keeps the
 * previous look. A left press clicks at once and, when buttonLongPress is set, schedules
 * startLongPress after 0.5 s on the scheduler's main queue; from then on each tick reschedules
 * itself every longPressInterval. stopLongPress ends the hold on release, hide, disable, window
 * deactivation and destruction, and hover signals from the HoverTracker switch between the normal
 * and highlighted looks.
 */
#include "common/widgets/GButton.h"

#include "common/widgets/HoverTracker.h"
#include "common/widgets/LayerLook.h"
#include "platform/Services.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

using lv::platform::Services;

namespace {

constexpr double kLongPressDelay = 0.5;
constexpr int kPadding = 8;
constexpr int kImageSpacing = 4;

} // namespace

GButton::GButton(QWidget* parent)
    : QAbstractButton(parent), m_hover(new lv::HoverTracker(this, lv::HoverTracker::Drags::Ignored))
{
    connect(m_hover, &lv::HoverTracker::entered, this, [this] { mouseEntered(); });
    connect(m_hover, &lv::HoverTracker::exited, this, [this] { mouseExited(); });
}

GButton::~GButton() { stopLongPress(); }

void GButton::setNormalModel(const std::optional<GButtonModel>& model)
{
    // Only the first model triggers a refresh; a replaced model shows at the next state change.
    const bool hadNone = !m_normalModel;
    m_normalModel = model;
    if (hadNone)
        refreshButton();
}

void GButton::setF_State(GButtonState state)
{
    m_state = state;
    refreshButton();
}

void GButton::setNormalImage(const lv::Picture& image)
{
    if (!m_normalModel)
        m_normalModel = GButtonModel{};
    m_normalModel->image = image;
}

void GButton::setSelectImage(const lv::Picture& image)
{
    if (!m_selectedModel)
        m_selectedModel = GButtonModel{};
    m_selectedModel->image = image;
}

void GButton::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void GButton::setCornerRadius(double radius)
{
    m_cornerRadius = radius;
    update();
}

void GButton::setImage(const lv::Picture& image)
{
    m_image = image;
    updateGeometry();
    update();
}

void GButton::refreshButton()
{
    switch (m_state) {
    case GButtonState::Normal:
        switchState(m_normalModel);
        break;
    case GButtonState::Selected:
        switchState(m_selectedModel);
        break;
    case GButtonState::Highlighted:
        switchState(m_highlightedModel);
        break;
    case GButtonState::LongPress:
        switchState(m_longPressModel);
        break;
    }
}

void GButton::switchState(const std::optional<GButtonModel>& model)
{
    // A state without a model leaves the whole look as it was; a LongPress without a model, for
    // example, keeps the previous look.
    if (!model)
        return;
    if (model->title)
        setText(*model->title);
    if (model->titleColor.isValid())
        m_titleColor = model->titleColor;
    if (!model->image.isNull())
        m_image = model->image;
    if (model->backgroundColor.isValid())
        m_backgroundColor = model->backgroundColor;
    if (model->titleFontName) {
        // Sizes are in points of the other platform, which are Qt's device-independent pixels.
        QFont font(*model->titleFontName);
        if (model->titleFontSize > 0)
            font.setPixelSize(qRound(model->titleFontSize));
        setFont(font);
    }
    updateGeometry();
    update();
}

void GButton::didClick()
{
    if (!isEnabled())
        return;
    // Toggles the state before the callback, so buttonDidClick sees the new state.
    if (isAutoSelect)
        setF_State(m_state == GButtonState::Selected ? GButtonState::Normal : GButtonState::Selected);
    if (buttonDidClick)
        buttonDidClick(this);
}

void GButton::mouseEntered()
{
    // A selected button keeps its look under the pointer; without a highlighted model, hover
    // changes nothing and no callback fires.
    if (m_state == GButtonState::Selected || !m_highlightedModel)
        return;
    setF_State(GButtonState::Highlighted);
    if (buttonHightlightedBlock)
        buttonHightlightedBlock(this, true);
}

void GButton::mouseExited()
{
    if (m_state == GButtonState::Selected || !m_highlightedModel)
        return;
    setF_State(GButtonState::Normal);
    if (buttonHightlightedBlock)
        buttonHightlightedBlock(this, false);
}

void GButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The click fires on mouse-down; the base class's press tracking does not run.
    const QPointer<GButton> self(this);
    didClick();
    // A press while a hold is already pending starts no second timer.
    if (!self || !buttonLongPress || m_longPressFlag)
        return;
    m_longPressFlag = true;
    // The filter on the whole application swallows left-button drags until stopLongPress removes
    // it.
    qApp->installEventFilter(this);
    // The lambda holds a QPointer, so a timer that fires after the button is destroyed does
    // nothing.
    m_longPressDelay = Services::scheduler().mainQueue().asyncAfter(lv::platform::seconds(kLongPressDelay), [self] {
        if (self)
            self->startLongPress();
    });
}

void GButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click clicks again but starts no long press.
    if (event->button() == Qt::LeftButton)
        didClick();
}

void GButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        stopLongPress();
}

void GButton::startLongPress()
{
    // A release before the delay ended has cleared the flag, so a late timer does nothing.
    if (!m_longPressFlag)
        return;
    // Records that the long-press look is up, so stopLongPress knows to return to Normal.
    m_longPressRepeating = true;
    setF_State(GButtonState::LongPress);
    longPressTick();
}

void GButton::longPressTick()
{
    if (!m_longPressFlag)
        return;
    const QPointer<GButton> self(this);
    if (buttonLongPress)
        buttonLongPress(this);
    if (!self || !m_longPressFlag)
        return;
    m_longPressTimer = Services::scheduler().mainQueue().asyncAfter(lv::platform::seconds(longPressInterval), [self] {
        if (self)
            self->longPressTick();
    });
}

void GButton::stopLongPress()
{
    // Returns early when nothing is held, so repeated calls from release, hide, disable,
    // deactivation and the destructor do nothing.
    if (!m_longPressFlag && !m_longPressRepeating)
        return;
    m_longPressFlag = false;
    // Cancels both timers because the hold may end during the first delay or during the repeats.
    m_longPressDelay.cancel();
    m_longPressTimer.cancel();
    qApp->removeEventFilter(this);
    if (m_longPressRepeating) {
        m_longPressRepeating = false;
        setF_State(GButtonState::Normal);
    }
}

void GButton::hideEvent(QHideEvent* event)
{
    stopLongPress();
    QAbstractButton::hideEvent(event);
}

void GButton::changeEvent(QEvent* event)
{
    // Only a change to disabled ends the hold.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        stopLongPress();
    QAbstractButton::changeEvent(event);
}

bool GButton::event(QEvent* event)
{
    // Children hear of their window's activation through these, not through ActivationChange.
    if (event->type() == QEvent::WindowDeactivate)
        stopLongPress();
    return QAbstractButton::event(event);
}

bool GButton::eventFilter(QObject* watched, QEvent* event)
{
    // Installed on the application only while held: drags go nowhere until the button is released.
    if (m_longPressFlag && event->type() == QEvent::MouseMove
        && (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton))
        return true;
    return QAbstractButton::eventFilter(watched, event);
}

QSize GButton::sizeHint() const
{
    const QSize textSize = text().isEmpty() ? QSize() : fontMetrics().size(Qt::TextSingleLine, text());
    const QSize imageSize = m_image.size().toSize();
    // Adds spacing only when both text and image are present: a 16 wide image and 40 wide text
    // give 16 + 4 + 40 + 16 = 76.
    const int spacing = textSize.isEmpty() || imageSize.isEmpty() ? 0 : kImageSpacing;
    return {imageSize.width() + spacing + textSize.width() + 2 * kPadding,
            std::max(imageSize.height(), textSize.height()) + kPadding};
}

void GButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF bounds = rect();
    if (!isEnabled())
        painter.setOpacity(0.45);
    lv::LayerLook{m_backgroundColor, {}, 0, m_cornerRadius}.paint(painter, bounds);
    lv::LayerLook{{}, {}, 0, m_cornerRadius}.clip(painter, bounds);
    if (text().isEmpty()) {
        m_image.paint(painter, m_image.fittedRect(bounds, false));
        return;
    }
    QRectF textArea = bounds.adjusted(kPadding / 2.0, 0, -kPadding / 2.0, 0);
    if (!m_image.isNull()) {
        // Scales the image to fit the bounds while keeping its aspect ratio, and never enlarges it
        // past its own size.
        const QSizeF size = m_image.size().scaled(bounds.size(), Qt::KeepAspectRatio).boundedTo(m_image.size());
        const double textWidth = fontMetrics().horizontalAdvance(text());
        // Centres the image, the spacing and the text as one group, but never starts left of the
        // padded text area; the text then begins 4 past the image.
        const double left =
            std::max(textArea.left(), bounds.center().x() - (size.width() + kImageSpacing + textWidth) / 2);
        const QRectF imageArea(left, (bounds.height() - size.height()) / 2, size.width(), size.height());
        m_image.paint(painter, imageArea);
        textArea.setLeft(imageArea.right() + kImageSpacing);
        painter.setPen(m_titleColor);
        painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, int(textArea.width())));
        return;
    }
    painter.setPen(m_titleColor);
    painter.drawText(textArea, Qt::AlignCenter,
                     fontMetrics().elidedText(text(), Qt::ElideRight, int(textArea.width())));
}
