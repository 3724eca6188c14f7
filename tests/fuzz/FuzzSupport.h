#pragma once

#include "common/core/Value.h"

#include <QByteArray>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

// The tree as the XML writer stores it: reals that are not finite become 0.
inline lv::Value withFiniteReals(const lv::Value& value)
{
    switch (value.kind()) {
    case lv::Value::Kind::Real:
        return std::isfinite(value.toReal()) ? value : lv::Value(0.0);
    case lv::Value::Kind::Array: {
        lv::Array array;
        for (const lv::Value& element : value.toArray())
            array.push_back(withFiniteReals(element));
        return lv::Value(std::move(array));
    }
    case lv::Value::Kind::Dictionary: {
        lv::Dictionary dictionary;
        for (const auto& [key, member] : value.toDictionary())
            dictionary.emplace(key, withFiniteReals(member));
        return lv::Value(std::move(dictionary));
    }
    default:
        return value;
    }
}

// Stops the run so libFuzzer keeps the input; `detail` is printed after the reason when given.
[[noreturn]] inline void fail(const char* what, const QByteArray& detail = {})
{
    std::fprintf(stderr, "%s\n", what);
    if (!detail.isEmpty())
        std::fprintf(stderr, "--- detail ---\n%s\n", detail.constData());
    std::abort();
}

} // namespace fuzz
