/*
 * Keeps a mutex-guarded map from layout names to factories and builds objects from it. Separately,
 * it fetches data layouts from the main bundle after checking their class. The header's templates
 * first try data layouts for classes built from data, then instantiate a registered factory and
 * cast what it builds.
 */
#include "common/core/LVNibRegistry.h"

#include "common/core/Bundle.h"
#include "common/core/CoreLog.h"

#include <QDebug>

#include <QHash>

#include <mutex>
#include <utility>

namespace {

struct Registry {
    std::mutex mutex;
    QHash<QString, LVNibRegistry::Factory> factories;
};

Registry& nibRegistry()
{
    static Registry instance;
    return instance;
}

} // namespace

void LVNibRegistry::registerNib(const QString& name, Factory factory)
{
    Registry& r = nibRegistry();
    const std::lock_guard lock(r.mutex);
    // Assigning through the index replaces an existing factory of the same name.
    r.factories[name] = std::move(factory);
}

void LVNibRegistry::unregisterNib(const QString& name)
{
    Registry& r = nibRegistry();
    const std::lock_guard lock(r.mutex);
    r.factories.remove(name);
}

bool LVNibRegistry::isRegistered(const QString& name)
{
    Registry& r = nibRegistry();
    const std::lock_guard lock(r.mutex);
    return r.factories.contains(name);
}

std::optional<lv::Dictionary> LVNibRegistry::dataNib(const QString& name, const char* className)
{
    const std::optional<lv::Value> nib = lv::Bundle::main().nib(name);
    if (!nib) {
        qCWarning(lvCore) << "no layout named" << name;
        return std::nullopt;
    }
    if (!nib->isDictionary()) {
        qCWarning(lvCore) << "the layout" << name << "is not a dictionary";
        return std::nullopt;
    }
    const QString holds = (*nib)[QStringLiteral("class")].toString();
    if (holds != QLatin1String(className)) {
        qCWarning(lvCore) << "the layout" << name << "holds a" << holds << "where a" << className << "was asked for";
        return std::nullopt;
    }
    return nib->toDictionary();
}

std::unique_ptr<QObject> LVNibRegistry::instantiate(const QString& name)
{
    Factory factory;
    {
        Registry& r = nibRegistry();
        const std::lock_guard lock(r.mutex);
        // The factory is copied out and called after the lock is released, so a factory that
        // registers or builds other layouts does not deadlock on the non-recursive mutex.
        factory = r.factories.value(name);
    }
    if (!factory) {
        qCDebug(lvCore, "no layout named %s", qUtf8Printable(name));
        return nullptr;
    }
    return factory();
}
