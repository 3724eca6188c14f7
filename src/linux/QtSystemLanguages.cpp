/*
 * Returns the system locale's interface languages, in Qt's order of preference.
 */
#include "linux/QtSystemLanguages.h"

#include <QLocale>

namespace lv::platform {

QStringList QtSystemLanguages::preferredLanguages() const { return QLocale::system().uiLanguages(); }

} // namespace lv::platform
