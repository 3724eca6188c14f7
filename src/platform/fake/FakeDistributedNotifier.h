#pragma once

#include "platform/DistributedNotifier.h"

#include <vector>

namespace lv::platform {

// A session notifier without a bus. Posts are recorded, not looped back; a test hands a message to
// the receiver with deliver(), as if another process (or this one, later) had posted it.
class FakeDistributedNotifier : public DistributedNotifier {
public:
    struct Message {
        QString name;
        QString object;
        QVariantMap userInfo;
    };

    void post(const QString& name, const QString& object, const QVariantMap& userInfo) override;
    void setReceiver(Receiver receiver) override;

    const std::vector<Message>& posted() const { return m_posted; }
    // Calls the receiver at once; without one the message is logged and dropped.
    void deliver(const Message& message);

private:
    std::vector<Message> m_posted;
    Receiver m_receiver;
};

} // namespace lv::platform
