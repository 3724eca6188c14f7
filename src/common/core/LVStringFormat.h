#pragma once

#include <QString>
#include <QStringList>

// Fills a format of the strings tables: each "%@", "%d", "%ld", "%lld", "%u", "%lu" or "%llu" takes the next
// text of `args` in order (nothing once they run out) and "%%" is a "%". Anything else stays as written, so a
// translation with a stray "%" shows it instead of reading memory that is not there.
QString LVStringWithFormat(const QString& format, const QStringList& args);
