#include "common/core/LVDNC.h"

#include "common/core/ObserverRegistry.h"
#include "platform/DistributedNotifier.h"
#include "platform/Services.h"

namespace {

lv::ObserverRegistry<QString>& distributedRegistry()
{
    // Never destroyed, for the same reason as the local centre's: observers may leave during exit.
    static auto* const instance = new lv::ObserverRegistry<QString>;
    return *instance;
}

void deliver(const QString& name, const QString& object, const QVariantMap& userInfo)
{
    distributedRegistry().post(LVNotification{name, object.isEmpty() ? LVObject() : LVObject(object), userInfo},
                               object);
}

// Hooked on every add and post rather than once: the installed notifier can be replaced (tests install
// a fresh one per case, often at the address of the one before), and setting the receiver is cheap.
// Like the deliveries, this happens on the main thread, so it never races a message being handed over.
lv::platform::DistributedNotifier& hookedNotifier()
{
    auto& notifier = lv::platform::Services::distributedNotifier();
    notifier.setReceiver(&deliver);
    return notifier;
}

} // namespace

void LVDNC::addObserver(LVObserver* observer, LVSelector selector, const QString& name, const QString& object)
{
    hookedNotifier();
    distributedRegistry().add(observer, std::move(selector), name, object);
}

void LVDNC::postNotificationName(const QString& name, const QString& object, const QVariantMap& userInfo)
{
    hookedNotifier().post(name, object, userInfo);
}

void LVDNC::removeObserver(LVObserver* observer) { distributedRegistry().remove(observer); }

void LVDNC::removeObserver(LVObserver* observer, const QString& name, const QString& object)
{
    distributedRegistry().remove(observer, name, object);
}
