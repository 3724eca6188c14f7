#pragma once

#include "common/core/Result.h"
#include "common/core/Value.h"

#include <QString>

#include <optional>

namespace lv {

// The user's settings files: dictionaries as XML property lists. A file that exists but holds no
// readable dictionary is kept aside as "<file>.corrupt" (replacing an older one), so that defaults
// can take its place without losing what the user had.
class SettingsFile {
public:
    static constexpr const char* kCorruptSuffix = ".corrupt";

    // None when the file is missing or had to be kept aside.
    static std::optional<Dictionary> read(const QString& path);
    // Writes aside and renames over the old file, making the folder when missing. A failed write is
    // logged and leaves the old file as it was.
    static Result<void> write(const QString& path, const Dictionary& dictionary);
};

} // namespace lv
