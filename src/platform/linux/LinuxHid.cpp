/*
 * Tracks the matched hidraw interfaces. open() starts hidapi and udev once and checks access.
 * start() sets up the udev monitor and attaches the interfaces already present, and later monitor
 * events attach or detach nodes. Each attached interface is an OpenInterface in m_interfaces,
 * keyed by an id from a counter that only grows, and has its own reader thread. Reader threads put
 * each report in a process-wide pending table and post a task to the main queue; that task
 * delivers the report to the observer only if the backend and the interface both still exist.
 */
#include "platform/linux/LinuxHid.h"

#include "platform/PendingReports.h"
#include "platform/linux/EvdevGrab.h"
#include "platform/linux/HidEnumeration.h"
#include "platform/linux/HidReader.h"
#include "platform/linux/UdevHidNodes.h"
#include "platform/linux/UsbControlTransfer.h"

#include <QSocketNotifier>

#include <hidapi.h>
#include <libudev.h>

#include <algorithm>
#include <unistd.h>

namespace lv::platform {
namespace {

// Which backend read a report, and on which interface; the backend may be gone by the time its
// report reaches the main queue.
struct ReportOrigin {
    // Locks only while the backend's m_self is alive, which it is until the backend is destroyed.
    std::weak_ptr<LinuxHid*> backend;
    HidInterfaceId id = 0;
};

// One table shared by every backend, created on first use; tasks carry only a sequence number and
// fetch the report from here.
PendingReports<ReportOrigin>& pendingReports()
{
    static PendingReports<ReportOrigin> reports;
    return reports;
}

} // namespace

// One interface held open: its device, reader and event-node grab. Writes and the close take the
// same lock, so a send racing the removal sees a closed interface, never a freed device.
class LinuxHid::OpenInterface {
public:
    OpenInterface(HidInterfaceInfo info, hid_device* device) : info(std::move(info)), m_device(device) {}
    ~OpenInterface() { close(); }

    // Called once, after the optional grab is held, so reading starts on a device already kept
    // from the kernel driver.
    void startReading(std::function<void(QByteArrayView)> onReport)
    {
        m_reader = std::make_unique<HidReader>(m_device, std::move(onReport));
    }
    void hold(std::unique_ptr<EvdevGrab> grab) { m_grab = std::move(grab); }

    bool isClosed() const
    {
        const std::lock_guard lock(m_mutex);
        return m_device == nullptr;
    }

    // Holding the lock across hid_write keeps close() from taking the device away mid-write.
    std::int32_t write(const QByteArray& buffer)
    {
        const std::lock_guard lock(m_mutex);
        if (!m_device)
            return HidStatus::NoDevice;
        const int written = hid_write(m_device, reinterpret_cast<const unsigned char*>(buffer.constData()),
                                      std::size_t(buffer.size()));
        if (written < 0) {
            const wchar_t* error = hid_error(m_device);
            qWarning("HID: writing to %s failed: %ls", qPrintable(info.path), error ? error : L"unknown error");
            return HidStatus::Error;
        }
        return HidStatus::Success;
    }

    // Marks it closed, stops and joins the reader, releases the event nodes, then closes the device.
    void close()
    {
        // The device is taken under the lock, so every later write returns NoDevice. A second
        // close(), such as the destructor's after detach(), finds null and returns.
        hid_device* device = nullptr;
        {
            const std::lock_guard lock(m_mutex);
            device = std::exchange(m_device, nullptr);
        }
        if (!device)
            return;
        // The reader still uses the device until it is joined, so the reader is reset before
        // hid_close; this happens outside the lock, so a waiting writer is not held up by the
        // join.
        m_reader.reset();
        m_grab.reset();
        hid_close(device);
    }

