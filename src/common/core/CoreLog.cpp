/*
 * Defines the core log category, shown from info level upwards.
 */
#include "common/core/CoreLog.h"

Q_LOGGING_CATEGORY(lvCore, "lorvan.core", QtInfoMsg)
