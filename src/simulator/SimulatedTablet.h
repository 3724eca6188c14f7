#pragma once

#include "platform/Hid.h"
#include "platform/LifeToken.h"
#include "platform/Scheduler.h"
#include "simulator/SimulatedBootLoader.h"
#include "simulator/SimulatedReports.h"
#include "simulator/SimulatedTabletProfile.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lv::platform {
class FakeHid;
}

// A tablet on the fake HID backend that speaks the vendor protocol: it answers the USB connect (new
// and old style), status (both tilt variants), cpu/pen and reset requests and the Bluetooth LE
// connect and base-information requests, enters and runs its standard boot loader, plays pen and key
// reports, and misbehaves on demand.
// Everything it does happens on the main queue, whatever thread the requests come from, unless it is
// told to answer at once.
class SimulatedTablet {
public:
    SimulatedTablet(lv::platform::FakeHid& hid, lv::platform::TaskQueue& mainQueue, SimulatedTabletProfile profile);
    ~SimulatedTablet();
    SimulatedTablet(const SimulatedTablet&) = delete;
    SimulatedTablet& operator=(const SimulatedTablet&) = delete;

    const SimulatedTabletProfile& profile() const { return m_profile; }
    // A Bluetooth LE tablet's battery level changed: it sends its base information with the new level.
    void reportBattery(std::uint8_t level);

    // Plugs every interface in (again after an unplug: as new interfaces).
    void plugIn();
    // Unplugs every interface at once; requests still on their way are not answered.
    void unplug();
    bool isPlugged() const { return !m_interfaces.empty(); }
    // The backend's id of the interface at this index of the profile, while plugged in.
    std::optional<lv::platform::HidInterfaceId> interfaceId(std::size_t index) const;

    // Faults: no answers at all; every report cut to `length` bytes; an unplug as the `count`th
    // request from now arrives, before it is answered.
    void setSilent(bool silent) { m_silent = silent; }
    void setShortReports(std::optional<int> length) { m_shortReports = length; }
    void unplugOnRequest(int count) { m_unplugCountdown = count; }
    // Timing: each request is answered inside its write, on the writer's thread, and every report it
    // sends is told to the HID observer at once; an answer so comes before the write returns, the
    // earliest a real device's answer can come. For single-threaded (virtual-time) tests.
    void setAnswersAtOnce(bool atOnce) { m_answersAtOnce = atOnce; }

    // The boot loader it enters on the enter-boot request: its settings, faults and the image it kept.
    SimulatedBootLoader& bootLoader() { return m_bootLoader; }
    // The boot loader's answer that SimulatedBootLoader::setHoldAt() keeps back: whether one waits, and
    // sending it (with what it does to the bus) now. An unplugged tablet's held answer is dropped.
    bool hasHeldAnswer() const { return bool(m_heldReply); }
    void releaseHeldAnswer();
    // Told on the main queue when the USB control request reaches the vendor interface.
    void setControlRequestHandler(std::function<void()> handler) { m_controlRequestHandler = std::move(handler); }
    // Told on the main queue each time it acknowledges a connect request (USB new or old style,
    // Bluetooth LE), once the acknowledgement is sent: a report sent from here reaches the host after it.
    void setConnectedHandler(std::function<void()> handler) { m_connectedHandler = std::move(handler); }

    // Requests received since plug-in, in arrival order: (report id, bytes).
    const std::vector<std::pair<std::uint8_t, QByteArray>>& requests() const { return m_requests; }

    void sendPenSample(const SimulatedReports::PenSample& sample);
    void sendKey(SimulatedReports::KeyForm form, std::uint16_t keyCode);
    // The samples one `interval` apart, the first at once; cancel the handle to stop.
    lv::platform::TimerHandle playPenSamples(std::vector<SimulatedReports::PenSample> samples,
                                             lv::platform::Duration interval);

private:
    void receive(std::uint8_t reportId, const QByteArray& data);
    void answerUsb(const QByteArray& request);
    void answerBle(const QByteArray& request);
    void acknowledgeConnect(const QByteArray& acknowledgement);
    void sendBaseInformation();
    void answerBootLoader(const QByteArray& request, std::uint16_t command, int payloadLength, int answerLength);
    // Sends the boot loader's answer to `request` and leaves or restarts as it says.
    void carryOut(const QByteArray& request, const SimulatedBootLoader::Reply& reply, int answerLength);
    void send(const QByteArray& report);
    std::uint8_t penReportId() const;

    lv::platform::FakeHid& m_hid;
    lv::platform::TaskQueue& m_mainQueue;
    SimulatedTabletProfile m_profile;
    std::vector<lv::platform::HidInterfaceId> m_interfaces;
    std::vector<std::pair<std::uint8_t, QByteArray>> m_requests;
    bool m_silent = false;
    std::optional<int> m_shortReports;
    bool m_answersAtOnce = false;
    int m_unplugCountdown = 0;
    SimulatedBootLoader m_bootLoader;
    std::function<void()> m_heldReply;
    std::function<void()> m_controlRequestHandler;
    std::function<void()> m_connectedHandler;
    lv::platform::LifeToken m_life;
};
