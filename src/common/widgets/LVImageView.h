#pragma once

#include "common/widgets/Picture.h"

#include <QColor>
#include <QWidget>

// A picture on its own background colour, scaled proportionally into the view and centred, or stretched
// over the whole view.
class LVImageView : public QWidget {
    Q_OBJECT
public:
    enum class Scaling { ProportionallyDown, ProportionallyUpOrDown, AxesIndependently };

    explicit LVImageView(QWidget* parent = nullptr);

    const QColor& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    const lv::Picture& image() const { return m_image; }
    virtual void setImage(const lv::Picture& image);
    void setImageScaling(Scaling scaling);
    void setImageOpacity(double opacity);

    QSize sizeHint() const override;

protected:
    void showImage(const lv::Picture& image);
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_backgroundColor;
    lv::Picture m_image;
    Scaling m_scaling = Scaling::ProportionallyDown;
    double m_opacity = 1.0;
};
