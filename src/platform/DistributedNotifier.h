#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>

namespace lv::platform {

// Carries a named message to the other processes of the user's session (and to this one).
class DistributedNotifier {
public:
    using Receiver = std::function<void(const QString& name, const QString& object, const QVariantMap& userInfo)>;

    virtual ~DistributedNotifier() = default;
    // Sends the message; without a session bus it does nothing.
    virtual void post(const QString& name, const QString& object, const QVariantMap& userInfo) = 0;
    // Every message that arrives, this process's own included, is handed to the receiver on the main thread.
    virtual void setReceiver(Receiver receiver) = 0;
};

} // namespace lv::platform
