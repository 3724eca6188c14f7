#pragma once

#include "platform/Hid.h"
#include "platform/Scheduler.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>

class QSocketNotifier;
struct udev;
struct udev_monitor;

namespace lv::platform {

class UdevHidNodes;

// The system's hidraw interfaces: arrival and removal from a udev monitor, properties from hidapi's
// enumeration, one reader thread per open interface, the tablet's event nodes held while it is open,
// and the control request on the owning USB device. Notices reach the observer on the main thread.
class LinuxHid final : public Hid {
public:
    explicit LinuxHid(TaskQueue& mainQueue);
    ~LinuxHid() override;
    LinuxHid(const LinuxHid&) = delete;
    LinuxHid& operator=(const LinuxHid&) = delete;

    void setMatching(std::vector<HidMatch> matches) override;
    std::int32_t open(bool exclusive) override;
    void start(HidObserver* observer) override;
    std::int32_t setOutputReport(HidInterfaceId id, std::uint8_t reportId, const QByteArray& data) override;
    std::int32_t usbControlRequest(HidInterfaceId id, const UsbControlRequest& request, std::uint8_t* buffer,
                                   std::uint16_t length) override;

private:
    class OpenInterface;

    // The matched interfaces present now, from hidapi's enumeration.
    std::vector<HidInterfaceInfo> matchedInterfaces() const;
    void attach(const QString& hidrawNode);
    void detach(const QString& hidrawNode);
    void readMonitor();
    void deliver(HidInterfaceId id, const QByteArray& report);
    std::shared_ptr<OpenInterface> find(HidInterfaceId id) const;

    TaskQueue& m_mainQueue;
    std::vector<HidMatch> m_matching;
    bool m_exclusive = false;
    bool m_ready = false;
    HidObserver* m_observer = nullptr;
    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<UdevHidNodes> m_nodes;
    HidInterfaceId m_nextId = 1;
    mutable std::mutex m_mutex;
    std::map<HidInterfaceId, std::shared_ptr<OpenInterface>> m_interfaces;
    // Tasks posted by reader threads do nothing once the backend is gone.
    std::shared_ptr<LinuxHid*> m_self;
};

} // namespace lv::platform
