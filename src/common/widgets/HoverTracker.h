#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace lv {

// Tells whether the pointer is over a widget the way the other platform's tracking areas did: only
// while the widget's window is the active one, and, for `Drags::Followed`, also while a drag that
// started on another widget passes over it. Qt sends no enter or leave during a drag (the pressed
// widget holds the mouse), so moves with a button held are watched application-wide and turned into
// entered and exited here.
class HoverTracker : public QObject {
    Q_OBJECT
public:
    enum class Drags { Ignored, Followed };

    HoverTracker(QWidget* widget, Drags drags);
    ~HoverTracker() override;

    bool isInside() const { return m_inside; }

signals:
    void entered();
    void exited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class DragHoverWatcher;
    void setInside(bool inside);
    bool windowIsActive() const;

    QPointer<QWidget> m_widget;
    const Drags m_drags;
    bool m_inside = false;
};

} // namespace lv
