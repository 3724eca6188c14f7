#pragma once

#include "common/core/Value.h"

#include <QString>

namespace lv {

// The root dictionary of a per-model layout resource of the bundle (plist/<name>.plist), keyed by model code;
// empty, with a log line, when the file is missing or its root is no dictionary.
Dictionary readLayoutResource(const QString& name);

// The entry of `modelName` in such a root when it is a dictionary; none otherwise.
const Dictionary* layoutEntry(const Dictionary& root, const QString& modelName);

} // namespace lv
