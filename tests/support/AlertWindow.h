#pragma once

#include "platform/Dialogs.h"

#include <QWidget>

namespace lv::test {

// The window an alert opens over: the window of the widget it was given, none when it was given no widget.
inline QWidget* alertWindow(const lv::platform::Dialogs::Alert& alert)
{
    auto* widget = qobject_cast<QWidget*>(alert.window);
    return widget ? widget->window() : nullptr;
}

} // namespace lv::test
