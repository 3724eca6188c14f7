/*
 * Defines the lvLinux logging category, with info and more severe messages on by default.
 */
#include "linux/LinuxLog.h"

Q_LOGGING_CATEGORY(lvLinux, "lorvan.linux", QtInfoMsg)
