/*
 * Opens the usbdevfs node afresh for each request, sends one control transfer through
 * USBDEVFS_CONTROL, closes the node and maps the outcome to a HidStatus value.
 */
#include "linux/UsbControlTransfer.h"

#include "linux/LinuxLog.h"

#include <QtGlobal>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace lv::platform {
namespace {

// The kernel reads usbdevfs control timeouts in milliseconds.
constexpr unsigned kTimeoutMs = 1000;

} // namespace

std::int32_t usbControlTransfer(const QString& usbDeviceNode, const UsbControlRequest& request, std::uint8_t* buffer,
                                std::uint16_t length)
{
    const QByteArray path = usbDeviceNode.toLocal8Bit();
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        qCWarning(lvLinux, "cannot open USB device %s: %s", path.constData(), std::strerror(error));
        // Permission failures get their own status, so a caller can tell them from a missing
        // device; every other open error reads as NoDevice.
        return error == EACCES || error == EPERM ? HidStatus::NotPermitted : HidStatus::NoDevice;
    }
    usbdevfs_ctrltransfer transfer{};
    transfer.bRequestType = request.requestType;
    transfer.bRequest = request.request;
    transfer.wValue = request.value;
    transfer.wIndex = request.index;
    transfer.wLength = length;
    transfer.timeout = kTimeoutMs;
    // The kernel reads or fills `length` bytes at buffer, depending on the direction bit of
    // requestType.
    transfer.data = buffer;
    const int result = ::ioctl(fd, USBDEVFS_CONTROL, &transfer);
    // errno is saved before close(), which may overwrite it.
    const int error = errno;
    ::close(fd);
    if (result < 0) {
        qCWarning(lvLinux, "control request %02x %02x %04x %04x on %s failed: %s", request.requestType, request.request,
                  request.value, request.index, path.constData(), std::strerror(error));
        return HidStatus::Error;
    }
    return HidStatus::Success;
}

} // namespace lv::platform
