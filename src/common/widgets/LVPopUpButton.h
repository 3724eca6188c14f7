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

    // Pull-down form: the first item is the title item, not a choice. It is always the one shown and is left
    // out of the open menu; activated() reports a choice by its index counted with the title item (the first
    // choice is 1), and the title item is shown again before anyone hears of it.
    bool pullsDown() const { return m_pullsDown; }
    void setPullsDown(bool pullsDown);
    // The title item's text; setting it makes the title item when the pull-down has no item.
    QString title() const;
    void setTitle(const QString& title);

    // The open list is drawn in the button's colours: its background and text colour where it has its own look,
    // else its palette's fields (base, text), and the row under the pointer in the palette's highlight. It follows
    // every change of them, a skin change among them.
    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // A choice is made in the open list only: the wheel over the closed button scrolls what holds it, and the
    // keys that would step to a neighbouring choice open the list instead.
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshListLook();

    lv::LayerLook m_look;
    QColor m_textColor;
    bool m_pullsDown = false;
    bool m_listOpened = false;
};
