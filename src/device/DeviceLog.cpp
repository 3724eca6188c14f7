/*
 * Defines the "lorvan.device" category, with info lines and above on by default.
 */
#include "device/DeviceLog.h"

Q_LOGGING_CATEGORY(lvDevice, "lorvan.device", QtInfoMsg)
