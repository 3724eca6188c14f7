#pragma once

#include "common/core/Result.h"
#include "common/core/Value.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace lv {

// The user's settings files: dictionaries as XML property lists. A regular file that holds no
// readable dictionary is kept aside as "<file>.corrupt-<UTC time>", so that defaults can take its
// place without losing what the user had; the newest few copies of each file are kept. Anything at the
// path that is not a regular file (a folder, a pipe) is never read, moved or removed.
class SettingsFile {
public:
    static constexpr const char* kCorruptSuffix = ".corrupt-";
    static constexpr int kMaxKeptAside = 5;

    // None when the file is missing, is not a regular file or had to be kept aside.
    static std::optional<Dictionary> read(const QString& path);
    // Writes aside and renames over the old file, making the folder when missing. A failed write is
    // logged, returned, and leaves the old file as it was.
    static Result<void> write(const QString& path, const Dictionary& dictionary);
    // The kept-aside copies of a file, oldest first.
    static QStringList keptAsideCopies(const QString& path);
};

} // namespace lv
