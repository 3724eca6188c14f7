#pragma once

#include <QString>
#include <QStringList>

#include <optional>

struct udev;

namespace lv::platform {

// Finds, through udev, the other device nodes of the device that owns a hidraw node.
class UdevHidNodes {
public:
    // Takes a reference on `context`.
    explicit UdevHidNodes(udev* context);
    ~UdevHidNodes();
    UdevHidNodes(const UdevHidNodes&) = delete;
    UdevHidNodes& operator=(const UdevHidNodes&) = delete;

    // The kernel event nodes (/dev/input/event*) its HID device feeds.
    QStringList eventNodesOf(const QString& hidrawNode) const;
    // The usbdevfs node (/dev/bus/usb/BBB/DDD) of the USB device above it, none on another bus.
    std::optional<QString> usbDeviceNodeOf(const QString& hidrawNode) const;

private:
    udev* m_udev;
};

} // namespace lv::platform
