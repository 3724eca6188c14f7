/*
 * Defines the shell's log category; info lines and above show by default.
 */
#include "shell/ShellLog.h"

Q_LOGGING_CATEGORY(lvShell, "lorvan.shell", QtInfoMsg)
