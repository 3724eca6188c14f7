/*
 * Switches the shown picture and background between the normal and highlighted sets on hover and
 * on state, then paints whichever pair is current. The setters only store; showNormal and
 * showHighlighted copy the stored values into the shown fields, so a change appears at the next
 * switch.
 */
#include "common/widgets/MHighlightedImageBtn.h"

#include "common/widgets/HoverTracker.h"

#include <QPainter>

MHighlightedImageBtn::MHighlightedImageBtn(QWidget* parent)
    : QAbstractButton(parent), m_hover(new lv::HoverTracker(this, lv::HoverTracker::Drags::Followed))
{
    connect(m_hover, &lv::HoverTracker::entered, this, [this] {
        // On hover a missing highlighted picture keeps the current one, whereas showHighlighted
        // copies even a null picture.
        if (!m_highlightedImage.isNull())
            m_shownImage = m_highlightedImage;
        m_shownBackground = m_highlightedColor;
        update();
    });
    connect(m_hover, &lv::HoverTracker::exited, this, [this] {
        // Leaving keeps the highlight while the state is On or Mixed.
        if (m_state == State::Off)
            showNormal();
    });
}

void MHighlightedImageBtn::setState(State state)
{
    m_state = state;
    if (state == State::Off)
        showNormal();
    else if (state == State::On)
        showHighlighted();
}

void MHighlightedImageBtn::showHighlighted()
{
    m_shownImage = m_highlightedImage;
    m_shownBackground = m_highlightedColor;
    update();
}

void MHighlightedImageBtn::showNormal()
{
    m_shownImage = m_normalImage;
    m_shownBackground = m_backgroundColor;
    update();
}

QSize MHighlightedImageBtn::sizeHint() const
{
    // Sized by the normal picture, else the highlighted one, else 24 by 24.
    const lv::Picture& image = m_normalImage.isNull() ? m_highlightedImage : m_normalImage;
    return image.isNull() ? QSize(24, 24) : image.size().toSize();
}

void MHighlightedImageBtn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_shownBackground.isValid())
        painter.fillRect(rect(), m_shownBackground);
    m_shownImage.paint(painter, m_shownImage.fittedRect(rect(), true));
}
