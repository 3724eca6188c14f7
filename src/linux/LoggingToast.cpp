#include "linux/LoggingToast.h"

#include <QDebug>

namespace lv::platform {

void LoggingToast::showToast(const QString& text) { qInfo().noquote() << "toast:" << text; }

} // namespace lv::platform
