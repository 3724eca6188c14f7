/*
 * Holds a LayerLook whose setters each schedule a repaint, and paints it over the widget's whole
 * rectangle.
 */
#include "common/widgets/LayerView.h"

#include <QPainter>

namespace lv {

// Transparent rather than invalid, so backgroundColor() reports a real colour, while paint still
// fills nothing because its alpha is zero.
LayerView::LayerView(QWidget* parent) : QWidget(parent) { m_look.backgroundColor = Qt::transparent; }

void LayerView::setBackgroundColor(const QColor& color)
{
    m_look.backgroundColor = color;
    update();
}

void LayerView::setBorderColor(const QColor& color)
{
    m_look.borderColor = color;
    update();
}

void LayerView::setBorderWidth(double width)
{
    m_look.borderWidth = width;
    update();
}

void LayerView::setCornerRadius(double radius)
{
    m_look.cornerRadius = radius;
    update();
}

void LayerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_look.paint(painter, rect());
}

} // namespace lv
