#pragma once

#include "common/core/Value.h"

#include <QString>
#include <QStringList>

#include <cmath>
#include <concepts>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace lv {

class Mappable;

// A list that several owners hold as the very same object: identity (pointer equality) matters.
template <class T>
using SharedList = std::shared_ptr<std::vector<std::shared_ptr<T>>>;

template <class T>
SharedList<T> makeSharedList(std::vector<std::shared_ptr<T>> items = {})
{
    return std::make_shared<std::vector<std::shared_ptr<T>>>(std::move(items));
}

// How one C++ type is turned into a Value and back. `decode` returns false, leaving `out` as it
// was, when the value is of a kind the type cannot take; `encode` returns nothing when the field is
// to be left out of the dictionary (an empty optional, a null object).
template <class T, class Enable = void>
struct ValueCodec;

namespace detail {

// Integers narrower than 64 bits wrap the way a C cast does, so 4294967295 read into a signed
// 32-bit field is -1: files written by other tools store "none" key codes either way.
template <class T>
bool decodeInteger(const Value& v, T& out)
{
    std::int64_t wide = 0;
    switch (v.kind()) {
    case Value::Kind::Integer:
        wide = v.toInteger();
        break;
    case Value::Kind::Bool:
        wide = v.toBool() ? 1 : 0;
        break;
    case Value::Kind::Real: {
        const double d = v.toReal();
        if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
            return false;
        wide = std::int64_t(d);
        break;
    }
    default:
        return false;
    }
    out = static_cast<T>(static_cast<std::make_unsigned_t<T>>(static_cast<std::uint64_t>(wide)));
    return true;
}

} // namespace detail

template <>
struct ValueCodec<bool> {
    static std::optional<Value> encode(bool b) { return Value(b); }
    static bool decode(const Value& v, bool& out)
    {
        switch (v.kind()) {
        case Value::Kind::Bool:
            out = v.toBool();
            return true;
        case Value::Kind::Integer:
            out = v.toInteger() != 0;
            return true;
        case Value::Kind::Real:
            if (std::isnan(v.toReal()))
                return false;
            out = v.toReal() != 0.0;
            return true;
        default:
            return false;
        }
    }
};

template <class T>
struct ValueCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static std::optional<Value> encode(T i) { return Value(std::int64_t(i)); }
    static bool decode(const Value& v, T& out) { return detail::decodeInteger(v, out); }
};

// An enum field is the integer the file holds, read as its underlying type: a number the enum does not
// name is kept as it is and written back unchanged, so a value from another version survives a save
// (code that switches over the field treats it as none of the named cases). Stored enums take the
// width of the file's number (64 bits), so nothing wraps.
template <class T>
struct ValueCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    using Underlying = std::underlying_type_t<T>;
    static std::optional<Value> encode(T e) { return Value(std::int64_t(Underlying(e))); }
    static bool decode(const Value& v, T& out)
    {
        Underlying u{};
        if (!detail::decodeInteger(v, u))
            return false;
        out = T(u);
        return true;
    }
};

// Reals that are not finite never enter a model: the field keeps its default.
template <class T>
struct ValueCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static std::optional<Value> encode(T d) { return Value(double(d)); }
    static bool decode(const Value& v, T& out)
    {
        double d = 0;
        switch (v.kind()) {
        case Value::Kind::Real:
            d = v.toReal();
            break;
        case Value::Kind::Integer:
            d = double(v.toInteger());
            break;
        case Value::Kind::Bool:
            d = v.toBool() ? 1.0 : 0.0;
            break;
        default:
            return false;
        }
        if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<T>::max()))
            return false;
        out = T(d);
        return true;
    }
};

template <>
struct ValueCodec<QString> {
    static std::optional<Value> encode(const QString& s) { return Value(s); }
    static bool decode(const Value& v, QString& out)
    {
        if (!v.isString())
            return false;
        out = v.toString();
        return true;
    }
};

template <>
struct ValueCodec<QByteArray> {
    static std::optional<Value> encode(const QByteArray& d) { return Value(d); }
    static bool decode(const Value& v, QByteArray& out)
    {
        if (!v.isData())
            return false;
        out = v.toData();
        return true;
    }
};

// A field that keeps whatever tree the file holds.
template <>
struct ValueCodec<Value> {
    static std::optional<Value> encode(const Value& v)
    {
        if (v.isNull())
            return std::nullopt;
        return v;
    }
    static bool decode(const Value& v, Value& out)
    {
        out = v;
        return true;
    }
};

template <>
struct ValueCodec<Dictionary> {
    static std::optional<Value> encode(const Dictionary& d) { return Value(d); }
    static bool decode(const Value& v, Dictionary& out)
    {
        if (!v.isDictionary())
            return false;
        out = v.toDictionary();
        return true;
    }
};

