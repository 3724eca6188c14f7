/*
 * Keeps the listed tablets' hidraw interfaces open and reports their state. start lists the
 * interfaces present and attaches each one. Later udev events go to offer or detach for hidraw
 * nodes, and to a fresh hold of event nodes for other kinds. attach opens a node, wraps it in a
 * shared OpenInterface with report and end-of-reading hooks, and stores it under a new id; a node
 * that fails to open is kept in m_unopened with its errno. m_interfaces and m_access are guarded
 * by m_mutex because writes, control requests and tabletAccess may come from other threads. After
 * attaching, detaching or holding again, updateAccess rebuilds the summary from both tables.
 */
#include "linux/LinuxHid.h"

#include "linux/EvdevGrab.h"
#include "linux/HidEnumeration.h"
#include "linux/HidrawNode.h"
#include "linux/HidrawSystem.h"
#include "linux/LinuxLog.h"
#include "linux/UsbControlTransfer.h"

#include <algorithm>

namespace lv::platform {

// One interface held open: its node and the hold on its event nodes. Closed on the main thread before
// it leaves the table's last reference, so a writer thread that still holds it only finds it closed.
class LinuxHid::OpenInterface {
public:
    // The node is built from this->info.path because the info parameter has already been moved
    // into the member. This works only because info is declared before node, so it is initialised
    // first.
    OpenInterface(HidInterfaceInfo info, int fd, HidrawNode::Hooks hooks)
        : info(std::move(info)), node(fd, this->info.path, std::move(hooks))
    {
    }

    // Releases the event nodes, then closes the node once a write in progress has returned.
    void close()
    {
        grab.reset();
        node.close();
    }

