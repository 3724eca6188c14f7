#pragma once

#include <QLoggingCategory>

// The core library's log lines: the bundle, property lists, notifications.
// Debug lines are off unless turned on: QT_LOGGING_RULES="lorvan.core.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lvCore)
