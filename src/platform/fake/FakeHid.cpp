/*
 * Simulates HID interfaces for tests. Interfaces sit in a map under one mutex, each with plugged
 * and announced flags. start() and addInterface() queue announce() on the main queue, which tells
 * the observer once about a plugged, matched interface. removeInterface() clears plugged at once,
 * then erases the entry and tells the removal in a later turn. Sends and injections check plugged
 * under the lock, and observers and handlers are called after the lock is released.
 */
#include "platform/fake/FakeHid.h"

#include "platform/PlatformLog.h"

#include <QtGlobal>

#include <algorithm>

namespace lv::platform {

FakeHid::FakeHid(TaskQueue& mainQueue) : m_mainQueue(mainQueue) {}

void FakeHid::setMatching(std::vector<HidMatch> matches)
{
    const std::lock_guard lock(m_mutex);
    m_matching = std::move(matches);
}

std::int32_t FakeHid::open(bool exclusive)
{
    const std::lock_guard lock(m_mutex);
    // open() opens nothing: it stores the mode and answers the scripted status, which stays the
    // same until setOpenStatus() changes it.
    m_exclusive = exclusive;
    return m_openStatus;
}

void FakeHid::start(HidObserver* observer)
{
    // Ids are gathered under the lock and one task is queued per plugged interface; matching is
    // checked only when announce() runs.
    std::vector<HidInterfaceId> present;
    {
        const std::lock_guard lock(m_mutex);
        m_observer = observer;
        for (const auto& [id, interface] : m_interfaces) {
            if (interface.plugged)
                present.push_back(id);
        }
    }
    for (HidInterfaceId id : present)
        m_mainQueue.async(whileAlive(m_life.weak(this), [id](FakeHid& self) { self.announce(id); }));
}

void FakeHid::stop(HidObserver* observer)
{
    const std::lock_guard lock(m_mutex);
    if (m_observer == observer)
        m_observer = nullptr;
}

std::int32_t FakeHid::setOutputReport(HidInterfaceId id, std::uint8_t reportId, const QByteArray& data)
{
    OutputHandler handler;
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_interfaces.find(id);
        if (found == m_interfaces.end() || !found->second.plugged)
            return HidStatus::NoDevice;
        // The report is recorded before the handler runs, and the handler is copied out so that it
        // runs without the non-recursive mutex held. A handler may therefore call back into the
        // fake, for example to inject a reply.
        m_outputReports.push_back({id, reportId, data});
        handler = found->second.outputHandler;
    }
    if (handler)
        handler(id, reportId, data);
    return HidStatus::Success;
}

std::int32_t FakeHid::usbControlRequest(HidInterfaceId id, const UsbControlRequest& request, std::uint8_t* buffer,
                                        std::uint16_t length)
{
    ControlHandler handler;
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_interfaces.find(id);
        if (found == m_interfaces.end() || !found->second.plugged)
            return HidStatus::NoDevice;
        handler = found->second.controlHandler;
    }
    // A plugged interface with no control handler answers Error; otherwise the handler's status,
    // and whatever it writes into the buffer, is the answer.
    if (!handler)
        return HidStatus::Error;
    return handler(id, request, buffer, length);
}

void FakeHid::setOpenStatus(std::int32_t status)
{
    const std::lock_guard lock(m_mutex);
    m_openStatus = status;
}

HidInterfaceId FakeHid::addInterface(HidInterfaceInfo info)
{
    HidInterfaceId id = 0;
    bool started = false;
    {
        const std::lock_guard lock(m_mutex);
        id = m_nextId++;
        m_interfaces[id].info = std::move(info);
        // Before start() there is no observer, so the interface waits, plugged, and start() queues
        // its announcement later.
        started = m_observer != nullptr;
    }
    if (started)
        m_mainQueue.async(whileAlive(m_life.weak(this), [id](FakeHid& self) { self.announce(id); }));
    return id;
}

