#pragma once

#include <QLoggingCategory>

// The simulated tablet's log lines.
// Debug lines are off unless turned on: QT_LOGGING_RULES="lorvan.simulator.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lvSimulator)
