#pragma once

#include <QLoggingCategory>

// The application's own log lines: start-up and the simulation it attaches.
// Debug lines are off unless turned on: QT_LOGGING_RULES="lorvan.app.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lvApp)
