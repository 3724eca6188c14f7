/*
 * Implements Value's accessors and equality on top of its variant. Each accessor checks the held
 * alternative with get_if and otherwise falls back to a neutral value. The accessors that return
 * references fall back to function-local statics that live for the whole program.
 */
#include "common/core/Value.h"

#include <cmath>

namespace lv {
namespace {

// Built once on first use, so references returned to callers never dangle.
const Array& emptyArray()
{
    static const Array array;
    return array;
}

const Dictionary& emptyDictionary()
{
    static const Dictionary dictionary;
    return dictionary;
}

const Value& nullValue()
{
    static const Value value;
    return value;
}

} // namespace

bool Value::toBool() const
{
    const bool* b = std::get_if<bool>(&m_storage);
    return b && *b;
}

std::int64_t Value::toInteger() const
{
    const std::int64_t* i = std::get_if<std::int64_t>(&m_storage);
    return i ? *i : 0;
}

double Value::toReal() const
{
    const double* d = std::get_if<double>(&m_storage);
    return d ? *d : 0.0;
}

QString Value::toString() const
{
    const QString* s = std::get_if<QString>(&m_storage);
    return s ? *s : QString();
}

QByteArray Value::toData() const
{
    const QByteArray* d = std::get_if<QByteArray>(&m_storage);
    return d ? *d : QByteArray();
}

const Array& Value::toArray() const
{
    const auto* a = std::get_if<std::shared_ptr<const Array>>(&m_storage);
    return a ? **a : emptyArray();
}

const Dictionary& Value::toDictionary() const
{
    const auto* d = std::get_if<std::shared_ptr<const Dictionary>>(&m_storage);
    return d ? **d : emptyDictionary();
}

// Missing keys and non-dictionaries both yield the shared null, so lookups can be chained, as in
// v["a"]["b"].
const Value& Value::operator[](const QString& key) const
{
    const Dictionary& dictionary = toDictionary();
    auto found = dictionary.find(key);
    return found == dictionary.end() ? nullValue() : found->second;
}

bool Value::operator==(const Value& other) const
{
    if (kind() != other.kind())
        return false;
    switch (kind()) {
    case Kind::Real: {
        const double a = toReal();
        const double b = other.toReal();
        return a == b || (std::isnan(a) && std::isnan(b));
    }
    // Containers are compared by content, not by the shared pointers the variant holds, which
    // would only be equal for the same copy.
    case Kind::Array:
        return toArray() == other.toArray();
    case Kind::Dictionary:
        return toDictionary() == other.toDictionary();
    default:
        return m_storage == other.m_storage;
    }
}

} // namespace lv
