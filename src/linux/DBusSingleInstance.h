#pragma once

#include "platform/SingleInstance.h"

#include <QDBusConnection>
#include <QObject>

namespace lv::platform {

// One copy per session through a well-known name on the session bus: the first launch owns it and
// answers the method Show() of interface com.lorvan.Tablet.Application at /com/lorvan/Tablet; a later
// launch finds the name taken and calls Show().
class DBusSingleInstance : public QObject, public SingleInstance {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.lorvan.Tablet.Application")

public:
    // The application's name on the session bus.
    DBusSingleInstance();
    // On the given connection, under the given name; one that is not connected runs alone.
    DBusSingleInstance(const QDBusConnection& connection, QString serviceName);
    ~DBusSingleInstance() override;

    Claim claim(std::function<void()> showRequested) override;
    bool askFirstToShow() override;

public Q_SLOTS:
    Q_SCRIPTABLE void Show();

private:
    QDBusConnection m_connection;
    QString m_serviceName;
    bool m_owner = false;
    std::function<void()> m_showRequested;
};

} // namespace lv::platform
