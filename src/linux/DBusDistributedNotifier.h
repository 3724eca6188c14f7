#pragma once

#include "platform/DistributedNotifier.h"

#include <QDBusConnection>
#include <QObject>

namespace lv::platform {

// Session-wide messages as the D-Bus signal Notification(s name, s object, a{sv} userInfo) on
// /com/lorvan/Tablet/Notifications, interface com.lorvan.Tablet.Notifications. Signals from every
// sender are taken, this process's own included. User-info values travel when they are booleans,
// integers, reals or texts; others are left out with a warning.
class DBusDistributedNotifier : public QObject, public DistributedNotifier {
    Q_OBJECT

public:
    // On the session bus.
    DBusDistributedNotifier();
    // On the given connection; one that is not connected leaves the notifier idle.
    explicit DBusDistributedNotifier(const QDBusConnection& connection);

    void post(const QString& name, const QString& object, const QVariantMap& userInfo) override;
    void setReceiver(Receiver receiver) override;

private Q_SLOTS:
    void onNotification(const QString& name, const QString& object, const QVariantMap& userInfo);

private:
    QDBusConnection m_connection;
    bool m_active = false;
    Receiver m_receiver;
};

} // namespace lv::platform
