#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <type_traits>
#include <variant>
#include <vector>

namespace lv {

class Value;
using Array = std::vector<Value>;
// Sorted by key, so everything written from a dictionary comes out in one order.
using Dictionary = std::map<QString, Value>;

// The neutral tree that property lists, JSON and the object mapper meet in.
class Value {
public:
    enum class Kind { Null, Bool, Integer, Real, String, Data, Array, Dictionary };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : m_storage(b) {}
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    Value(T i) : m_storage(std::int64_t(i))
    {
    }
    Value(double d) : m_storage(d) {}
    Value(const char* s) : m_storage(QString::fromUtf8(s)) {}
    Value(QString s) : m_storage(std::move(s)) {}
    Value(QByteArray d) : m_storage(std::move(d)) {}
    Value(Array a) : m_storage(std::make_shared<Array>(std::move(a))) {}
    Value(Dictionary d) : m_storage(std::make_shared<Dictionary>(std::move(d))) {}

    Kind kind() const { return Kind(m_storage.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isInteger() const { return kind() == Kind::Integer; }
    bool isReal() const { return kind() == Kind::Real; }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isString() const { return kind() == Kind::String; }
    bool isData() const { return kind() == Kind::Data; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isDictionary() const { return kind() == Kind::Dictionary; }

    // Each accessor returns the held value, or a neutral one when the kind differs.
    bool toBool() const;
    std::int64_t toInteger() const;
    double toReal() const;
    QString toString() const;
    QByteArray toData() const;
    const Array& toArray() const;
    const Dictionary& toDictionary() const;

    // A dictionary's member, or a null value when this is no dictionary or has no such key.
    const Value& operator[](const QString& key) const;

    // Deep equality; a NaN equals a NaN, so every tree equals itself.
    bool operator==(const Value& other) const;

private:
    // Containers sit behind shared pointers so copies of large trees stay cheap; they are never
    // handed out mutably, so sharing cannot be observed.
    std::variant<std::monostate, bool, std::int64_t, double, QString, QByteArray, std::shared_ptr<const Array>,
                 std::shared_ptr<const Dictionary>>
        m_storage;
};

} // namespace lv
