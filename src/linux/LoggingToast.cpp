/*
 * Writes each toast's text to the lvLinux info log, unquoted, after the word "toast:".
 */
#include "linux/LoggingToast.h"

#include "linux/LinuxLog.h"

#include <QDebug>

namespace lv::platform {

void LoggingToast::showToast(const QString& text) { qCInfo(lvLinux).noquote() << "toast:" << text; }

} // namespace lv::platform
