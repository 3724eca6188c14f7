/*
 * Defines the "lorvan.ui" category, with info lines and above on by default.
 */
#include "common/widgets/WidgetsLog.h"

Q_LOGGING_CATEGORY(lvUi, "lorvan.ui", QtInfoMsg)
