#pragma once

#include <QPointer>
#include <QWidget>

namespace lv {

// A small light panel with an arrow that floats above a widget (below it when there is no room
// above). It never takes focus or the mouse, so the pointer stays over the widget it belongs to and
// the user's application keeps the keyboard. It closes only when told to.
class FloatingPopover : public QWidget {
    Q_OBJECT
public:
    explicit FloatingPopover(QWidget* content, QWidget* owner);

    QWidget* contentWidget() const { return m_content; }
    void showRelativeTo(QWidget* anchor);
    // True when the arrow points down at the anchor below the panel.
    bool isAbove() const { return m_above; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_content;
    bool m_above = true;
};

} // namespace lv
