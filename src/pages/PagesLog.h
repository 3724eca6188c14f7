#pragma once

#include <QLoggingCategory>

// The pages' log lines, for every page group.
// Debug lines are off unless turned on: QT_LOGGING_RULES="lorvan.pages.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lvPages)