template <class T>
struct ValueCodec<std::optional<T>> {
    static std::optional<Value> encode(const std::optional<T>& o)
    {
        if (!o)
            return std::nullopt;
        return ValueCodec<T>::encode(*o);
    }
    static bool decode(const Value& v, std::optional<T>& out)
    {
        T inner{};
        if (!ValueCodec<T>::decode(v, inner))
            return false;
        out = std::move(inner);
        return true;
    }
};

// A nested object: a dictionary in the file, none when the field is empty.
template <class T>
struct ValueCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Mappable, T>>> {
    static std::optional<Value> encode(const std::shared_ptr<T>& object);
    static bool decode(const Value& v, std::shared_ptr<T>& out);
};

// Arrays: elements of the wrong kind are skipped; a value that is no array leaves the field as it was.
template <class T>
struct ValueCodec<std::vector<T>> {
    static std::optional<Value> encode(const std::vector<T>& items)
    {
        Array array;
        array.reserve(items.size());
        for (const T& item : items) {
            if (auto v = ValueCodec<T>::encode(item))
                array.push_back(std::move(*v));
        }
        return Value(std::move(array));
    }
    static bool decode(const Value& v, std::vector<T>& out)
    {
        if (!v.isArray())
            return false;
        std::vector<T> items;
        for (const Value& element : v.toArray()) {
            T item{};
            if (ValueCodec<T>::decode(element, item))
                items.push_back(std::move(item));
        }
        out = std::move(items);
        return true;
    }
};

template <>
struct ValueCodec<QStringList> {
    static std::optional<Value> encode(const QStringList& list)
    {
        return ValueCodec<std::vector<QString>>::encode(std::vector<QString>(list.begin(), list.end()));
    }
    static bool decode(const Value& v, QStringList& out)
    {
        std::vector<QString> items;
        if (!ValueCodec<std::vector<QString>>::decode(v, items))
            return false;
        out = QStringList(items.begin(), items.end());
        return true;
    }
};

template <class T>
struct ValueCodec<SharedList<T>, std::enable_if_t<std::is_base_of_v<Mappable, T>>> {
    static std::optional<Value> encode(const SharedList<T>& list)
    {
        if (!list)
            return std::nullopt;
        return ValueCodec<std::vector<std::shared_ptr<T>>>::encode(*list);
    }
    static bool decode(const Value& v, SharedList<T>& out)
    {
        std::vector<std::shared_ptr<T>> items;
        if (!ValueCodec<std::vector<std::shared_ptr<T>>>::decode(v, items))
            return false;
        out = makeSharedList<T>(std::move(items));
        return true;
    }
};

// A field's value written over what the file held for it: nested objects keep the keys that their
// class does not know, arrays of objects element by element while they have as many elements as the
// file had; everything else is written as it is.
template <class T>
std::optional<Value> encodeOver(const T& value, const Value&)
{
    return ValueCodec<T>::encode(value);
}

template <class T>
std::optional<Value> encodeOver(const std::optional<T>& value, const Value& previous)
{
    if (!value)
        return std::nullopt;
    return encodeOver(*value, previous);
}

template <std::derived_from<Mappable> T>
std::optional<Value> encodeOver(const std::shared_ptr<T>& object, const Value& previous)
{
    if (!object)
        return std::nullopt;
    return Value(object->toDictionaryOver(previous.toDictionary()));
}

template <std::derived_from<Mappable> T>
std::optional<Value> encodeOver(const std::vector<std::shared_ptr<T>>& items, const Value& previous)
{
    const Array& before = previous.toArray();
    if (before.size() != items.size())
        return ValueCodec<std::vector<std::shared_ptr<T>>>::encode(items);
    Array array;
    array.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (auto v = encodeOver(items[i], before[i]))
            array.push_back(std::move(*v));
    }
    return Value(std::move(array));
}

template <std::derived_from<Mappable> T>
std::optional<Value> encodeOver(const SharedList<T>& list, const Value& previous)
{
    if (!list)
        return std::nullopt;
    return encodeOver(*list, previous);
}

// The fields of one class by property name, its base class's fields included.
class FieldTable {
public:
    struct Field {
        QString name;
        std::function<std::optional<Value>(const Mappable&)> read;
        std::function<void(Mappable&, const Value&)> write;
        // The value written over what a file held for the field (see encodeOver).
        std::function<std::optional<Value>(const Mappable&, const Value& previous)> readOver;
    };

    FieldTable() = default;
    // Starts from the base class's table.
    static FieldTable extending(const FieldTable& base) { return base; }

