/*
 * Turns the flat rows of a HID enumeration into one HidInterfaceInfo per path, and builds the
 * bytes written for an output report. groupHidEnumeration takes the rows in order and searches
 * linearly for an entry with the same path. When there is none, it creates the entry from that
 * row. It then appends the row's usage page and usage, so entries keep the order in which their
 * paths first appear.
 */
#include "linux/HidEnumeration.h"

#include <algorithm>

namespace lv::platform {
namespace {

// hidapi's bus type values (hid_bus_type), kept here so this file needs no hidapi header.
constexpr int kBusUsb = 0x01;
constexpr int kBusBluetooth = 0x02;

HidTransport transportOf(int busType)
{
    switch (busType) {
    case kBusUsb:
        return HidTransport::Usb;
    case kBusBluetooth:
        return HidTransport::Bluetooth;
    default:
        return HidTransport::Unknown;
    }
}

} // namespace

std::vector<HidInterfaceInfo> groupHidEnumeration(const std::vector<HidEnumerationRow>& rows)
{
    std::vector<HidInterfaceInfo> interfaces;
    for (const HidEnumerationRow& row : rows) {
        auto found = std::find_if(interfaces.begin(), interfaces.end(),
                                  [&](const HidInterfaceInfo& info) { return info.path == row.path; });
        if (found == interfaces.end()) {
            interfaces.push_back({.path = row.path,
                                  .vendorId = row.vendorId,
                                  .productId = row.productId,
                                  .product = row.product,
                                  .primaryUsagePage = row.usagePage,
                                  .usagePairs = {},
                                  .transport = transportOf(row.busType)});
            // After push_back the old iterator is no longer usable, and the new entry is always
            // the last one, so it is taken from the end.
            found = std::prev(interfaces.end());
        }
        found->usagePairs.push_back({row.usagePage, row.usage});
    }
    return interfaces;
}

QByteArray hidWriteBuffer(std::uint8_t reportId, const QByteArray& data)
{
    if (reportId == 0)
        return data;
    QByteArray buffer = data.isEmpty() ? QByteArray(1, '\0') : data;
    // For report id 5 and data {0, 1, 2} the buffer is {5, 1, 2}; empty data gives the single byte
    // {5}.
    buffer[0] = char(reportId);
    return buffer;
}

} // namespace lv::platform
