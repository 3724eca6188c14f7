#pragma once

#include <QLoggingCategory>

// The widget toolkit's log lines. Debug lines are off unless turned on: QT_LOGGING_RULES="lorvan.ui.debug=true".
// Defined in WidgetsLog.cpp: Q_LOGGING_CATEGORY(lvUi, "lorvan.ui", QtInfoMsg).
Q_DECLARE_LOGGING_CATEGORY(lvUi)
