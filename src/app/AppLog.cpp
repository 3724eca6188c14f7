/*
 * Defines the lorvan.app category; info and above show by default.
 */
#include "app/AppLog.h"

Q_LOGGING_CATEGORY(lvApp, "lorvan.app", QtInfoMsg)
