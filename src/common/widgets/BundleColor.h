#pragma once

#include <QColor>
#include <QString>

namespace lv {

// The main bundle's named colour of that name; `fallback`, with a log line, when the bundle has none.
QColor bundleColor(const QString& name, const QColor& fallback);

} // namespace lv
