#pragma once

#include <QLoggingCategory>

// The Linux backends' log lines: hidraw and udev, uinput, displays, desktop entries, D-Bus, HTTP.
// Debug lines are off unless turned on: QT_LOGGING_RULES="lorvan.linux.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lvLinux)
