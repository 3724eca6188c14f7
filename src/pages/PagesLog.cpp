/*
 * Declares the pages' log category, enabled from info level upward.
 */
#include "pages/PagesLog.h"

Q_LOGGING_CATEGORY(lvPages, "lorvan.pages", QtInfoMsg)
