/*
 * Converts the scalar an LVObject holds into the kind a reader asks for, and unregisters an
 * observer when it is destroyed. Booleans, integers and reals convert among themselves. A string
 * converts only to a string.
 */
#include "common/core/LVNotification.h"

#include "common/core/LVDNC.h"
#include "common/core/LVNC.h"

#include <cmath>

std::optional<bool> LVObject::boolValue() const
{
    if (const bool* b = std::get_if<bool>(&m_scalar))
        return *b;
    if (const std::int64_t* i = std::get_if<std::int64_t>(&m_scalar))
        return *i != 0;
    if (const double* d = std::get_if<double>(&m_scalar))
        return *d != 0.0;
    // A string or an empty object has no boolean value; text is never parsed.
    return std::nullopt;
}

std::optional<std::int64_t> LVObject::integerValue() const
{
    if (const bool* b = std::get_if<bool>(&m_scalar))
        return *b ? 1 : 0;
    if (const std::int64_t* i = std::get_if<std::int64_t>(&m_scalar))
        return *i;
    if (const double* d = std::get_if<double>(&m_scalar)) {
        // Truncated like a boxed number; a real that no 64-bit integer can hold has no integer value.
        constexpr double limit = 9223372036854775808.0;
        // The limit is 2 to the 63rd. So 9.3e18 has no integer value, while -9223372036854775808.0
        // is still accepted because it is exactly the lowest 64-bit integer.
        if (!std::isfinite(*d) || *d >= limit || *d < -limit)
            return std::nullopt;
        // The cast truncates toward zero: -2.7 gives -2 and 2.7 gives 2.
        return std::int64_t(*d);
    }
    return std::nullopt;
}

std::optional<double> LVObject::realValue() const
{
    if (const bool* b = std::get_if<bool>(&m_scalar))
        return *b ? 1.0 : 0.0;
    if (const std::int64_t* i = std::get_if<std::int64_t>(&m_scalar))
        return double(*i);
    if (const double* d = std::get_if<double>(&m_scalar))
        return *d;
    return std::nullopt;
}

std::optional<QString> LVObject::stringValue() const
{
    if (const QString* s = std::get_if<QString>(&m_scalar))
        return *s;
    return std::nullopt;
}

LVObserver::~LVObserver()
{
    // This runs in the base destructor, after any derived part is gone, so it also covers
    // observers that never removed themselves.
    LVNC::removeObserver(this);
    LVDNC::removeObserver(this);
}
