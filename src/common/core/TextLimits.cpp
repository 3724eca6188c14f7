#include "common/core/TextLimits.h"

namespace lv {
namespace {

const QChar kEllipsis(0x2026);

// The first `length` characters, one fewer where the cut would split a surrogate pair.
QString startOf(const QString& text, qsizetype length)
{
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

} // namespace

QString forLog(const QString& value)
{
    if (value.size() <= TextLimits::kMaxLoggedValue)
        return value;
    return startOf(value, TextLimits::kMaxLoggedValue) + kEllipsis
         + QStringLiteral(" (%1 characters)").arg(value.size());
}

QString shownName(const QString& name)
{
    if (name.size() <= TextLimits::kMaxShownName)
        return name;
    return startOf(name, TextLimits::kMaxShownName) + kEllipsis;
}

} // namespace lv
