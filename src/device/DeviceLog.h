#pragma once

#include <QLoggingCategory>

// The device link's log lines: matching, connecting, requests, reports and answers.
// Debug lines are off unless turned on: QT_LOGGING_RULES="lorvan.device.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lvDevice)
