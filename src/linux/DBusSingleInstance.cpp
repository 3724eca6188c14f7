/*
 * Keeps one running copy per session. Claim tries to own the service name. The copy that owns it
 * exports its scriptable Show slot, so a later copy's askFirstToShow call ends up in the callback
 * handed to claim. Askfirsttoshow is meant for a copy whose claim came back Second. The destructor
 * gives back the object path and the name only when this copy owns them.
 */
#include "linux/DBusSingleInstance.h"

#include "linux/LinuxLog.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>

namespace lv::platform {
namespace {

const QString kApplicationPath = QStringLiteral("/com/lorvan/Tablet");
const QString kApplicationInterface = QStringLiteral("com.lorvan.Tablet.Application");
// A running copy that takes longer than this to answer is taken as hung.
constexpr int kShowTimeoutMs = 10000;

} // namespace

DBusSingleInstance::DBusSingleInstance()
    : DBusSingleInstance(QDBusConnection::sessionBus(), QStringLiteral(LORVAN_APP_ID))
{
}

DBusSingleInstance::DBusSingleInstance(const QDBusConnection& connection, QString serviceName)
    : m_connection(connection), m_serviceName(std::move(serviceName))
{
}

DBusSingleInstance::~DBusSingleInstance()
{
    if (!m_owner)
        return;
    m_connection.unregisterObject(kApplicationPath);
    m_connection.unregisterService(m_serviceName);
}

SingleInstance::Claim DBusSingleInstance::claim(std::function<void()> showRequested)
{
    // Without a bus there is no way to find another copy, so this one goes on as Alone instead of
    // refusing to start.
    if (!m_connection.isConnected()) {
        qCWarning(lvLinux) << "no session D-Bus, another running copy cannot be found:"
                           << m_connection.lastError().message();
        return Claim::Alone;
    }
    QDBusConnectionInterface* const bus = m_connection.interface();
    // DontQueueService makes a taken name fail at once instead of waiting in line for it.
    // DontAllowReplacement keeps a later copy from taking the name over.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus->registerService(
        m_serviceName, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) {
        qCWarning(lvLinux) << "claiming" << m_serviceName << "on the session D-Bus failed:" << reply.error().message();
        return Claim::Alone;
    }
    // Any other answer means another copy already holds the name.
    if (reply.value() != QDBusConnectionInterface::ServiceRegistered)
        return Claim::Second;
    m_owner = true;
    // The callback is stored before the object is exported, so a Show call that arrives right away
    // finds it.
    m_showRequested = std::move(showRequested);
    // Only Q_SCRIPTABLE slots are exported, so Show is the one method other copies can call.
    if (!m_connection.registerObject(kApplicationPath, this, QDBusConnection::ExportScriptableSlots))
        qCWarning(lvLinux) << "a later launch cannot show this window:" << m_connection.lastError().message();
    return Claim::First;
}

bool DBusSingleInstance::askFirstToShow()
{
    const QDBusMessage call =
        QDBusMessage::createMethodCall(m_serviceName, kApplicationPath, kApplicationInterface, QStringLiteral("Show"));
    // This blocks for up to 10000 ms. A timeout also comes back as an error message, so a copy
    // that does not answer gives false.
    const QDBusMessage reply = m_connection.call(call, QDBus::Block, kShowTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        qCWarning(lvLinux) << "asking the running copy to show its window failed:" << reply.errorMessage();
        return false;
    }
    return true;
}

void DBusSingleInstance::Show()
{
    if (m_showRequested)
        m_showRequested();
}

} // namespace lv::platform
