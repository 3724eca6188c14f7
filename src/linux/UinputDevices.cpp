/*
 * Builds the virtual devices from descriptions the frame encoder supplies. For each device, a
 * libevdev description gets a name, the virtual bus type and every code the encoder lists, with
 * absolute axes given ranges from the root geometry. The description is then turned into a managed
 * uinput device. create() builds the pen, mouse and keyboard in that order and stops at the first
 * error, and the devices made so far are destroyed with the partly filled object. recreatePen
 * replaces only the pen's slot.
 */
#include "linux/UinputDevices.h"

#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>

#include <cstring>

namespace lv::platform {
namespace {

struct FreeDevice {
    void operator()(libevdev* device) const { libevdev_free(device); }
};

// The fallback return covers only values outside the enum's three cases.
const char* deviceName(UinputDevice device)
{
    switch (device) {
    case UinputDevice::Pen:
        return LORVAN_APP_NAME " virtual pen";
    case UinputDevice::Mouse:
        return LORVAN_APP_NAME " virtual mouse";
    case UinputDevice::Keyboard:
        return LORVAN_APP_NAME " virtual keyboard";
    }
    return LORVAN_APP_NAME;
}

} // namespace

void UinputDevices::Destroy::operator()(libevdev_uinput* device) const { libevdev_uinput_destroy(device); }

Result<std::unique_ptr<UinputDevices>> UinputDevices::create(const QRectF& rootGeometry)
{
    std::unique_ptr<UinputDevices> devices(new UinputDevices);
    // On the first failure the unique_ptr destroys any devices already created before the error is
    // returned.
    for (const UinputDevice device : {UinputDevice::Pen, UinputDevice::Mouse, UinputDevice::Keyboard}) {
        Result<DevicePtr> created = createDevice(device, rootGeometry);
        if (!created)
            return Error{created.error()};
        devices->m_devices[deviceIndex(device)] = std::move(created).value();
    }
    return devices;
}

UinputDevices::~UinputDevices() = default;

int UinputDevices::fd(UinputDevice device) const
{
    return libevdev_uinput_get_fd(m_devices[deviceIndex(device)].get());
}

Result<void> UinputDevices::recreatePen(const QRectF& rootGeometry)
{
    Result<DevicePtr> created = createDevice(UinputDevice::Pen, rootGeometry);
    if (!created)
        return Error{created.error()};
    // The old pen is destroyed by this assignment, only once its replacement exists, so an error
    // above leaves the old pen in use.
    m_devices[deviceIndex(UinputDevice::Pen)] = std::move(created).value();
    return {};
}

Result<UinputDevices::DevicePtr> UinputDevices::createDevice(UinputDevice device, const QRectF& rootGeometry)
{
    const char* name = deviceName(device);
    // The description is freed on every return path; only the uinput device outlives this call.
    const std::unique_ptr<libevdev, FreeDevice> description(libevdev_new());
    if (!description)
        return Error{QStringLiteral("%1: out of memory").arg(QLatin1String(name))};
    libevdev_set_name(description.get(), name);
    libevdev_set_id_bustype(description.get(), BUS_VIRTUAL);
    for (const UinputCode code : UinputFrameEncoder::enabledCodes(device)) {
        // absInfo is computed for every code but passed only for EV_ABS codes; other types get
        // null.
        const input_absinfo range = UinputFrameEncoder::absInfo(code.code, rootGeometry);
        const int rc =
            libevdev_enable_event_code(description.get(), code.type, code.code, code.type == EV_ABS ? &range : nullptr);
        if (rc != 0)
            return Error{QStringLiteral("%1: cannot enable event type %2 code %3")
                             .arg(QLatin1String(name))
                             .arg(code.type)
                             .arg(code.code)};
    }
    libevdev_uinput* created = nullptr;
    // Managed mode lets libevdev open /dev/uinput itself. rc is a negated errno, which is why
    // strerror takes -rc.
    const int rc = libevdev_uinput_create_from_device(description.get(), LIBEVDEV_UINPUT_OPEN_MANAGED, &created);
    if (rc < 0)
        return Error{QStringLiteral("%1: cannot be created on /dev/uinput: %2")
                         .arg(QLatin1String(name), QString::fromLocal8Bit(std::strerror(-rc)))};
    return DevicePtr(created);
}

} // namespace lv::platform
