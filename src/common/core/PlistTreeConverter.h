#pragma once

#include "common/core/Result.h"
#include "common/core/Value.h"

#include <plist/plist.h>

#include <optional>

namespace lv {

// libplist's tree as a value tree. libplist keeps every integer as unsigned 64 bits: the bits are
// taken back as signed, so -1 read from a file stays -1. Dates become reals (seconds since the
// reference date), UIDs integers, data byte arrays.
class PlistTreeConverter {
public:
    static Result<Value> convert(plist_t root, int maxDepth);

private:
    explicit PlistTreeConverter(int maxDepth) : m_maxDepth(maxDepth) {}

    std::optional<Value> convertNode(plist_t node, int depth);
    std::optional<Value> convertArray(plist_t node, int depth);
    std::optional<Value> convertDictionary(plist_t node, int depth);
    std::nullopt_t fail(const QString& message);

    int m_maxDepth;
    QString m_error;
};

} // namespace lv
