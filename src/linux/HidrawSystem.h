#pragma once

#include "platform/Hid.h"

#include <QString>
#include <QStringList>

#include <cerrno>
#include <functional>
#include <optional>
#include <vector>

namespace lv::platform {

// Something udev tells of a hidraw node or a kernel event node.
struct HidNodeEvent {
    enum class Kind {
        Hidraw,
        // A kernel event node (/dev/input/event*).
        EventNode,
    };
    enum class Action {
        // Added, changed or bound: whatever could not be opened before is worth another try (the udev
        // rule installed, `udevadm trigger`, a seat change re-applying access all say "change").
        Present,
        Removed,
    };
    Kind kind = Kind::Hidraw;
    Action action = Action::Present;
    QString node;
};

// Whether an open(2) failed for lack of the right, which a udev rule or a seat change may grant later.
inline bool isAccessError(int error) { return error == EACCES || error == EPERM; }

// What the HID backend needs of the system: udev, hidapi's enumeration, /dev and the kernel's grab. Kept
// apart so the backend's logic runs in tests against a stand-in. Main thread, except
// usbDeviceNodeOf().
class HidrawSystem {
public:
    virtual ~HidrawSystem() = default;

    // Readies enumeration and look-ups; false (logged) when the system offers none.
    virtual bool prepare() = 0;
    // From now on tells node events, on the main thread; false (logged) when nothing can be watched.
    virtual bool watch(std::function<void(const HidNodeEvent&)> onEvent) = 0;
    // The interfaces present whose vendor and product id are among `matching`, accessible or not.
    virtual std::vector<HidInterfaceInfo> listedInterfaces(const std::vector<HidMatch>& matching) = 0;
    // Opens a hidraw node for reading and writing, non-blocking: the descriptor, or minus the errno.
    virtual int openNode(const QString& hidrawNode) = 0;
    // The kernel event nodes the HID device of a hidraw node feeds.
    virtual QStringList eventNodesOf(const QString& hidrawNode) = 0;
    // Holds a kernel event node for exclusive use: a handle to release, or minus the errno.
    virtual int grabEventNode(const QString& eventNode) = 0;
    virtual void releaseEventNode(int handle) = 0;
    // The usbdevfs node of the USB device above a hidraw node, none on another bus. Any thread.
    virtual std::optional<QString> usbDeviceNodeOf(const QString& hidrawNode) = 0;
};

} // namespace lv::platform
