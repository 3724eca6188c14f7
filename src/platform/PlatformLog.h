#pragma once

#include <QLoggingCategory>

// The platform layer's log lines: the services' interfaces, the fakes and what they share.
// Debug lines are off unless turned on: QT_LOGGING_RULES="lorvan.platform.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lvPlatform)