    const HidInterfaceInfo info;

private:
    mutable std::mutex m_mutex;
    hid_device* m_device;
    std::unique_ptr<HidReader> m_reader;
    std::unique_ptr<EvdevGrab> m_grab;
};

LinuxHid::LinuxHid(TaskQueue& mainQueue) : m_mainQueue(mainQueue), m_self(std::make_shared<LinuxHid*>(this)) {}

// The notifier goes first so readMonitor cannot run during teardown; clearing the map closes each
// interface and joins its reader before udev and hidapi are released.
LinuxHid::~LinuxHid()
{
    m_notifier.reset();
    {
        const std::lock_guard lock(m_mutex);
        m_interfaces.clear();
    }
    m_nodes.reset();
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    if (m_udev)
        udev_unref(m_udev);
    if (m_ready)
        hid_exit();
}

void LinuxHid::setMatching(std::vector<HidMatch> matches)
{
    m_matching = std::move(matches);
}

// hidapi and udev are set up only on the first successful call. A failure to get udev undoes
// hid_init, so the next call tries both again.
std::int32_t LinuxHid::open(bool exclusive)
{
    m_exclusive = exclusive;
    if (!m_ready) {
        if (hid_init() != 0) {
            qWarning("HID: hidapi could not start");
            return HidStatus::NotReady;
        }
        m_udev = udev_new();
        if (!m_udev) {
            qWarning("HID: udev is not available");
            hid_exit();
            return HidStatus::NotReady;
        }
        m_nodes = std::make_unique<UdevHidNodes>(m_udev);
        m_ready = true;
    }
    const std::vector<HidInterfaceInfo> present = matchedInterfaces();
    qDebug("HID: %zu listed interfaces present", present.size());
    // The first matched node lacking read or write access ends the check with NotPermitted; with
    // no matched node present the result is Success.
    for (const HidInterfaceInfo& info : present) {
        if (::access(info.path.toLocal8Bit().constData(), R_OK | W_OK) != 0) {
            qWarning("HID: no read and write access to %s", qPrintable(info.path));
            return HidStatus::NotPermitted;
        }
    }
    return HidStatus::Success;
}

void LinuxHid::start(HidObserver* observer)
{
    // m_observer doubles as the started flag, so a second start() is refused.
    if (!m_ready || m_observer) {
        qWarning("HID: start without a successful open, or twice; ignored");
        return;
    }
    m_observer = observer;
    m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    // The monitor reports only hidraw devices. Any failed step leaves only the interfaces present
    // now.
    if (m_monitor && udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "hidraw", nullptr) == 0
        && udev_monitor_enable_receiving(m_monitor) == 0) {
        m_notifier = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read);
        // The notifier is the connection's context, so resetting it in the destructor also removes
        // the slot.
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { readMonitor(); });
    } else {
        qWarning("HID: no udev monitor; tablets plugged in from now on are not seen");
    }
    const std::vector<HidInterfaceInfo> present = matchedInterfaces();
    if (present.empty())
        qDebug("HID: no listed tablet present");
    for (const HidInterfaceInfo& info : present)
        attach(info.path);
}

// No closed check here: write() makes that check under the interface's lock.
std::int32_t LinuxHid::setOutputReport(HidInterfaceId id, std::uint8_t reportId, const QByteArray& data)
{
    const std::shared_ptr<OpenInterface> interface = find(id);
    if (!interface)
        return HidStatus::NoDevice;
    return interface->write(hidWriteBuffer(reportId, data));
}

std::int32_t LinuxHid::usbControlRequest(HidInterfaceId id, const UsbControlRequest& request, std::uint8_t* buffer,
                                         std::uint16_t length)
{
    const std::shared_ptr<OpenInterface> interface = find(id);
    if (!interface || interface->isClosed())
        return HidStatus::NoDevice;
    // The control request goes to the USB device node above the hidraw node, not to the hidraw
    // node itself.
    const std::optional<QString> usbNode = m_nodes->usbDeviceNodeOf(interface->info.path);
    if (!usbNode) {
        qWarning("HID: %s has no USB device above it", qPrintable(interface->info.path));
        return HidStatus::NoDevice;
    }
    return usbControlTransfer(*usbNode, request, buffer, length);
}

// Enumerates every HID device again on each call and keeps rows whose vendor and product pair
// matches any entry of m_matching and which have a path; groupHidEnumeration then builds the
// result.
std::vector<HidInterfaceInfo> LinuxHid::matchedInterfaces() const
{
    std::vector<HidEnumerationRow> rows;
    hid_device_info* list = hid_enumerate(0, 0);
    for (const hid_device_info* row = list; row; row = row->next) {
        const bool listed = std::any_of(m_matching.begin(), m_matching.end(), [&](const HidMatch& match) {
            return match.vendorId == row->vendor_id && match.productId == row->product_id;
        });
        if (!listed || !row->path)
            continue;
        rows.push_back({.path = QString::fromLocal8Bit(row->path),
                        .vendorId = row->vendor_id,
                        .productId = row->product_id,
                        .product = row->product_string ? QString::fromWCharArray(row->product_string) : QString(),
                        .usagePage = row->usage_page,
                        .usage = row->usage,
                        .busType = int(row->bus_type)});
    }
    hid_free_enumeration(list);
    return groupHidEnumeration(rows);
}

