#pragma once

#include <QLoggingCategory>

// The settings' log lines: the settings store, its files and the models read from them.
// Debug lines are off unless turned on: QT_LOGGING_RULES="lorvan.prefs.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lvPrefs)
