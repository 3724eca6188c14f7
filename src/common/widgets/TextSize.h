#pragma once

#include <QFont>
#include <QSize>
#include <QString>

namespace lv {

// The size of `text` on one line in `font`, each side rounded up to the next whole point; 0 x 0 for no text.
QSize sizeAttributesWithString(const QString& text, const QFont& font);

} // namespace lv