void LinuxHid::attach(const QString& hidrawNode)
{
    {
        // A node already open is ignored, so start() and an udev add for the same node open it
        // only once.
        const std::lock_guard lock(m_mutex);
        for (const auto& [id, interface] : m_interfaces) {
            if (interface->info.path == hidrawNode)
                return;
        }
    }
    // udev reports every hidraw node, so enumeration decides whether this one is a listed tablet
    // and supplies its properties.
    const std::vector<HidInterfaceInfo> matched = matchedInterfaces();
    const auto found = std::find_if(matched.begin(), matched.end(),
                                    [&](const HidInterfaceInfo& info) { return info.path == hidrawNode; });
    if (found == matched.end()) {
        qDebug("HID: %s is no listed tablet", qPrintable(hidrawNode));
        return;
    }
    hid_device* device = hid_open_path(hidrawNode.toLocal8Bit().constData());
    if (!device) {
        const wchar_t* error = hid_error(nullptr);
        qWarning("HID: cannot open %s: %ls", qPrintable(hidrawNode), error ? error : L"unknown error");
        return;
    }
    const HidInterfaceId id = m_nextId++;
    auto interface = std::make_shared<OpenInterface>(*found, device);
    // With exclusive use, the tablet's event nodes are grabbed for as long as this interface stays
    // open.
    if (m_exclusive)
        interface->hold(std::make_unique<EvdevGrab>(m_nodes->eventNodesOf(hidrawNode)));
    std::weak_ptr<LinuxHid*> weak = m_self;
    TaskQueue* mainQueue = &m_mainQueue;
    // The reader callback holds no pointer to the backend, only a weak handle, the queue and the
    // id, so a queued task outlives the backend without touching it.
    interface->startReading([weak, mainQueue, id](QByteArrayView report) {
        const std::uint64_t sequence = pendingReports().add({weak, id}, report);
        mainQueue->async([sequence] {
            PendingReports<ReportOrigin>::Report pending;
            // A failed take means the table has nothing under this sequence, and the task ends.
            if (!pendingReports().take(sequence, pending))
                return;
            if (const std::shared_ptr<LinuxHid*> self = pending.origin.backend.lock())
                (*self)->deliver(pending.origin.id, pending.data);
        });
    });
    {
        const std::lock_guard lock(m_mutex);
        // The interface joins the map before the observer hears of it, so calls the observer makes
        // with the id find it.
        m_interfaces[id] = interface;
    }
    qDebug("HID: %s open as interface %llu", qPrintable(hidrawNode), static_cast<unsigned long long>(id));
    m_observer->hidInterfaceArrived(id, interface->info);
}

// Paths that were never opened, or are already detached, are ignored.
void LinuxHid::detach(const QString& hidrawNode)
{
    std::shared_ptr<OpenInterface> interface;
    HidInterfaceId id = 0;
    {
        const std::lock_guard lock(m_mutex);
        const auto found = std::find_if(m_interfaces.begin(), m_interfaces.end(),
                                        [&](const auto& entry) { return entry.second->info.path == hidrawNode; });
        if (found == m_interfaces.end())
            return;
        id = found->first;
        interface = found->second;
        m_interfaces.erase(found);
    }
    // Closing happens after the map lock is released, because it joins the reader thread.
    interface->close();
    m_observer->hidInterfaceRemoved(id);
}

void LinuxHid::readMonitor()
{
    // Handles one device per activation of the notifier. Actions other than add and remove, and
    // events without a device node, are dropped.
    udev_device* device = udev_monitor_receive_device(m_monitor);
    if (!device)
        return;
    const char* action = udev_device_get_action(device);
    const char* node = udev_device_get_devnode(device);
    if (action && node) {
        const QString path = QString::fromLocal8Bit(node);
        if (qstrcmp(action, "add") == 0)
            attach(path);
        else if (qstrcmp(action, "remove") == 0)
            detach(path);
    }
    udev_device_unref(device);
}

// Drops a report whose interface was removed or closed between the read and this task.
void LinuxHid::deliver(HidInterfaceId id, const QByteArray& report)
{
    const std::shared_ptr<OpenInterface> interface = find(id);
    if (interface && !interface->isClosed())
        m_observer->hidInputReport(id, report);
}

// Returns a shared copy, so the interface stays alive for the caller even if it is detached
// meanwhile.
std::shared_ptr<LinuxHid::OpenInterface> LinuxHid::find(HidInterfaceId id) const
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_interfaces.find(id);
    return found == m_interfaces.end() ? nullptr : found->second;
}

} // namespace lv::platform
