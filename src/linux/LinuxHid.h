#pragma once

#include "platform/Hid.h"
#include "platform/LifeToken.h"
#include "platform/Permissions.h"
#include "platform/Scheduler.h"

#include <QString>

#include <map>
#include <memory>
#include <mutex>

namespace lv::platform {

class HidrawSystem;
struct HidNodeEvent;

// The system's hidraw interfaces of the listed tablets. Each open interface's node is read on the main
// thread's event loop (HidrawNode) and its reports reach the observer in the turn that read them; its
// kernel event nodes are held while it is open. A listed interface whose node cannot be opened yet, or
// whose event nodes cannot be held yet, is tried again whenever udev says that node was added or
// changed, so access granted while the program runs takes effect without a restart. Notices reach the
// observer on the main thread; output reports may come from any thread.
class LinuxHid final : public Hid {
public:
    LinuxHid(TaskQueue& mainQueue, std::unique_ptr<HidrawSystem> system);
    ~LinuxHid() override;
    LinuxHid(const LinuxHid&) = delete;
    LinuxHid& operator=(const LinuxHid&) = delete;

    void setMatching(std::vector<HidMatch> matches) override;
    // Success unless udev or hidapi cannot start (NotReady): a tablet that cannot be opened yet does not
    // keep the others, or itself once access is granted, from being used.
    std::int32_t open(bool exclusive) override;
    void start(HidObserver* observer) override;
    void stop(HidObserver* observer) override;
    std::int32_t setOutputReport(HidInterfaceId id, std::uint8_t reportId, const QByteArray& data) override;
    std::int32_t usbControlRequest(HidInterfaceId id, const UsbControlRequest& request, std::uint8_t* buffer,
                                   std::uint16_t length) override;

    // What the permission page shows: whether a listed tablet is plugged in, and which of its nodes
    // cannot be opened for lack of the right. Any thread.
    TabletAccess tabletAccess() const;

private:
    class OpenInterface;

    void nodeEvent(const HidNodeEvent& event);
    // Opens the node when it belongs to a listed tablet and is not open yet, else tries again to hold
    // its event nodes.
    void offer(const QString& hidrawNode);
    // Opens a listed interface and holds its event nodes; one that cannot be opened waits for the next
    // offer.
    void attach(const HidInterfaceInfo& info);
    void detach(const QString& hidrawNode);
    void detachInterface(HidInterfaceId id);
    void holdEventNodes(OpenInterface& interface);
    void updateAccess();
    std::shared_ptr<OpenInterface> find(HidInterfaceId id) const;
    // The open interface of the node, 0 for none.
    HidInterfaceId idOfNode(const QString& hidrawNode) const;

    TaskQueue& m_mainQueue;
    const std::unique_ptr<HidrawSystem> m_system;
    std::vector<HidMatch> m_matching;
    bool m_exclusive = false;
    bool m_ready = false;
    HidObserver* m_observer = nullptr;
    // Ids start at 1; 0 stands for none.
    HidInterfaceId m_nextId = 1;
    // Listed nodes present but not open, to the errno of their last try (warned about once). Main thread.
    std::map<QString, int> m_unopened;
    mutable std::mutex m_mutex;
    std::map<HidInterfaceId, std::shared_ptr<OpenInterface>> m_interfaces;
    TabletAccess m_access;
    LifeToken m_life;
};

} // namespace lv::platform
