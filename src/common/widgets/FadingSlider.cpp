/*
 * Paints a disabled slider by drawing its enabled look through a painter set to kDisabledOpacity.
 * An enabled slider is painted by QSlider as usual.
 */
#include "common/widgets/FadingSlider.h"

#include "common/widgets/ColorContrast.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

namespace lv {

FadingSlider::FadingSlider(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent) {}

void FadingSlider::paintEvent(QPaintEvent* event)
{
    if (isEnabled()) {
        QSlider::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setOpacity(kDisabledOpacity);
    QStyleOptionSlider option;
    initStyleOption(&option);
    // Faded once, here: the style would fade the fill's colour on its own as well.
    option.state |= QStyle::State_Enabled;
    // Takes the active colours as well, so the disabled palette does not change the look a second
    // way.
    option.palette.setCurrentColorGroup(QPalette::Active);
    // Draws the groove and handle every time, and tick marks only when the slider has them.
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    if (tickPosition() != QSlider::NoTicks)
        option.subControls |= QStyle::SC_SliderTickmarks;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
}

} // namespace lv
