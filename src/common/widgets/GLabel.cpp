/*
 * Lays out a single QLabel child inside the widget and slides it left on a timer when the text is
 * too wide. resizeLayout measures the text on every change of text, font or size. It sets
 * m_canScroll and places the child either full width with the chosen alignment, or at the text's
 * own width from the left edge. The hover tracker's entered and exited signals start and stop the
 * marquee. marqueeFrame reschedules itself on the main queue until stopMarquee clears
 * m_marqueeRunning and cancels the pending timer.
 */
#include "common/widgets/GLabel.h"

#include "common/widgets/HoverTracker.h"
#include "common/widgets/TextSize.h"
#include "platform/Clock.h"
#include "platform/Services.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

using lv::platform::Services;

namespace {

// One pass of the marquee: the text slides left by its own width.
constexpr lv::platform::Duration kMarqueePeriod = lv::platform::seconds(5.0);
// Delay between marquee steps, so one 5 s pass takes about 312 steps.
constexpr lv::platform::Duration kMarqueeFrame = std::chrono::milliseconds(16);

} // namespace

GLabel::GLabel(QWidget* parent)
    : QWidget(parent), m_tf(new QLabel(this)), m_hover(new lv::HoverTracker(this, lv::HoverTracker::Drags::Ignored))
{
    m_tf->setObjectName(QStringLiteral("tf"));
    m_tf->setTextInteractionFlags(Qt::NoTextInteraction);
    // Presses and releases over the text reach GLabel itself, so its mouseReleaseEvent can report
    // the click.
    m_tf->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_tf->setMargin(0);
    // The text colour is the window-text colour wherever the label sits; inside a list or a text area
    // Qt would otherwise draw with those views' own text colour.
    m_tf->setForegroundRole(QPalette::WindowText);
    // Hover starts the marquee only when the text overflows and scrolling is on; m_canScroll comes
    // from the latest resizeLayout.
    connect(m_hover, &lv::HoverTracker::entered, this, [this] {
        if (m_canScroll && m_isScrollText)
            startMarquee();
    });
    connect(m_hover, &lv::HoverTracker::exited, this, [this] { stopMarquee(); });
}

// Cancels any pending marquee frame; the queued callback also checks its QPointer, which Qt nulls
// once the label is destroyed.
GLabel::~GLabel() { m_marqueeTimer.cancel(); }

QString GLabel::stringValue() const { return m_tf->text(); }

void GLabel::setStringValue(const QString& text)
{
    m_tf->setText(text);
    resizeLayout();
}

void GLabel::setFont(const QFont& font)
{
    m_tf->setFont(font);
    resizeLayout();
}

void GLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    // While the text overflows, resizeLayout forces left alignment, so the stored alignment takes
    // effect only in a later layout where the text fits.
    if (!m_canScroll)
        m_tf->setAlignment(alignment | Qt::AlignVCenter);
}

void GLabel::setTextColor(const QColor& color)
{
    m_textColor = color;
    // The colour goes into the child's WindowText role, the role the constructor set as its
    // foreground.
    QPalette palette = m_tf->palette();
    palette.setColor(QPalette::WindowText, color);
    m_tf->setPalette(palette);
}

void GLabel::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void GLabel::setIsScrollText(bool scroll)
{
    m_isScrollText = scroll;
    // Turning scrolling on does not start the marquee by itself; it starts on the next hover
    // entry.
    if (!scroll)
        stopMarquee();
}

void GLabel::resizeEvent(QResizeEvent*) { resizeLayout(); }

void GLabel::resizeLayout()
{
    const QSize text = lv::sizeAttributesWithString(m_tf->text(), m_tf->font());
    // An empty text keeps the layout it had.
    if (text.width() == 0)
        return;
    // Centres the text vertically: a height of 30 with a text height of 16 gives top = 7.
    const int top = (height() - text.height()) / 2;
    // Equal widths count as overflowing: a width of 100 with a text width of 100 sets m_canScroll,
    // so the text is laid out from the left.
    m_canScroll = width() <= text.width();
    if (m_canScroll) {
        m_tf->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // The child is exactly as wide as the text, and marqueeFrame uses that width as the slide
        // distance.
        m_tf->setGeometry(0, top, text.width(), text.height());
    } else {
        m_tf->setAlignment(m_alignment | Qt::AlignVCenter);
        m_tf->setGeometry(0, top, width(), text.height());
    }
    // A running marquee starts again over the new distance, or stops when the text now fits.
    if (m_marqueeRunning) {
        stopMarquee();
        if (m_canScroll && m_isScrollText)
            startMarquee();
    }
}

void GLabel::startMarquee()
{
    m_marqueeRunning = true;
    // The start time anchors the phase, and the first frame is drawn at once rather than after one
    // delay.
    m_marqueeStart = Services::clock().now();
    marqueeFrame();
}

void GLabel::stopMarquee()
{
    if (!m_marqueeRunning)
        return;
    m_marqueeRunning = false;
    m_marqueeTimer.cancel();
    m_tf->move(0, m_tf->y());
}

void GLabel::marqueeFrame()
{
    if (!m_marqueeRunning)
        return;
    // Elapsed time modulo the period restarts each pass: 7.5 s gives 2.5 s, a progress of 0.5, so
    // a 200 px text sits at x = -100.
    const auto elapsed = (Services::clock().now() - m_marqueeStart) % kMarqueePeriod;
    const double progress = double(elapsed.count()) / double(kMarqueePeriod.count());
    m_tf->move(-int(progress * m_tf->width()), m_tf->y());
    // The callback holds a QPointer, so a frame that fires after the label is destroyed does
    // nothing.
    const QPointer<GLabel> self(this);
    m_marqueeTimer = Services::scheduler().mainQueue().asyncAfter(kMarqueeFrame, [self] {
        if (self)
            self->marqueeFrame();
    });
}

void GLabel::paintEvent(QPaintEvent*)
{
    // Without a valid background colour GLabel paints nothing itself, and the parent's background
    // shows through.
    if (!m_backgroundColor.isValid())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), m_backgroundColor);
}

void GLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs the left button released inside the label and a didClick handler set; a
    // release dragged outside is ignored.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && didClick)
        didClick(this);
}
