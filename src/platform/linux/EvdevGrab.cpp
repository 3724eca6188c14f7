/*
 * Opens each given event node and takes an exclusive grab on it through libevdev, keeping the file
 * descriptor and libevdev handle of each success in m_grabs; the destructor ungrabs, frees and
 * closes them all.
 */
#include "platform/linux/EvdevGrab.h"

#include <QtGlobal>

#include <libevdev/libevdev.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace lv::platform {

EvdevGrab::EvdevGrab(const QStringList& eventNodes)
{
    for (const QString& node : eventNodes) {
        const QByteArray path = node.toLocal8Bit();
        const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            qWarning("HID: cannot open %s to hold it: %s", path.constData(), std::strerror(errno));
            continue;
        }
        libevdev* device = nullptr;
        // The grab is tried only when the libevdev handle was made; both calls report failure as a
        // negative errno, hence `-result`.
        int result = libevdev_new_from_fd(fd, &device);
        if (result == 0)
            result = libevdev_grab(device, LIBEVDEV_GRAB);
        if (result != 0) {
            qWarning("HID: cannot hold %s for exclusive use: %s", path.constData(), std::strerror(-result));
            // `device` is still null here when creating the handle failed.
            libevdev_free(device);
            ::close(fd);
            continue;
        }
        m_grabs.push_back({fd, device});
    }
}

EvdevGrab::~EvdevGrab()
{
    for (const Grab& grab : m_grabs) {
        // The node may be gone with its device; releasing then fails harmlessly.
        libevdev_grab(grab.device, LIBEVDEV_UNGRAB);
        // The handle is freed before its descriptor is closed.
        libevdev_free(grab.device);
        ::close(grab.fd);
    }
}

} // namespace lv::platform
