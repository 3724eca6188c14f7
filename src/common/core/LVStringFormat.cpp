/*
 * Scans the format one character at a time. Plain text is copied, "%%" becomes "%", and each
 * recognised placeholder is replaced by the next argument.
 */
#include "common/core/LVStringFormat.h"

#include <array>

namespace {

// Longest first, so "%lld" is not read as "%ld" followed by a "d".
constexpr std::array<QStringView, 7> kPlaceholders{u"%llu", u"%lld", u"%lu", u"%ld", u"%@", u"%d", u"%u"};

} // namespace

QString LVStringWithFormat(const QString& format, const QStringList& args)
{
    QString text;
    text.reserve(format.size());
    // The counter keeps rising past the last argument, so every later placeholder is replaced by
    // nothing.
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size();) {
        if (format[i] != u'%') {
            text += format[i++];
            continue;
        }
        const QStringView rest = QStringView(format).mid(i);
        if (rest.startsWith(u"%%")) {
            text += u'%';
            i += 2;
            continue;
        }
        bool filled = false;
        // The first match in the table wins. For example, "%d of %@%%" with "3" and "5" gives "3
        // of 5%".
        for (const QStringView placeholder : kPlaceholders) {
            if (rest.startsWith(placeholder)) {
                if (next < args.size())
                    text += args[next];
                ++next;
                i += placeholder.size();
                filled = true;
                break;
            }
        }
        // For "%x" the "%" is copied here and the "x" on the next pass.
        if (!filled)
            text += format[i++];
    }
    return text;
}
