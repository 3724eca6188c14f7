#include "common/widgets/LVButton.h"

#include "common/widgets/ColorContrast.h"
#include "common/widgets/HoverTracker.h"
#include "common/widgets/LayerLook.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

constexpr int kPushPadding = 12;
constexpr int kIndicatorSpacing = 6;
constexpr int kMinimumPushHeight = 28;
// A disabled title on its own faded face reads a little better than it must: the face is drawn with the painter's
// opacity, which rounds differently from the colour worked out for it here.
constexpr double kDisabledTitleContrast = lv::kReadableContrast + 0.2;

} // namespace

LVButton::LVButton(Kind kind, QWidget* parent)
    : QAbstractButton(parent), m_kind(kind), m_hover(new lv::HoverTracker(this, lv::HoverTracker::Drags::Followed))
{
    setCheckable(kind != Kind::Push);
    setAutoExclusive(kind == Kind::Radio);
    m_text = text();
    connect(m_hover, &lv::HoverTracker::entered, this, [this] { setHovered(true); });
    connect(m_hover, &lv::HoverTracker::exited, this, [this] { setHovered(false); });
}

void LVButton::setTitle(const QString& title) { setMText(title); }

void LVButton::setMText(const QString& text)
{
    m_text = text;
    refreshText();
}

void LVButton::setMTextColor(const QColor& color)
{
    m_textColor = color;
    refreshText();
}

void LVButton::setMHightlightText(const QString& text)
{
    m_highlightText = text;
    refreshText();
}

void LVButton::setMHightlightTextColor(const QColor& color)
{
    m_highlightTextColor = color;
    refreshText();
}

void LVButton::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    refreshBackgroundColor();
}

void LVButton::setHightlightBgColor(const QColor& color)
{
    m_highlightBackgroundColor = color;
    refreshBackgroundColor();
}

void LVButton::setCornerRadius(double radius)
{
    m_cornerRadius = radius;
    update();
}

void LVButton::setNeedHightlight(bool need)
{
    m_needHighlight = need;
    refreshBackgroundColor();
    refreshText();
}

void LVButton::setHovered(bool hovered)
{
    m_hovered = hovered;
    refreshBackgroundColor();
    refreshText();
}

void LVButton::refreshBackgroundColor()
{
    m_shownBackgroundColor =
        showsHoverLook() && m_highlightBackgroundColor.isValid() ? m_highlightBackgroundColor : m_backgroundColor;
    update();
}

void LVButton::refreshText()
{
    // The base class's setter: a subclass's title setter would resolve keys, and this text is final.
    if (showsHoverLook()) {
        QAbstractButton::setText(m_highlightText.isEmpty() ? m_text : m_highlightText);
        m_shownTextColor = m_highlightTextColor.isValid() ? m_highlightTextColor : m_textColor;
    } else {
        QAbstractButton::setText(m_text);
        m_shownTextColor = m_textColor;
    }
    updateGeometry();
    update();
}

QColor LVButton::titleColor() const
{
    if (!m_shownTextColor.isValid()) {
        const QPalette::ColorRole role =
            m_kind == Kind::Radio || m_kind == Kind::CheckBox ? QPalette::WindowText : QPalette::ButtonText;
        return palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, role);
    }
    if (isEnabled())
        return m_shownTextColor;
    if (!m_shownBackgroundColor.isValid())
        return palette().color(QPalette::Disabled, QPalette::ButtonText);
    // Its own face faded over the page (the palette's window): of its title colour and the page's text colour, the
    // one that stands out on that face, taken towards black or white where even that does not read, then faded as far
    // as it still reads. The page's disabled text colour is made for the page's colours, not for this face.
    const QColor face = lv::composited(lv::faded(m_shownBackgroundColor), palette().color(QPalette::Window));
    QColor title =
        lv::mostContrasting({m_shownTextColor, palette().color(QPalette::Active, QPalette::ButtonText)}, face);
    title = lv::readableColor(title, lv::mostContrasting({Qt::black, Qt::white}, face), {face}, kDisabledTitleContrast);
    return lv::readableColor(lv::composited(lv::faded(title), face), title, {face}, kDisabledTitleContrast);
}

int LVButton::indicatorWidth() const
{
    switch (m_kind) {
    case Kind::Radio:
        return style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, this);
    case Kind::CheckBox:
        return style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    case Kind::Push:
    case Kind::Toggle:
        break;
    }
    return 0;
}

