/*
 * Holds a picture, a background colour, a scaling mode and an opacity, and each setter asks for a
 * repaint. paintEvent fills the background and then draws the picture into a rectangle chosen by
 * the scaling mode.
 */
#include "common/widgets/LVImageView.h"

#include <QPainter>

LVImageView::LVImageView(QWidget* parent) : QWidget(parent) {}

void LVImageView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void LVImageView::setImage(const lv::Picture& image) { showImage(image); }

void LVImageView::showImage(const lv::Picture& image)
{
    m_image = image;
    // The size hint follows the picture's size, so the layout is told that it may have changed.
    updateGeometry();
    update();
}

void LVImageView::setImageScaling(Scaling scaling)
{
    m_scaling = scaling;
    update();
}

void LVImageView::setImageOpacity(double opacity)
{
    m_opacity = opacity;
    update();
}

// Without a picture the hint falls back to 16 by 16.
QSize LVImageView::sizeHint() const { return m_image.isNull() ? QSize(16, 16) : m_image.size().toSize(); }

void LVImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_backgroundColor.isValid())
        painter.fillRect(rect(), m_backgroundColor);
    // Stretching takes the whole rect; otherwise ProportionallyDown passes false and
    // ProportionallyUpOrDown passes true to fittedRect.
    const QRectF target = m_scaling == Scaling::AxesIndependently
                            ? QRectF(rect())
                            : m_image.fittedRect(rect(), m_scaling == Scaling::ProportionallyUpOrDown);
    m_image.paint(painter, target, m_opacity);
}
