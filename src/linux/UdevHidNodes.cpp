/*
 * Finds the device nodes related to a hidraw node by walking the udev device tree: the hidraw
 * device is looked up by its file name, then either its "hid" parent or its "usb"/"usb_device"
 * ancestor is taken. The event node search lists the "input" devices below that HID parent and
 * keeps those whose sysname begins with "event". Every udev object this code creates is held by a
 * unique_ptr with an unref deleter, so each return path drops its reference. Parents are borrowed
 * from their child and never unrefed. The class keeps its own reference on the context for as long
 * as it lives.
 */
#include "linux/UdevHidNodes.h"

#include <QFileInfo>

#include <libudev.h>

#include <memory>

namespace lv::platform {
namespace {

// Deleter that drops the reference a udev_device_new_* call returned.
struct DeviceUnref {
    void operator()(udev_device* device) const { udev_device_unref(device); }
};
struct EnumerateUnref {
    void operator()(udev_enumerate* enumerate) const { udev_enumerate_unref(enumerate); }
};
using DevicePtr = std::unique_ptr<udev_device, DeviceUnref>;

// Only the last path component is used, so "/dev/hidraw3" is looked up as sysname "hidraw3" in the
// hidraw subsystem; null when udev knows no such device.
DevicePtr hidrawDevice(udev* context, const QString& hidrawNode)
{
    const QByteArray sysname = QFileInfo(hidrawNode).fileName().toLocal8Bit();
    return DevicePtr(udev_device_new_from_subsystem_sysname(context, "hidraw", sysname.constData()));
}

} // namespace

// udev_ref keeps the context valid even after the caller drops its own reference; the destructor
// balances it.
UdevHidNodes::UdevHidNodes(udev* context) : m_udev(udev_ref(context)) {}

UdevHidNodes::~UdevHidNodes() { udev_unref(m_udev); }

QStringList UdevHidNodes::eventNodesOf(const QString& hidrawNode) const
{
    QStringList nodes;
    const DevicePtr hidraw = hidrawDevice(m_udev, hidrawNode);
    // Borrowed from the child, which keeps it alive.
    udev_device* hid = hidraw ? udev_device_get_parent_with_subsystem_devtype(hidraw.get(), "hid", nullptr) : nullptr;
    // The list stays empty when the node is unknown to udev or has no HID parent.
    if (!hid)
        return nodes;
    std::unique_ptr<udev_enumerate, EnumerateUnref> enumerate(udev_enumerate_new(m_udev));
    if (!enumerate)
        return nodes;
    udev_enumerate_add_match_subsystem(enumerate.get(), "input");
    // Matching on the parent keeps only input devices below this HID device in sysfs; the sysname
    // test in the loop then narrows them to eventN nodes.
    udev_enumerate_add_match_parent(enumerate.get(), hid);
    udev_enumerate_scan_devices(enumerate.get());
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get()))
    {
        // Each list entry names a syspath; a device that disappeared after the scan gives null
        // here and is skipped.
        const DevicePtr input(udev_device_new_from_syspath(m_udev, udev_list_entry_get_name(entry)));
        const char* node = input ? udev_device_get_devnode(input.get()) : nullptr;
        const char* sysname = input ? udev_device_get_sysname(input.get()) : nullptr;
        if (node && sysname && QByteArray(sysname).startsWith("event"))
            nodes << QString::fromLocal8Bit(node);
    }
    return nodes;
}

std::optional<QString> UdevHidNodes::usbDeviceNodeOf(const QString& hidrawNode) const
{
    const DevicePtr hidraw = hidrawDevice(m_udev, hidrawNode);
    // Borrowed from hidraw like the HID parent above; the node string is converted before hidraw
    // is released at the end of the function.
    udev_device* usb =
        hidraw ? udev_device_get_parent_with_subsystem_devtype(hidraw.get(), "usb", "usb_device") : nullptr;
    const char* node = usb ? udev_device_get_devnode(usb) : nullptr;
    // Without a usb_device ancestor, for example on another bus, there is no node.
    if (!node)
        return std::nullopt;
    return QString::fromLocal8Bit(node);
}

} // namespace lv::platform
