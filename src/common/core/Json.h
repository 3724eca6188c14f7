#pragma once

#include "common/core/Result.h"
#include "common/core/Value.h"

#include <QByteArray>

namespace lv {

// JSON documents as value trees: numbers with a fraction or exponent become reals, others integers.
class Json {
public:
    static Result<Value> read(const QByteArray& bytes);
};

} // namespace lv
