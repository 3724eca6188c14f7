/*
 * Implements the hidraw backend over libudev, hidapi and plain syscalls. prepare() must succeed
 * first: it starts hidapi, creates the shared udev context and builds the UdevHidNodes helper on
 * it. watch() needs that context to open a netlink monitor, whose socket a QSocketNotifier reads
 * on the event loop; each device that arrives is turned into a HidNodeEvent for the callback.
 * Enumeration goes through hidapi and is filtered by vendor and product before it is grouped,
 * while opening nodes and grabbing them return a descriptor or a negated errno.
 */
#include "linux/UdevHidrawSystem.h"

#include "linux/HidEnumeration.h"
#include "linux/LinuxLog.h"
#include "linux/UdevHidNodes.h"

#include <QFile>
#include <QSocketNotifier>

#include <hidapi.h>
#include <libudev.h>
#include <linux/input.h>

#include <algorithm>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace lv::platform {
namespace {

// The descriptor, or minus the errno.
int openOrError(const char* path, int flags)
{
    // open is retried while it is interrupted; errno is read straight after the failing call, so a
    // missing node gives -ENOENT.
    int fd = -1;
    do
        fd = ::open(path, flags);
    while (fd < 0 && errno == EINTR);
    return fd >= 0 ? fd : -errno;
}

// What a udev device says, as an event of the backend's; none for what the backend does not follow.
std::optional<HidNodeEvent> nodeEventOf(udev_device* device)
{
    const char* action = udev_device_get_action(device);
    const char* subsystem = udev_device_get_subsystem(device);
    const char* node = udev_device_get_devnode(device);
    const char* sysname = udev_device_get_sysname(device);
    // Devices missing any of these, such as input devices without a /dev node, produce no event.
    if (!action || !subsystem || !node || !sysname)
        return std::nullopt;
    HidNodeEvent event;
    // Only eventN input nodes count; the inputN parent and other input nodes produce nothing.
    if (qstrcmp(subsystem, "hidraw") == 0)
        event.kind = HidNodeEvent::Kind::Hidraw;
    else if (qstrcmp(subsystem, "input") == 0 && QByteArray(sysname).startsWith("event"))
        event.kind = HidNodeEvent::Kind::EventNode;
    else
        return std::nullopt;
    // "change" and "bind" also map to Present, so a receiver can get Present for a node it already
    // knows.
    if (qstrcmp(action, "add") == 0 || qstrcmp(action, "change") == 0 || qstrcmp(action, "bind") == 0)
        event.action = HidNodeEvent::Action::Present;
    else if (qstrcmp(action, "remove") == 0)
        event.action = HidNodeEvent::Action::Removed;
    else
        return std::nullopt;
    event.node = QFile::decodeName(node);
    return event;
}

} // namespace

UdevHidrawSystem::UdevHidrawSystem() = default;

// Teardown runs in the reverse order of setup: the notifier goes first so no read fires on a freed
// monitor, then the helper with its own context reference, then the monitor and context, and
// hidapi only if hid_init succeeded.
UdevHidrawSystem::~UdevHidrawSystem()
{
    m_notifier.reset();
    m_nodes.reset();
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    if (m_udev)
        udev_unref(m_udev);
    if (m_hidapiReady)
        hid_exit();
}

bool UdevHidrawSystem::prepare()
{
    // Repeated calls return true once a context exists. If hid_init succeeded but udev_new failed,
    // the flag stays set so a retry does not start hidapi again.
    if (m_udev)
        return true;
    if (!m_hidapiReady) {
        if (hid_init() != 0) {
            qCWarning(lvLinux, "hidapi could not start");
            return false;
        }
        m_hidapiReady = true;
    }
    m_udev = udev_new();
    if (!m_udev) {
        qCWarning(lvLinux, "udev is not available");
        return false;
    }
    m_nodes = std::make_unique<UdevHidNodes>(m_udev);
    return true;
}

