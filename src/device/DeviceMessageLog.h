#pragma once

#include <QLoggingCategory>

// The device link's message log: every request sent, every report received, arrivals, removals.
// Its lines are debug lines, off unless turned on (QT_LOGGING_RULES="lorvan.device.messages.debug=true"),
// since a tablet sends hundreds of reports a second.
Q_DECLARE_LOGGING_CATEGORY(lvDeviceMessages)
