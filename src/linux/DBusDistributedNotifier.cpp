/*
 * Carries named notifications between the session's processes as one D-Bus signal. Post filters
 * the user info and broadcasts it. The slot subscribed in the constructor filters whatever arrives
 * and hands it to the receiver. Both directions use the same type filter, with a warning for
 * values dropped on the way out and only a debug line for values dropped on the way in. Post does
 * nothing unless the constructor managed to subscribe.
 */
#include "linux/DBusDistributedNotifier.h"

#include "linux/LinuxLog.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QMetaType>
#include <QtDebug>

namespace lv::platform {
namespace {

const QString kPath = QStringLiteral("/com/lorvan/Tablet/Notifications");
const QString kInterface = QStringLiteral("com.lorvan.Tablet.Notifications");
const QString kMember = QStringLiteral("Notification");

// The values that arrive as they were sent; anything else would fail to marshal, or arrive as an
// opaque D-Bus argument no observer could read.
bool travels(const QVariant& value)
{
    // Any other type, such as a list, a nested map or a byte array, is dropped.
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QString:
        return true;
    default:
        return false;
    }
}

QVariantMap travelling(const QVariantMap& userInfo, const QString& name, bool outgoing)
{
    // The result is a new map, so the caller's map is untouched; an empty map comes back empty.
    QVariantMap kept;
    for (auto it = userInfo.cbegin(); it != userInfo.cend(); ++it) {
        if (travels(it.value())) {
            kept.insert(it.key(), it.value());
        } else if (outgoing) {
            qCWarning(lvLinux) << "D-Bus notification" << name << "leaves out user-info value" << it.key() << "of type"
                               << it.value().typeName();
        } else {
            qCDebug(lvLinux) << "D-Bus notification" << name << "arrived with unreadable user-info value" << it.key();
        }
    }
    return kept;
}

} // namespace

DBusDistributedNotifier::DBusDistributedNotifier() : DBusDistributedNotifier(QDBusConnection::sessionBus()) {}

DBusDistributedNotifier::DBusDistributedNotifier(const QDBusConnection& connection) : m_connection(connection)
{
    if (!m_connection.isConnected()) {
        qCWarning(lvLinux) << "no session D-Bus, session-wide notifications are off:"
                           << m_connection.lastError().message();
        return;
    }
    // The empty service name matches any sender, so this process also receives what it posts
    // itself.
    if (!m_connection.connect(QString(), kPath, kInterface, kMember, this,
                              SLOT(onNotification(QString, QString, QVariantMap)))) {
        qCWarning(lvLinux) << "listening for D-Bus notifications failed, session-wide notifications are off:"
                           << m_connection.lastError().message();
        return;
    }
    // This flag is set only after subscribing succeeded, so a notifier without a bus or without a
    // subscription neither sends nor receives.
    m_active = true;
}

void DBusDistributedNotifier::post(const QString& name, const QString& object, const QVariantMap& userInfo)
{
    if (!m_active)
        return;
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, kMember);
    // The order of the arguments must match the slot's signature of name, object and map, or
    // receivers will not get the signal.
    signal << name << object << travelling(userInfo, name, true);
    // Send only queues the signal and waits for no reply; false means it could not even be queued.
    if (!m_connection.send(signal))
        qCWarning(lvLinux) << "posting D-Bus notification" << name << "failed:" << m_connection.lastError().message();
}

void DBusDistributedNotifier::setReceiver(Receiver receiver) { m_receiver = std::move(receiver); }

void DBusDistributedNotifier::onNotification(const QString& name, const QString& object, const QVariantMap& userInfo)
{
    // When no receiver is set, arriving notifications are dropped before any filtering.
    if (m_receiver)
        m_receiver(name, object, travelling(userInfo, name, false));
}

} // namespace lv::platform
