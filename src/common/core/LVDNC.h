#pragma once

#include "common/core/LVNotification.h"

// The notification centre shared by the processes of the user's session (the session D-Bus).
// Objects travel as text; observers are called on the main thread when a message arrives. Without
// a bus, posting does nothing and this is logged once.
class LVDNC {
public:
    static void addObserver(LVObserver* observer, LVSelector selector, const QString& name, const QString& object = {});
    static void postNotificationName(const QString& name, const QString& object = {}, const QVariantMap& userInfo = {});
    static void removeObserver(LVObserver* observer);
    static void removeObserver(LVObserver* observer, const QString& name, const QString& object = {});
};
