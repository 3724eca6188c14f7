#pragma once

namespace lv::platform {

// The two rights the driver needs and where the user learns to grant them.
enum class AccessTopic {
    // Posting synthetic pen, mouse and key events.
    EventPosting,
    // Reading the tablet's own reports.
    DeviceAccess,
};

class Permissions {
public:
    virtual ~Permissions() = default;
    // Whether synthetic events can be posted (Linux: /dev/uinput is writable); never asks the user.
    virtual bool canPostEvents() const = 0;
    // Opens the help page on device access at the section for `topic`; false when it did not open.
    virtual bool openAccessHelp(AccessTopic topic) = 0;
};

} // namespace lv::platform
