/*
 * The default hooks do nothing, so pages override only what they use.
 */
#include "shell/MContentTabVC.h"

void MContentTabVC::refreshCurDevice() {}

void MContentTabVC::refreshWhenScreensChanged() {}
