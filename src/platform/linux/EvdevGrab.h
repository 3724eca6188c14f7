#pragma once

#include <QStringList>

#include <vector>

struct libevdev;

namespace lv::platform {

// Holds kernel event nodes for exclusive use (EVIOCGRAB), so the kernel's own tablet driver does not
// move the pointer while this process drives the tablet; released on destruction.
class EvdevGrab {
public:
    // Grabs each node it can; a node it cannot open or grab is logged and left alone.
    explicit EvdevGrab(const QStringList& eventNodes);
    ~EvdevGrab();
    EvdevGrab(const EvdevGrab&) = delete;
    EvdevGrab& operator=(const EvdevGrab&) = delete;

    int grabbedCount() const { return int(m_grabs.size()); }

private:
    struct Grab {
        int fd;
        libevdev* device;
    };
    std::vector<Grab> m_grabs;
};

} // namespace lv::platform
