#pragma once

#include <QLoggingCategory>

// The application shell's log lines.
// Debug lines are off unless turned on: QT_LOGGING_RULES="lorvan.shell.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lvShell)