void FakeHid::removeInterface(HidInterfaceId id)
{
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_interfaces.find(id);
        if (found == m_interfaces.end() || !found->second.plugged)
            return;
        // Clearing plugged now makes sends fail and new injections get lost. The entry stays in
        // the map until the task below runs, so reports queued earlier still find it announced and
        // reach the observer before the removal.
        found->second.plugged = false;
    }
    m_mainQueue.async(whileAlive(m_life.weak(this), [id](FakeHid& self) {
        HidObserver* observer = nullptr;
        {
            const std::lock_guard lock(self.m_mutex);
            const auto found = self.m_interfaces.find(id);
            if (found == self.m_interfaces.end())
                return;
            // The removal is told only for an interface that was announced; an unmatched one that
            // never arrived vanishes without a notice.
            if (found->second.announced)
                observer = self.m_observer;
            self.m_interfaces.erase(found);
        }
        if (observer)
            observer->hidInterfaceRemoved(id);
    }));
}

void FakeHid::injectInputReport(HidInterfaceId id, const QByteArray& report)
{
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_interfaces.find(id);
        if (found == m_interfaces.end() || !found->second.plugged) {
            qCDebug(lvPlatform, "report for unplugged interface %llu lost", static_cast<unsigned long long>(id));
            return;
        }
    }
    // Plugged is checked at injection; the queued task checks only announced, so a report injected
    // before removeInterface() is still delivered.
    m_mainQueue.async(whileAlive(m_life.weak(this), [id, report](FakeHid& self) {
        if (HidObserver* observer = self.reportObserver(id))
            observer->hidInputReport(id, report);
    }));
}

void FakeHid::injectInputReportNow(HidInterfaceId id, const QByteArray& report)
{
    // Both plugged and announced are needed: an unplugged interface that awaits its removal task
    // is still announced, yet it takes no new report.
    HidObserver* observer = isPlugged(id) ? reportObserver(id) : nullptr;
    if (!observer) {
        qCDebug(lvPlatform, "report for unplugged or unannounced interface %llu lost",
                static_cast<unsigned long long>(id));
        return;
    }
    observer->hidInputReport(id, report);
}

HidObserver* FakeHid::reportObserver(HidInterfaceId id) const
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_interfaces.find(id);
    if (found == m_interfaces.end() || !found->second.announced)
        return nullptr;
    return m_observer;
}

bool FakeHid::isPlugged(HidInterfaceId id) const
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_interfaces.find(id);
    return found != m_interfaces.end() && found->second.plugged;
}

void FakeHid::setOutputHandler(HidInterfaceId id, OutputHandler handler)
{
    const std::lock_guard lock(m_mutex);
    if (const auto found = m_interfaces.find(id); found != m_interfaces.end())
        found->second.outputHandler = std::move(handler);
}

void FakeHid::setControlHandler(HidInterfaceId id, ControlHandler handler)
{
    const std::lock_guard lock(m_mutex);
    if (const auto found = m_interfaces.find(id); found != m_interfaces.end())
        found->second.controlHandler = std::move(handler);
}

std::vector<FakeHid::OutputReport> FakeHid::outputReports() const
{
    const std::lock_guard lock(m_mutex);
    return m_outputReports;
}

void FakeHid::clearOutputReports()
{
    const std::lock_guard lock(m_mutex);
    m_outputReports.clear();
}

std::vector<HidMatch> FakeHid::matching() const
{
    const std::lock_guard lock(m_mutex);
    return m_matching;
}

bool FakeHid::isExclusive() const
{
    const std::lock_guard lock(m_mutex);
    return m_exclusive;
}

bool FakeHid::isStarted() const
{
    const std::lock_guard lock(m_mutex);
    return m_observer != nullptr;
}

// Runs with m_mutex already held by announce(). It compares vendor and product id alone, and an
// empty match list matches nothing.
bool FakeHid::matches(const HidInterfaceInfo& info) const
{
    return std::any_of(m_matching.begin(), m_matching.end(), [&](const HidMatch& match) {
        return match.vendorId == info.vendorId && match.productId == info.productId;
    });
}

void FakeHid::announce(HidInterfaceId id)
{
    HidObserver* observer = nullptr;
    HidInterfaceInfo info;
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_interfaces.find(id);
        // These checks make announce() answer once: a second task for the same id, an unplugged or
        // unmatched interface, or a stopped observer gives no arrival.
        if (found == m_interfaces.end() || !found->second.plugged || found->second.announced || !m_observer
            || !matches(found->second.info))
            return;
        found->second.announced = true;
        observer = m_observer;
        info = found->second.info;
    }
    observer->hidInterfaceArrived(id, info);
}

} // namespace lv::platform