    const HidInterfaceInfo info;
    HidrawNode node;
    // Only when opened for exclusive use. Main thread.
    std::unique_ptr<EvdevGrab> grab;
};

LinuxHid::LinuxHid(TaskQueue& mainQueue, std::unique_ptr<HidrawSystem> system)
    : m_mainQueue(mainQueue), m_system(std::move(system))
{
}

LinuxHid::~LinuxHid()
{
    // The table is swapped out under the lock and closed outside it. From this point find returns
    // nothing to other threads, and a close that waits for a write does not hold m_mutex.
    std::map<HidInterfaceId, std::shared_ptr<OpenInterface>> interfaces;
    {
        const std::lock_guard lock(m_mutex);
        interfaces.swap(m_interfaces);
    }
    for (const auto& [id, interface] : interfaces)
        interface->close();
}

void LinuxHid::setMatching(std::vector<HidMatch> matches) { m_matching = std::move(matches); }

std::int32_t LinuxHid::open(bool exclusive)
{
    // The exclusive choice is stored even when prepare fails, and it only affects interfaces
    // attached after this call. prepare runs until it first succeeds; later opens skip it.
    m_exclusive = exclusive;
    if (!m_ready && !m_system->prepare())
        return HidStatus::NotReady;
    m_ready = true;
    return HidStatus::Success;
}

void LinuxHid::start(HidObserver* observer)
{
    if (!m_ready || m_observer) {
        qCWarning(lvLinux, "HID start without a successful open, or twice; ignored");
        return;
    }
    m_observer = observer;
    // Watching starts before the listing so a node that appears in between is not missed. offer
    // skips a node that is already open, so an overlap does no harm.
    if (!m_system->watch([this](const HidNodeEvent& event) { nodeEvent(event); }))
        qCWarning(lvLinux, "tablets plugged in, or granted access, from now on are not seen");
    const std::vector<HidInterfaceInfo> present = m_system->listedInterfaces(m_matching);
    qCDebug(lvLinux, "%zu listed HID interfaces present", present.size());
    for (const HidInterfaceInfo& info : present)
        attach(info);
}

void LinuxHid::stop(HidObserver* observer)
{
    if (m_observer == observer)
        m_observer = nullptr;
}

std::int32_t LinuxHid::setOutputReport(HidInterfaceId id, std::uint8_t reportId, const QByteArray& data)
{
    // A shared copy is taken under the lock. It keeps the record alive through the write even if
    // the main thread detaches the interface at the same moment.
    const std::shared_ptr<OpenInterface> interface = find(id);
    if (!interface)
        return HidStatus::NoDevice;
    return interface->node.write(hidWriteBuffer(reportId, data));
}

std::int32_t LinuxHid::usbControlRequest(HidInterfaceId id, const UsbControlRequest& request, std::uint8_t* buffer,
                                         std::uint16_t length)
{
    const std::shared_ptr<OpenInterface> interface = find(id);
    if (!interface)
        return HidStatus::NoDevice;
    // The USB device above the node is looked up again on each request rather than stored.
    const std::optional<QString> usbNode = m_system->usbDeviceNodeOf(interface->info.path);
    if (!usbNode) {
        qCWarning(lvLinux, "%s has no USB device above it", qPrintable(interface->info.path));
        return HidStatus::NoDevice;
    }
    return usbControlTransfer(*usbNode, request, buffer, length);
}

TabletAccess LinuxHid::tabletAccess() const
{
    const std::lock_guard lock(m_mutex);
    return m_access;
}

void LinuxHid::nodeEvent(const HidNodeEvent& event)
{
    const bool present = event.action == HidNodeEvent::Action::Present;
    if (event.kind == HidNodeEvent::Kind::Hidraw) {
        if (present)
            offer(event.node);
        else
            detach(event.node);
        return;
    }
    // The open interfaces are copied under the lock, and their event nodes are held outside it,
    // because holding calls into the system layer.
    std::vector<std::shared_ptr<OpenInterface>> open;
    {
        const std::lock_guard lock(m_mutex);
        for (const auto& [id, interface] : m_interfaces)
            open.push_back(interface);
    }
    // Which interface an event node belongs to is looked up again for each: the node may not be listed
    // under its device yet, or may have appeared after its hidraw node.
    for (const std::shared_ptr<OpenInterface>& interface : open) {
        if (present)
            holdEventNodes(*interface);
        else if (interface->grab)
            interface->grab->forget(event.node);
    }
    updateAccess();
}

void LinuxHid::offer(const QString& hidrawNode)
{
    if (const std::shared_ptr<OpenInterface> open = find(idOfNode(hidrawNode))) {
        // Access to its event nodes often comes with the same change.
        holdEventNodes(*open);
        updateAccess();
        return;
    }
    // The list is read again with the matching rules because a udev event can name a hidraw node
    // of any device, not only a listed tablet.
    const std::vector<HidInterfaceInfo> listed = m_system->listedInterfaces(m_matching);
    const auto found = std::find_if(listed.begin(), listed.end(),
                                    [&](const HidInterfaceInfo& info) { return info.path == hidrawNode; });
    if (found == listed.end()) {
        qCDebug(lvLinux, "%s is no listed tablet", qPrintable(hidrawNode));
        return;
    }
    attach(*found);
}

void LinuxHid::attach(const HidInterfaceInfo& info)
{
    const int fd = m_system->openNode(info.path);
    if (fd < 0) {
        const int error = -fd;
        // try_emplace keeps an existing entry. A warning is logged only the first time a node
        // fails or when its error changes: error e, then e again, logs once; error e, then a
        // different error f, logs twice.
        const auto [unopened, first] = m_unopened.try_emplace(info.path, error);
        if (first || unopened->second != error) {
            qCWarning(lvLinux, "cannot open %s: %s; it is tried again when udev says its access changed",
                      qPrintable(info.path), qPrintable(qt_error_string(error)));
        }
        unopened->second = error;
        updateAccess();
        return;
    }
    // A successful erase means an earlier try failed, so the recovery is logged.
    if (m_unopened.erase(info.path) != 0)
        qCInfo(lvLinux, "%s can be opened now", qPrintable(info.path));
    // Ids only grow and are never reused while this backend lives, so a late hook or task with an
    // old id finds nothing.
    const HidInterfaceId id = m_nextId++;
    // The hooks live in the interface record, which this backend closes before it goes.
    HidrawNode::Hooks hooks{
        .report =
            [this, id](const QByteArray& report) {
                // The observer is checked for each report, so stop takes effect on the next
                // report.
                if (m_observer)
                    m_observer->hidInputReport(id, report);
            },
        // The removal is told in a later turn: the node's own read is still on the stack. When udev's
        // removal gets there first, this finds nothing left to do.
        .readingEnded =
            [this, id] {
                // The task is tied to this backend's life through m_life, and a repeated detach of
                // the same id returns early.
                m_mainQueue.async(whileAlive(m_life.weak(this), [id](LinuxHid& self) { self.detachInterface(id); }));
            },
    };
    auto interface = std::make_shared<OpenInterface>(info, fd, std::move(hooks));
    if (m_exclusive) {
        interface->grab = std::make_unique<EvdevGrab>(*m_system, info.path);
        holdEventNodes(*interface);
    }
    {
        const std::lock_guard lock(m_mutex);
        // The record goes into the table only after its grab is set up, so find on another thread
        // never sees a half-built interface.
        m_interfaces[id] = interface;
    }
    updateAccess();
    qCDebug(lvLinux, "%s open as interface %llu", qPrintable(info.path), static_cast<unsigned long long>(id));
    // The observer hears of the arrival after the table and the access summary are updated, so a
    // request made from within the notice finds the id.
    if (m_observer)
        m_observer->hidInterfaceArrived(id, interface->info);
}

void LinuxHid::detach(const QString& hidrawNode)
{
    if (const HidInterfaceId id = idOfNode(hidrawNode)) {
        detachInterface(id);
        return;
    }
    if (m_unopened.erase(hidrawNode) != 0)
        updateAccess();
}

void LinuxHid::detachInterface(HidInterfaceId id)
{
    std::shared_ptr<OpenInterface> interface;
    {
        // The record is erased under the lock but closed outside it, because close can wait for a
        // write that another thread is still making.
        const std::lock_guard lock(m_mutex);
        const auto found = m_interfaces.find(id);
        if (found == m_interfaces.end())
            return;
        interface = found->second;
        m_interfaces.erase(found);
    }
    interface->close();
    updateAccess();
    if (m_observer)
        m_observer->hidInterfaceRemoved(id);
}

void LinuxHid::holdEventNodes(OpenInterface& interface)
{
    if (interface.grab)
        interface.grab->holdAll(m_system->eventNodesOf(interface.info.path));
}

void LinuxHid::updateAccess()
{
    TabletAccess access;
    // m_unopened is read without the lock because only the main thread changes it. A node that
    // failed with an error other than a lack of access still counts as present: one such node and
    // no open interfaces gives Accessible.
    bool present = !m_unopened.empty();
    for (const auto& [node, error] : m_unopened) {
        if (isAccessError(error))
            access.inaccessibleNodes.push_back(node);
    }
    const std::lock_guard lock(m_mutex);
    for (const auto& [id, interface] : m_interfaces) {
        present = true;
        if (interface->grab) {
            for (const QString& node : interface->grab->inaccessibleNodes())
                access.inaccessibleNodes.push_back(node);
        }
    }
    access.access = !access.inaccessibleNodes.empty() ? DeviceAccess::PresentButNotAccessible
                  : present                           ? DeviceAccess::Accessible
                                                      : DeviceAccess::NoTablet;
    // The new summary is stored under the same lock that tabletAccess takes, so a reader sees
    // either the old summary or the whole new one.
    m_access = std::move(access);
}

std::shared_ptr<LinuxHid::OpenInterface> LinuxHid::find(HidInterfaceId id) const
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_interfaces.find(id);
    return found == m_interfaces.end() ? nullptr : found->second;
}

HidInterfaceId LinuxHid::idOfNode(const QString& hidrawNode) const
{
    const std::lock_guard lock(m_mutex);
    // The search is linear by path, and 0 means none, which is why ids start at 1.
    const auto found = std::find_if(m_interfaces.begin(), m_interfaces.end(),
                                    [&](const auto& entry) { return entry.second->info.path == hidrawNode; });
    return found == m_interfaces.end() ? 0 : found->first;
}

} // namespace lv::platform