    // Maps `member` under `name`; a later field of the same name replaces an earlier one.
    template <class Class, class T>
    FieldTable& add(const QString& name, T Class::*member)
    {
        static_assert(std::is_base_of_v<Mappable, Class>, "fields belong to Mappable classes");
        skip(name);
        m_fields.push_back(Field{
            name,
            [member](const Mappable& object) {
                return ValueCodec<T>::encode(static_cast<const Class&>(object).*member);
            },
            [member](Mappable& object, const Value& value) {
                T decoded = static_cast<Class&>(object).*member;
                if (ValueCodec<T>::decode(value, decoded))
                    static_cast<Class&>(object).*member = std::move(decoded);
            },
            [member](const Mappable& object, const Value& previous) {
                return encodeOver(static_cast<const Class&>(object).*member, previous);
            },
        });
        return *this;
    }

    // Leaves a key out of reading and writing, an inherited one included.
    FieldTable& skip(const QString& name);

    const std::vector<Field>& fields() const { return m_fields; }

private:
    std::vector<Field> m_fields;
};

// A class the mapper fills and writes by property name.
class Mappable {
public:
    virtual ~Mappable() = default;
    virtual const FieldTable& fieldTable() const = 0;
    // A new object of the same (most derived) class, with its defaults.
    virtual std::shared_ptr<Mappable> newInstance() const = 0;

    // Every mapped field that holds something, by name.
    Dictionary toDictionary() const;
    // The same, written over a dictionary read before: the keys this class does not know (a newer
    // version's, say) stay as they were there, in nested objects too.
    Dictionary toDictionaryOver(const Dictionary& previous) const;
    // Sets each mapped field found in the dictionary; unknown keys are ignored, and a value of a kind
    // the field cannot take leaves the field as it was.
    void setValuesWithDictionary(const Dictionary& dictionary);

protected:
    Mappable() = default;
    Mappable(const Mappable&) = default;
    Mappable& operator=(const Mappable&) = default;
};

// Base for mapped classes: `class MFoo : public lv::Mapped<MFoo, MBar>` with
// `static const lv::FieldTable& fields();` in MFoo (MBar being Mappable or another mapped class).
template <class Derived, class Base = Mappable>
class Mapped : public Base {
public:
    using Base::Base;
    const FieldTable& fieldTable() const override { return Derived::fields(); }
    std::shared_ptr<Mappable> newInstance() const override { return std::make_shared<Derived>(); }
};

template <class T>
std::shared_ptr<T> objectWithDictionary(const Dictionary& dictionary)
{
    auto object = std::make_shared<T>();
    object->setValuesWithDictionary(dictionary);
    return object;
}

// The object for a dictionary value; none for any other kind.
template <class T>
std::shared_ptr<T> objectWithValue(const Value& value)
{
    if (!value.isDictionary())
        return nullptr;
    return objectWithDictionary<T>(value.toDictionary());
}

// One object per dictionary element of an array value; other elements are skipped.
template <class T>
std::vector<std::shared_ptr<T>> objectArrayWithValue(const Value& value)
{
    std::vector<std::shared_ptr<T>> objects;
    ValueCodec<std::vector<std::shared_ptr<T>>>::decode(value, objects);
    return objects;
}

// A deep copy: the object turned into a dictionary and a new object of the same class built from it.
template <class T>
std::shared_ptr<T> deepCopy(const T& object)
{
    std::shared_ptr<Mappable> copy = object.newInstance();
    copy->setValuesWithDictionary(object.toDictionary());
    return std::static_pointer_cast<T>(copy);
}

template <class T>
std::shared_ptr<T> deepCopy(const std::shared_ptr<T>& object)
{
    return object ? deepCopy(*object) : nullptr;
}

// A new list of deep copies of the list's objects; none for no list.
template <class T>
SharedList<T> deepCopy(const SharedList<T>& list)
{
    if (!list)
        return nullptr;
    SharedList<T> copy = makeSharedList<T>();
    copy->reserve(list->size());
    for (const std::shared_ptr<T>& object : *list)
        copy->push_back(deepCopy(object));
    return copy;
}

template <class T>
std::optional<Value> ValueCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Mappable, T>>>::encode(
    const std::shared_ptr<T>& object)
{
    if (!object)
        return std::nullopt;
    return Value(object->toDictionary());
}

template <class T>
bool ValueCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Mappable, T>>>::decode(const Value& v,
                                                                                              std::shared_ptr<T>& out)
{
    if (!v.isDictionary())
        return false;
    out = objectWithDictionary<T>(v.toDictionary());
    return true;
}

} // namespace lv