QSize LVButton::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    const int textWidth = metrics.horizontalAdvance(text());
    if (m_kind == Kind::Radio || m_kind == Kind::CheckBox)
        return {indicatorWidth() + kIndicatorSpacing + textWidth + 2, std::max(metrics.height(), indicatorWidth()) + 4};
    const int iconWidth = icon().isNull() ? 0 : iconSize().width() + kIndicatorSpacing;
    return {textWidth + iconWidth + 2 * kPushPadding, std::max(metrics.height() + 10, kMinimumPushHeight)};
}

QSize LVButton::minimumSizeHint() const { return sizeHint(); }

void LVButton::paintIndicator(QPainter& painter, const QRect& area) const
{
    // Drawn in the title's colour rather than the desktop style's, so the mark reads the same on a dark and a light
    // page: an unchosen mark is an empty outline, a chosen one is filled.
    constexpr double kOutline = 1.5;
    const QColor colour = titleColor();
    QColor outline = colour;
    outline.setAlphaF(colour.alphaF() * (isChecked() ? 1.0F : 0.6F));
    const QRectF box = QRectF(area).adjusted(2, 2, -2, -2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown()) {
        QColor pressed = colour;
        pressed.setAlphaF(colour.alphaF() * 0.2F);
        painter.setPen(Qt::NoPen);
        painter.setBrush(pressed);
        if (m_kind == Kind::Radio)
            painter.drawEllipse(box);
        else
            painter.drawRoundedRect(box, 3, 3);
    }
    painter.setPen(QPen(outline, kOutline));
    painter.setBrush(Qt::NoBrush);
    if (m_kind == Kind::Radio) {
        painter.drawEllipse(box);
        if (isChecked()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            const double inset = box.width() * 0.27;
            painter.drawEllipse(box.adjusted(inset, inset, -inset, -inset));
        }
    } else {
        painter.drawRoundedRect(box, 3, 3);
        if (isChecked()) {
            painter.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            const QPointF mark[] = {box.topLeft() + QPointF(box.width() * 0.22, box.height() * 0.52),
                                    box.topLeft() + QPointF(box.width() * 0.43, box.height() * 0.72),
                                    box.topLeft() + QPointF(box.width() * 0.78, box.height() * 0.30)};
            painter.drawPolyline(mark, 3);
        }
    }
    painter.restore();
}

void LVButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRect bounds = rect();
    const bool pressedIn = isDown() || (m_kind == Kind::Toggle && isChecked());
    // A disabled button shows its own colours faded, as the platform's buttons fade theirs; its title is drawn in the
    // disabled text colour, which is faded already and stays readable.
    if (!isEnabled())
        painter.setOpacity(lv::kDisabledOpacity);

    if (m_shownBackgroundColor.isValid()) {
        const QColor background = pressedIn ? m_shownBackgroundColor.darker(115) : m_shownBackgroundColor;
        lv::LayerLook{background, {}, 0, m_cornerRadius}.paint(painter, bounds);
    } else if (m_kind == Kind::Push || m_kind == Kind::Toggle) {
        QStyleOptionButton option;
        option.initFrom(this);
        option.state |= pressedIn ? QStyle::State_Sunken | QStyle::State_On : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);
    }

    painter.setPen(titleColor());
    painter.setFont(font());
    const auto drawTitle = [this, &painter](const QRect& area, int flags) {
        painter.setOpacity(1.0);
        painter.drawText(area, flags, fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    };
    if (m_kind == Kind::Radio || m_kind == Kind::CheckBox) {
        const int side = indicatorWidth();
        painter.setOpacity(1.0);
        paintIndicator(painter, QRect(0, (bounds.height() - side) / 2, side, side));
        drawTitle(bounds.adjusted(side + kIndicatorSpacing, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter);
        return;
    }
    QRect textArea = bounds.adjusted(kPushPadding / 2, 0, -kPushPadding / 2, 0);
    if (!icon().isNull()) {
        const QSize size = iconSize();
        const int textWidth = text().isEmpty() ? 0 : fontMetrics().horizontalAdvance(text()) + kIndicatorSpacing;
        const int left = std::max(textArea.left(), bounds.center().x() - (size.width() + textWidth) / 2);
        const QRect iconArea(left, (bounds.height() - size.height()) / 2, size.width(), size.height());
        icon().paint(&painter, iconArea, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        textArea.setLeft(iconArea.right() + kIndicatorSpacing);
        if (!text().isEmpty())
            drawTitle(textArea, Qt::AlignLeft | Qt::AlignVCenter);
        return;
    }
    drawTitle(textArea, Qt::AlignCenter);
}
