/*
 * Overrides only the request and flashing parts of the USB transport. The boot loader gets no
 * connect or status request, comes up in its boot loader, and is flashed over the Torla route.
 */
#include "device/BootLoaderTransport.h"

namespace lv {

DeviceTransport::Req BootLoaderTransport::connectRequest(const MHIDDevice&, const MHIDDeviceRef&) const
{
    return nullptr;
}

DeviceTransport::Req BootLoaderTransport::statusRequest(const MHIDDevice&, const MHIDDeviceRef&) const
{
    return nullptr;
}

bool BootLoaderTransport::startsInBootLoader() const { return true; }

FlashRoute BootLoaderTransport::flashRoute() const { return FlashRoute::TorlaBootLoader; }

} // namespace lv
