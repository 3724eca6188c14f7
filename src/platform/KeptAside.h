#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace lv::platform {

// A damaged file of the user's is never overwritten with defaults before it is kept aside, renamed to
// "<file>.corrupt-<UTC time>", so what the user had can still be recovered by hand; the newest few copies
// of each file stay. Only names of exactly the form keep() gives are copies: a file of the user's that
// merely starts alike is neither counted nor removed. Only regular files are ever moved or removed, never
// a folder or what a link names.
class KeptAside {
public:
    static constexpr const char* kCorruptSuffix = ".corrupt-";
    static constexpr int kMaxCopies = 5;

    // Renames the regular file at `path` aside, saying why in the log, and removes the oldest copies
    // beyond the limit. False, with a log line saying why, when it could not be moved. `now` (UTC)
    // names the copy; copies kept within one millisecond still sort in the order they were kept.
    static bool keep(const QString& path, const QString& reason,
                     const QDateTime& now = QDateTime::currentDateTimeUtc());
    // The copies kept aside of a file, named as keep() names them, oldest first.
    static QStringList copies(const QString& path);
};

} // namespace lv::platform
