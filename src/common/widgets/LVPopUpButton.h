#pragma once

#include "common/core/LVNotification.h"
#include "common/widgets/LayerLook.h"

#include <QComboBox>

// A pull-down that draws its own background, border and round corners; the pages' choice lists.
class LVPopUpButton : public QComboBox, public LVObserver {
    Q_OBJECT
public:
    explicit LVPopUpButton(QWidget* parent = nullptr);

    QColor backgroundColor() const { return m_look.backgroundColor; }
    void setBackgroundColor(const QColor& color);
    double cornerRadius() const { return m_look.cornerRadius; }
    void setCornerRadius(double radius);
    QColor borderColor() const { return m_look.borderColor; }
    void setBorderColor(const QColor& color);
    double borderWidth() const { return m_look.borderWidth; }
    void setBorderWidth(double width);
    // The colour of the chosen entry's text; invalid draws the palette's.
    void setTextColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    lv::LayerLook m_look;
    QColor m_textColor;
};
