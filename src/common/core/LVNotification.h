#pragma once

#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>
#include <variant>

// The object a notification carries: nothing, a shared object (a parsed report...), a number or a
// text. A shared object is also the sender identity that registrations can filter on.
class LVObject {
public:
    LVObject() = default;
    template <class T>
    LVObject(std::shared_ptr<T> object) : m_object(std::move(object)), m_type(&typeid(T))
    {
    }
    LVObject(bool b) : m_scalar(b) {}
    LVObject(std::int32_t i) : m_scalar(std::int64_t(i)) {}
    LVObject(std::int64_t i) : m_scalar(i) {}
    LVObject(double d) : m_scalar(d) {}
    LVObject(QString s) : m_scalar(std::move(s)) {}

    bool isNone() const { return !m_object && std::holds_alternative<std::monostate>(m_scalar); }

    // Holds the shared object alone, and nothing after release(): for a notification posted again and
    // again with another object each time, which then costs no new notification.
    template <class T>
    void hold(std::shared_ptr<T> object)
    {
        m_object = std::move(object);
        m_type = &typeid(T);
        if (!std::holds_alternative<std::monostate>(m_scalar))
            m_scalar = std::monostate();
    }
    void release()
    {
        m_object.reset();
        m_type = nullptr;
    }

    // The shared object when it is of type T, else none.
    template <class T>
    std::shared_ptr<const T> as() const
    {
        if (!m_object || !m_type || *m_type != typeid(T))
            return nullptr;
        return std::static_pointer_cast<const T>(m_object);
    }
    // The same without taking a share of it: good while this object holds it.
    template <class T>
    const T* get() const
    {
        if (!m_object || !m_type || *m_type != typeid(T))
            return nullptr;
        return static_cast<const T*>(m_object.get());
    }
    // A number's value as a boolean or an integer (a boolean reads 0 or 1), like a boxed number.
    std::optional<bool> boolValue() const;
    std::optional<std::int64_t> integerValue() const;
    std::optional<double> realValue() const;
    std::optional<QString> stringValue() const;

    // The identity for sender filtering: the shared object's address, or null.
    const void* identity() const { return m_object.get(); }

private:
    std::shared_ptr<const void> m_object;
    const std::type_info* m_type = nullptr;
    std::variant<std::monostate, bool, std::int64_t, double, QString> m_scalar;
};

struct LVNotification {
    QString name;
    LVObject object;
    QVariantMap userInfo;
};

// What an observer has called when a notification it registered for is posted.
using LVSelector = std::function<void(const LVNotification&)>;

// Anything that observes notifications. Its registrations with both centres are removed when it is
// destroyed, so a freed observer is never called.
class LVObserver {
public:
    LVObserver() = default;
    LVObserver(const LVObserver&) = delete;
    LVObserver& operator=(const LVObserver&) = delete;
    virtual ~LVObserver();
};
