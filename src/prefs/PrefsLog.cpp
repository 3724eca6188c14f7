/*
 * Defines the settings' log category, which shows info lines and above by default.
 */
#include "prefs/PrefsLog.h"

Q_LOGGING_CATEGORY(lvPrefs, "lorvan.prefs", QtInfoMsg)
