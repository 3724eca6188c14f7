#pragma once

#include "common/core/Value.h"

#include <QObject>
#include <QString>

#include <concepts>
#include <functional>
#include <memory>
#include <optional>

// A class that can be built from a layout stored as data:
// `static std::unique_ptr<T> withNib(const lv::Dictionary& nib, const QString& name)`, none when the data is unusable.
template <class T>
concept BuiltFromNibData = requires(const lv::Dictionary& nib, const QString& name)
{
    {
        T::withNib(nib, name)
        } -> std::convertible_to<std::unique_ptr<T>>;
};

// Page and picture layouts by name. A name is first looked up among the factories registered in code (the
// fixed page layouts); a class built from data (BuiltFromNibData) then finds its layout in the bundle's
// nibs/<name>.plist, whose "class" must name that very class. A class loads its own layout by its class name
// (loadFormNib) or another by name (loadFormNibWithName).
class LVNibRegistry {
public:
    using Factory = std::function<std::unique_ptr<QObject>()>;

    // Replaces the factory registered under the name, if any.
    static void registerNib(const QString& name, Factory factory);
    static void unregisterNib(const QString& name);

    // The object the factory of that name builds, when it is a T (or derived from T); none when no
    // factory has that name or it builds something else.
    template <class T>
    static std::unique_ptr<T> loadFormNibWithName(const QString& name)
    {
        if constexpr (BuiltFromNibData<T>) {
            if (!isRegistered(name)) {
                const std::optional<lv::Dictionary> nib = dataNib(name, T::staticMetaObject.className());
                return nib ? T::withNib(*nib, name) : nullptr;
            }
        }
        std::unique_ptr<QObject> object = instantiate(name);
        if (!qobject_cast<T*>(object.get()))
            return nullptr;
        return std::unique_ptr<T>(static_cast<T*>(object.release()));
    }

    template <class T>
    static std::unique_ptr<T> loadFormNib()
    {
        return loadFormNibWithName<T>(QString::fromLatin1(T::staticMetaObject.className()));
    }

    // The main bundle's layout of that name when it holds a view of `className`; none, with a log line, when
    // the name is unsafe, the file is missing or unreadable, its root is no dictionary or its "class" differs.
    static std::optional<lv::Dictionary> dataNib(const QString& name, const char* className);

private:
    static bool isRegistered(const QString& name);
    static std::unique_ptr<QObject> instantiate(const QString& name);
};
