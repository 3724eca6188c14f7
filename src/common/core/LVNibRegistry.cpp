#include "common/core/LVNibRegistry.h"

#include "common/core/CoreLog.h"

#include <QHash>

#include <mutex>
#include <utility>

namespace {

struct Registry {
    std::mutex mutex;
    QHash<QString, LVNibRegistry::Factory> factories;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

} // namespace

void LVNibRegistry::registerNib(const QString& name, Factory factory)
{
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    r.factories[name] = std::move(factory);
}

void LVNibRegistry::unregisterNib(const QString& name)
{
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    r.factories.remove(name);
}

std::unique_ptr<QObject> LVNibRegistry::instantiate(const QString& name)
{
    Factory factory;
    {
        Registry& r = registry();
        const std::lock_guard lock(r.mutex);
        factory = r.factories.value(name);
    }
    if (!factory) {
        qCDebug(lvCore, "no layout named %s", qUtf8Printable(name));
        return nullptr;
    }
    return factory();
}
