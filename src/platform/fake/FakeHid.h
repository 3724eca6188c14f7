#pragma once

#include "platform/Hid.h"
#include "platform/LifeToken.h"
#include "platform/Scheduler.h"

#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace lv::platform {

// Scripted HID interfaces. A test (or the simulated tablet) plugs interfaces in and out at will and
// injects input reports; every notice reaches the observer in a later turn of the main queue, as the
// real backend's do. Output reports are recorded and handed to the interface's handler, when it has
// one, on the sender's thread.
class FakeHid final : public Hid {
public:
    struct OutputReport {
        HidInterfaceId id = 0;
        std::uint8_t reportId = 0;
        QByteArray data;
        bool operator==(const OutputReport&) const = default;
    };
    using OutputHandler = std::function<void(HidInterfaceId id, std::uint8_t reportId, const QByteArray& data)>;
    using ControlHandler = std::function<std::int32_t(HidInterfaceId id, const UsbControlRequest& request,
                                                      std::uint8_t* buffer, std::uint16_t length)>;

    explicit FakeHid(TaskQueue& mainQueue);

    void setMatching(std::vector<HidMatch> matches) override;
    std::int32_t open(bool exclusive) override;
    bool isExclusive() const;
    void start(HidObserver* observer) override;
    void stop(HidObserver* observer) override;
    std::int32_t setOutputReport(HidInterfaceId id, std::uint8_t reportId, const QByteArray& data) override;
    std::int32_t usbControlRequest(HidInterfaceId id, const UsbControlRequest& request, std::uint8_t* buffer,
                                   std::uint16_t length) override;

    // What open() answers: Success unless a test takes the right away.
    void setOpenStatus(std::int32_t status);
    // Plugs an interface in; once started, a matched one arrives in a later turn of the main queue.
    HidInterfaceId addInterface(HidInterfaceInfo info);
    // Unplugs it now: sends fail from here on, reports injected from now are lost, and the removal is
    // told in a later turn (after the reports injected before it).
    void removeInterface(HidInterfaceId id);
    // A report from the device, told in a later turn while the interface is plugged in and matched.
    void injectInputReport(HidInterfaceId id, const QByteArray& report);
    // The same report told at once, on the calling thread: a device that answers while its writer is
    // still inside the write, as a real reader thread may hand the answer to the main loop before the
    // writer's thread goes on.
    void injectInputReportNow(HidInterfaceId id, const QByteArray& report);
    bool isPlugged(HidInterfaceId id) const;

    // What the device does with the output reports and control requests of one interface.
    void setOutputHandler(HidInterfaceId id, OutputHandler handler);
    void setControlHandler(HidInterfaceId id, ControlHandler handler);
    std::vector<OutputReport> outputReports() const;
    void clearOutputReports();
    std::vector<HidMatch> matching() const;
    bool isStarted() const;

private:
    struct Interface {
        HidInterfaceInfo info;
        bool plugged = true;
        // Told to the observer (and not yet told gone).
        bool announced = false;
        OutputHandler outputHandler;
        ControlHandler controlHandler;
    };

    bool matches(const HidInterfaceInfo& info) const;
    void announce(HidInterfaceId id);
    // The observer to tell a report of the interface: none unless it was announced (an interface being
    // unplugged still tells the reports injected before).
    HidObserver* reportObserver(HidInterfaceId id) const;

    TaskQueue& m_mainQueue;
    mutable std::mutex m_mutex;
    std::vector<HidMatch> m_matching;
    std::int32_t m_openStatus = HidStatus::Success;
    bool m_exclusive = false;
    HidObserver* m_observer = nullptr;
    HidInterfaceId m_nextId = 1;
    std::map<HidInterfaceId, Interface> m_interfaces;
    std::vector<OutputReport> m_outputReports;
    LifeToken m_life;
};

} // namespace lv::platform