bool UdevHidrawSystem::watch(std::function<void(const HidNodeEvent&)> onEvent)
{
    // Returns false before prepare() and on any later call, since one object keeps at most one
    // monitor.
    if (!m_udev || m_monitor)
        return false;
    m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    if (!m_monitor || udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "hidraw", nullptr) != 0
        || udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "input", nullptr) != 0
        || udev_monitor_enable_receiving(m_monitor) != 0) {
        qCWarning(lvLinux, "no udev monitor");
        return false;
    }
    m_onEvent = std::move(onEvent);
    m_notifier = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read);
    // The notifier is the connection's context object, so the lambda capturing this stops firing
    // when the notifier is destroyed.
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { readMonitor(); });
    return true;
}

void UdevHidrawSystem::readMonitor()
{
    // The monitor's socket does not block: every event waiting is taken in this turn.
    while (udev_device* device = udev_monitor_receive_device(m_monitor)) {
        const std::optional<HidNodeEvent> event = nodeEventOf(device);
        // The event already holds its own copy of the node path, so the device is released before
        // the callback runs.
        udev_device_unref(device);
        if (event)
            m_onEvent(*event);
    }
}

std::vector<HidInterfaceInfo> UdevHidrawSystem::listedInterfaces(const std::vector<HidMatch>& matching)
{
    std::vector<HidEnumerationRow> rows;
    // hid_enumerate(0, 0) lists every HID device. A row is kept when some HidMatch has both its
    // vendor and its product id; rows without a path are dropped.
    hid_device_info* list = hid_enumerate(0, 0);
    for (const hid_device_info* row = list; row; row = row->next) {
        const bool listed = std::any_of(matching.begin(), matching.end(), [&](const HidMatch& match) {
            return match.vendorId == row->vendor_id && match.productId == row->product_id;
        });
        if (!listed || !row->path)
            continue;
        rows.push_back({.path = QFile::decodeName(row->path),
                        .vendorId = row->vendor_id,
                        .productId = row->product_id,
                        .product = row->product_string ? QString::fromWCharArray(row->product_string) : QString(),
                        .usagePage = row->usage_page,
                        .usage = row->usage,
                        .busType = int(row->bus_type)});
    }
    // Freed only after every string the kept rows need has been copied into Qt strings.
    hid_free_enumeration(list);
    return groupHidEnumeration(rows);
}

int UdevHidrawSystem::openNode(const QString& hidrawNode)
{
    // Nonblocking and close-on-exec; the result follows openOrError's descriptor-or-negated-errno
    // convention.
    return openOrError(QFile::encodeName(hidrawNode).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
}

QStringList UdevHidrawSystem::eventNodesOf(const QString& hidrawNode)
{
    return m_nodes ? m_nodes->eventNodesOf(hidrawNode) : QStringList();
}

int UdevHidrawSystem::grabEventNode(const QString& eventNode)
{
    const int fd = openOrError(QFile::encodeName(eventNode).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fd;
    // A grab of 1 takes the event device exclusively. On failure the ioctl's errno is saved before
    // close can change it, and the descriptor is closed.
    if (::ioctl(fd, EVIOCGRAB, 1) != 0) {
        const int error = errno;
        ::close(fd);
        return -error;
    }
    return fd;
}

void UdevHidrawSystem::releaseEventNode(int handle)
{
    // A node gone with its device cannot be released, nor needs to be.
    ::ioctl(handle, EVIOCGRAB, 0);
    ::close(handle);
}

std::optional<QString> UdevHidrawSystem::usbDeviceNodeOf(const QString& hidrawNode)
{
    // A context of its own: udev contexts are not to be shared between threads.
    udev* context = udev_new();
    if (!context) {
        qCWarning(lvLinux, "udev is not available to find the USB device of %s", qPrintable(hidrawNode));
        return std::nullopt;
    }
    // The helper holds its own reference, and its temporary is destroyed at the end of this
    // statement, so the unref below drops the last reference.
    std::optional<QString> node = UdevHidNodes(context).usbDeviceNodeOf(hidrawNode);
    udev_unref(context);
    return node;
}

} // namespace lv::platform
