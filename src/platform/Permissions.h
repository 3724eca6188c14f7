#pragma once

#include <QString>

#include <vector>

namespace lv::platform {

// The two rights the driver needs and where the user learns to grant them.
enum class AccessTopic {
    // Posting synthetic pen, mouse and key events.
    EventPosting,
    // Reading the tablet's own reports.
    DeviceAccess,
};

// Whether the listed tablets plugged in can be used.
enum class DeviceAccess {
    // No listed tablet is plugged in.
    NoTablet,
    // Every listed tablet plugged in is read and held.
    Accessible,
    // A listed tablet is plugged in but one of its nodes cannot be opened for lack of the right; it is
    // tried again whenever the system says its access changed.
    PresentButNotAccessible,
};

struct TabletAccess {
    DeviceAccess access = DeviceAccess::NoTablet;
    // The nodes that cannot be opened for lack of the right (Linux: hidraw and kernel event nodes).
    std::vector<QString> inaccessibleNodes;
    bool operator==(const TabletAccess&) const = default;
};

class Permissions {
public:
    virtual ~Permissions() = default;
    // Whether synthetic events can be posted (Linux: /dev/uinput is writable); never asks the user.
    virtual bool canPostEvents() const = 0;
    // The listed tablets' access as it stands now; never asks the user. Any thread.
    virtual TabletAccess tabletAccess() const = 0;
    // Opens the help page on device access at the section for `topic`; false when it did not open.
    virtual bool openAccessHelp(AccessTopic topic) = 0;
};

} // namespace lv::platform
