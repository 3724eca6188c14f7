#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace lv::platform {

// Who shows a top-level window: its process and its class hints.
struct WindowOwner {
    // 0 when the window does not say.
    qint64 pid = 0;
    // The two parts of WM_CLASS: the instance name and the class name.
    QString instanceName;
    QString className;
};

// The desktop's top-level windows as the window manager publishes them.
class WindowList {
public:
    virtual ~WindowList() = default;
    // The owner of the window that has the focus; none when no window has it or the window manager
    // does not say.
    virtual std::optional<WindowOwner> activeWindow() const = 0;
    // Asks the window manager to bring the process's topmost window to the front.
    virtual bool activateWindowOf(qint64 pid) = 0;
};

} // namespace lv::platform
