#pragma once

#include "common/core/Result.h"
#include "common/core/Value.h"
#include "platform/KeptAside.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace lv {

// The user's settings files: dictionaries as XML property lists. A regular file that was read and holds
// no readable dictionary (or is far larger than any settings file) is kept aside as
// "<file>.corrupt-<UTC time>", so that defaults can take its place without losing what the user had;
// the newest few copies of each file are kept. Anything at the path that is not a regular file (a
// folder, a pipe) is never read, moved or removed. A file that cannot be read at all (no permission, an
// I/O error, no descriptor left) is left where it is and is not saved over until it has been read again,
// is gone or another file took its place: the defaults used meanwhile live in memory only. A file the
// user made read-only is not saved over either; changes to it live in memory for the run.
class SettingsFile {
public:
    static constexpr const char* kCorruptSuffix = platform::KeptAside::kCorruptSuffix;
    static constexpr int kMaxKeptAside = platform::KeptAside::kMaxCopies;

    // None when the file is missing, is not a regular file, cannot be read or had to be kept aside.
    static std::optional<Dictionary> read(const QString& path);
    // Writes aside and renames over the old file, keeping its mode, making the folder when missing. A
    // failed write, or one refused over a file that could not be read or is read-only, is logged,
    // returned, and leaves the old file as it was.
    static Result<void> write(const QString& path, const Dictionary& dictionary);
    // The kept-aside copies of a file, oldest first.
    static QStringList keptAsideCopies(const QString& path);
};

} // namespace lv
