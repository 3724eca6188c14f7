#pragma once

#include "linux/HidrawSystem.h"

#include <memory>

class QSocketNotifier;
struct udev;
struct udev_monitor;

namespace lv::platform {

class UdevHidNodes;

// The real system: a udev monitor on the hidraw and input subsystems read on the main thread's event
// loop, hidapi's enumeration (usage pages of every top-level collection, bus type), open(2) on
// /dev/hidraw*, and EVIOCGRAB on the kernel event nodes. hidapi is used for enumeration only: no
// hidapi device is ever opened.
class UdevHidrawSystem final : public HidrawSystem {
public:
    UdevHidrawSystem();
    ~UdevHidrawSystem() override;
    UdevHidrawSystem(const UdevHidrawSystem&) = delete;
    UdevHidrawSystem& operator=(const UdevHidrawSystem&) = delete;

    bool prepare() override;
    bool watch(std::function<void(const HidNodeEvent&)> onEvent) override;
    std::vector<HidInterfaceInfo> listedInterfaces(const std::vector<HidMatch>& matching) override;
    int openNode(const QString& hidrawNode) override;
    QStringList eventNodesOf(const QString& hidrawNode) override;
    int grabEventNode(const QString& eventNode) override;
    void releaseEventNode(int handle) override;
    std::optional<QString> usbDeviceNodeOf(const QString& hidrawNode) override;

private:
    void readMonitor();

    bool m_hidapiReady = false;
    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
    std::unique_ptr<UdevHidNodes> m_nodes;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::function<void(const HidNodeEvent&)> m_onEvent;
};

} // namespace lv::platform
