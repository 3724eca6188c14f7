/*
 * Defines the engine's log category, showing info and above by default.
 */
#include "engine/EngineLog.h"

Q_LOGGING_CATEGORY(lvEngine, "lorvan.engine", QtInfoMsg)
