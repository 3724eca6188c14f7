#pragma once

#include "common/core/LVNotification.h"

// The process-local notification centre. Delivery is synchronous on the posting thread, in
// registration order; an observer added or removed while a post is running does not disturb it (a
// removed observer is not called again, an added one is called from the next post on).
class LVNC {
public:
    // An empty name means every name; `object` (an identity, see LVObject::identity) of null means every sender.
    static void addObserver(LVObserver* observer, LVSelector selector, const QString& name,
                            const void* object = nullptr);
    static void postNotificationName(const QString& name, const LVObject& object = {},
                                     const QVariantMap& userInfo = {});
    // The same for an object the caller lets go of, which the notification then takes without a copy.
    static void postNotificationName(const QString& name, LVObject&& object);
    // A notification the caller made; its object is the sender.
    static void postNotification(const LVNotification& notification);
    static void removeObserver(LVObserver* observer);
    static void removeObserver(LVObserver* observer, const QString& name, const void* object = nullptr);
};
