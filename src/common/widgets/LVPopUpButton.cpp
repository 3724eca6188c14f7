#include "common/widgets/LVPopUpButton.h"

#include <QEvent>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionComboBox>
#include <QWheelEvent>

namespace {

constexpr int kPadding = 8;
constexpr int kArrowWidth = 8;

// The keys with which a closed combo box steps to another entry or searches for one by its first letters.
bool choosesWhileClosed(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        break;
    }
    const QString text = event.text();
    return !text.isEmpty() && text.at(0).isPrint() && !text.at(0).isSpace();
}

} // namespace

LVPopUpButton::LVPopUpButton(QWidget* parent) : QComboBox(parent)
{
    // Connected first, so the title is back before the owner's handler runs.
    connect(this, &QComboBox::activated, this, [this] {
        if (m_pullsDown)
            setCurrentIndex(0);
    });
    // A turn of the wheel that passes over the button on its way down the page leaves the focus where it was.
    setFocusPolicy(Qt::StrongFocus);
}

void LVPopUpButton::wheelEvent(QWheelEvent* event)
{
    // Qt's combo box would step to the next entry and report it as chosen: over a pull-down that is its first
    // choice, saved at once. Left unhandled, the turn goes on to the widget that holds the button.
    event->ignore();
}

void LVPopUpButton::keyPressEvent(QKeyEvent* event)
{
    if (choosesWhileClosed(*event)) {
        showPopup();
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void LVPopUpButton::setPullsDown(bool pullsDown)
{
    m_pullsDown = pullsDown;
    if (m_pullsDown && count() > 0)
        setCurrentIndex(0);
}

QString LVPopUpButton::title() const { return count() > 0 ? itemText(0) : QString(); }

void LVPopUpButton::setTitle(const QString& title)
{
    if (count() == 0)
        addItem(title);
    else
        setItemText(0, title);
    setCurrentIndex(0);
}

void LVPopUpButton::showPopup()
{
    // Items added since the last opening are shown; the title item never is.
    if (auto* list = qobject_cast<QListView*>(view())) {
        for (int row = 0; row < count(); ++row)
            list->setRowHidden(row, m_pullsDown && row == 0);
    }
    // The platform gives the list's window the desktop's menu colours at each palette change of the button; the
    // button's own colours go back on before it shows.
    m_listOpened = true;
    refreshListLook();
    QComboBox::showPopup();
}

void LVPopUpButton::changeEvent(QEvent* event)
{
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        refreshListLook();
}

void LVPopUpButton::refreshListLook()
{
    // A list never opened is made with its look when it first opens.
    if (!m_listOpened)
        return;
    const QColor background =
        m_look.backgroundColor.isValid() ? m_look.backgroundColor : palette().color(QPalette::Base);
    const QColor text = m_textColor.isValid() ? m_textColor : palette().color(QPalette::Text);
    QAbstractItemView* list = view();
    QPalette look = list->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
            look.setColor(group, role, background);
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            look.setColor(group, role, text);
        look.setColor(group, QPalette::Highlight, palette().color(group, QPalette::Highlight));
        look.setColor(group, QPalette::HighlightedText, palette().color(group, QPalette::HighlightedText));
    }
    list->setPalette(look);
    if (QWidget* window = list->parentWidget())
        window->setPalette(look);
}

void LVPopUpButton::setBackgroundColor(const QColor& color)
{
    m_look.backgroundColor = color;
    refreshListLook();
    update();
}

void LVPopUpButton::setCornerRadius(double radius)
{
    m_look.cornerRadius = radius;
    update();
}

void LVPopUpButton::setBorderColor(const QColor& color)
{
    m_look.borderColor = color;
    update();
}

void LVPopUpButton::setBorderWidth(double width)
{
    m_look.borderWidth = width;
    update();
}

void LVPopUpButton::setTextColor(const QColor& color)
{
    m_textColor = color;
    refreshListLook();
    update();
}

void LVPopUpButton::paintEvent(QPaintEvent* event)
{
    // Without a look of its own it is the platform's pull-down.
    if (!m_look.backgroundColor.isValid() && !m_look.borderColor.isValid()) {
        QComboBox::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_look.paint(painter, rect());
    const QColor text = m_textColor.isValid()
                          ? m_textColor
                          : palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    const QRect textArea = rect().adjusted(kPadding, 0, -(2 * kPadding + kArrowWidth), 0);
    painter.setPen(text);
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(currentText(), Qt::ElideRight, textArea.width()));
    // A downward chevron at the right edge.
    const QPointF centre(width() - kPadding - kArrowWidth / 2.0, height() / 2.0);
    QPainterPath chevron;
    chevron.moveTo(centre + QPointF(-kArrowWidth / 2.0, -kArrowWidth / 4.0));
    chevron.lineTo(centre + QPointF(0, kArrowWidth / 4.0));
    chevron.lineTo(centre + QPointF(kArrowWidth / 2.0, -kArrowWidth / 4.0));
    painter.setPen(QPen(text, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(chevron);
}
