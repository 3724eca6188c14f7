#pragma once

#include <QLoggingCategory>

// The input engine's log lines: pen mapping and posting events.
// Debug lines are off unless turned on: QT_LOGGING_RULES="lorvan.engine.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lvEngine)
