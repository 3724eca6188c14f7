#include "platform/linux/DesktopPointerEventSink.h"

#include <QCursor>
#include <QDebug>
#include <QGuiApplication>
#include <QStyleHints>

namespace lv::platform {

bool DesktopPointerEventSink::post(const SyntheticEvent& event)
{
    qDebug() << "event not posted (no virtual input devices yet): type" << event.type << "at" << event.position;
    return true;
}

// On X11 with Qt's device-independent pixels at scale 1 the cursor position is in root-window pixels.
QPointF DesktopPointerEventSink::pointerLocationInRoot() const { return QCursor::pos(); }

Duration DesktopPointerEventSink::doubleClickInterval() const
{
    return std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

} // namespace lv::platform
