/*
 * Defines the "lorvan.device.messages" category; only info lines and above are on by default, so
 * its debug lines stay off.
 */
#include "device/DeviceMessageLog.h"

Q_LOGGING_CATEGORY(lvDeviceMessages, "lorvan.device.messages", QtInfoMsg)
