/*
 * Defines the simulator log category, showing info and more severe lines by default.
 */
#include "simulator/SimulatorLog.h"

Q_LOGGING_CATEGORY(lvSimulator, "lorvan.simulator", QtInfoMsg)
