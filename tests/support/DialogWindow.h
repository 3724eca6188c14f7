#pragma once

#include <QWidget>

namespace lv::test {

// The window a dialog (an alert or a panel) opens over: the window of the widget it was given, none when it was given
// no widget.
template <class Question>
QWidget* dialogWindow(const Question& question)
{
    auto* widget = qobject_cast<QWidget*>(question.window);
    return widget ? widget->window() : nullptr;
}

} // namespace lv::test
