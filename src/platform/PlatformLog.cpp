/*
 * Defines the platform log category, enabled by default from info messages upward.
 */
#include "platform/PlatformLog.h"

Q_LOGGING_CATEGORY(lvPlatform, "lorvan.platform", QtInfoMsg)
