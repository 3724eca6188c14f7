/*
 * Forwards the process-local centre's calls to a single registry keyed by sender identity. Each
 * post is filtered by the identity of the notification's object.
 */
#include "common/core/LVNC.h"

#include "common/core/ObserverRegistry.h"

#include <utility>

namespace {

lv::ObserverRegistry<const void*>& inProcessRegistry()
{
    // Never destroyed: observers with static storage leave the centre while the process exits,
    // after function-local statics may already be gone.
    static auto* const instance = new lv::ObserverRegistry<const void*>;
    return *instance;
}

} // namespace

void LVNC::addObserver(LVObserver* observer, LVSelector selector, const QString& name, const void* object)
{
    // The selector is moved into the registry, so no copy stays with the caller.
    inProcessRegistry().add(observer, std::move(selector), name, object);
}

void LVNC::postNotificationName(const QString& name, const LVObject& object, const QVariantMap& userInfo)
{
    inProcessRegistry().post(LVNotification{name, object, userInfo}, object.identity());
}

void LVNC::postNotificationName(const QString& name, LVObject&& object)
{
    // The identity is read before the object is moved into the notification, since the moved-from
    // object may no longer report it.
    const void* const sender = object.identity();
    inProcessRegistry().post(LVNotification{name, std::move(object), {}}, sender);
}

void LVNC::postNotification(const LVNotification& notification)
{
    inProcessRegistry().post(notification, notification.object.identity());
}

void LVNC::removeObserver(LVObserver* observer) { inProcessRegistry().remove(observer); }

void LVNC::removeObserver(LVObserver* observer, const QString& name, const void* object)
{
    inProcessRegistry().remove(observer, name, object);
}
