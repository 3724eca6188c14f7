/*
 * Records each post without sending it anywhere, and lets a test hand a message to the one
 * receiver with deliver(), which calls it on the calling thread.
 */
#include "platform/fake/FakeDistributedNotifier.h"

#include "platform/PlatformLog.h"

#include <QtGlobal>

namespace lv::platform {

void FakeDistributedNotifier::post(const QString& name, const QString& object, const QVariantMap& userInfo)
{
    m_posted.push_back({name, object, userInfo});
}

void FakeDistributedNotifier::setReceiver(Receiver receiver) { m_receiver = std::move(receiver); }

void FakeDistributedNotifier::deliver(const Message& message)
{
    if (!m_receiver) {
        qCDebug(lvPlatform, "notification \"%s\" dropped, no receiver", qUtf8Printable(message.name));
        return;
    }
    m_receiver(message.name, message.object, message.userInfo);
}

} // namespace lv::platform
