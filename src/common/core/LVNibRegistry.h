#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// Page and picture layouts by name: each name has a factory that builds its object. A class loads
// its own layout by its class name (loadFormNib) or another by name (loadFormNibWithName).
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

private:
    static std::unique_ptr<QObject> instantiate(const QString& name);
};
