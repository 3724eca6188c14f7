#pragma once

#include <QLoggingCategory>

// The settings window's controls and pages.
Q_DECLARE_LOGGING_CATEGORY(lcUi)
