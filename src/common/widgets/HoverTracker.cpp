#include "common/widgets/HoverTracker.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace lv {

// Watches every mouse move with a button held and tells the trackers that follow drags whether the
// pointer is over their widget. One for the application, made with the first such tracker.
class DragHoverWatcher : public QObject {
public:
    static DragHoverWatcher& instance()
    {
        static auto* const watcher = new DragHoverWatcher;
        return *watcher;
    }

    void add(HoverTracker* tracker)
    {
        if (m_trackers.empty())
            qApp->installEventFilter(this);
        m_trackers.push_back(tracker);
    }

    void remove(HoverTracker* tracker)
    {
        std::erase(m_trackers, tracker);
        if (m_trackers.empty())
            qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseMove)
            return false;
        const auto* move = static_cast<QMouseEvent*>(event);
        if (move->buttons() == Qt::NoButton)
            return false;
        passOver(move->globalPosition().toPoint());
        return false;
    }

private:
    void passOver(const QPoint& global)
    {
        const QWidget* const hit = QApplication::widgetAt(global);
        // A tracker may go away while another one's entered or exited runs: walk a copy.
        const std::vector<HoverTracker*> trackers = m_trackers;
        for (HoverTracker* tracker : trackers) {
            if (std::find(m_trackers.begin(), m_trackers.end(), tracker) == m_trackers.end())
                continue;
            const QWidget* widget = tracker->m_widget;
            const bool over = widget && hit && (hit == widget || widget->isAncestorOf(hit));
            tracker->setInside(over && tracker->windowIsActive());
        }
    }

    std::vector<HoverTracker*> m_trackers;
};

HoverTracker::HoverTracker(QWidget* widget, Drags drags) : QObject(widget), m_widget(widget), m_drags(drags)
{
    widget->installEventFilter(this);
    if (m_drags == Drags::Followed)
        DragHoverWatcher::instance().add(this);
}

HoverTracker::~HoverTracker()
{
    if (m_drags == Drags::Followed)
        DragHoverWatcher::instance().remove(this);
}

bool HoverTracker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_widget)
        return false;
    switch (event->type()) {
    case QEvent::Enter:
        if (windowIsActive())
            setInside(true);
        break;
    case QEvent::Leave:
    case QEvent::Hide:
        setInside(false);
        break;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        // Leaving the active window ends the hover; coming back under the pointer starts it again.
        setInside(windowIsActive() && m_widget->underMouse());
        break;
    default:
        break;
    }
    return false;
}

void HoverTracker::setInside(bool inside)
{
    if (inside == m_inside)
        return;
    m_inside = inside;
    if (inside)
        emit entered();
    else
        emit exited();
}

bool HoverTracker::windowIsActive() const { return m_widget && m_widget->isActiveWindow(); }

} // namespace lv
