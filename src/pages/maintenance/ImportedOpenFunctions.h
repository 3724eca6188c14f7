#pragma once

#include <QStringList>

class MPrefHandler;

namespace lv {

// The open functions of an imported document take their targets from trusted places only: one whose
// target is neither an installed application nor a web address (OpenTarget) is cleared to the open
// function without a target, which opens nothing until the user chooses an application. Returns the
// keys cleared as the pages name them in the interface language ("K2", "Upper button", with the
// application of a profile other than the default in brackets), in document order.
QStringList clearUntrustedOpenFunctions(MPrefHandler& document);

} // namespace lv
