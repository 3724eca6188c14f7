#pragma once

#include "platform/Hid.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace lv::platform {

// One row of the system's HID enumeration: one top-level collection of one interface node, as
// hidapi lists it (an interface with two collections gives two rows with the same path).
struct HidEnumerationRow {
    QString path;
    std::int32_t vendorId = 0;
    std::int32_t productId = 0;
    QString product;
    std::uint16_t usagePage = 0;
    std::uint16_t usage = 0;
    // hidapi's bus type: 1 USB, 2 Bluetooth, others neither.
    int busType = 0;
};

// The interfaces of the rows, one per path in the order paths first appear: the first row's usage page
// is the primary one, every row adds its usage pair in order, the bus type gives the transport.
std::vector<HidInterfaceInfo> groupHidEnumeration(const std::vector<HidEnumerationRow>& rows);

// The buffer written to the interface node for an output report: the data as it is for report id 0
// (its byte 0 is the id the device expects), else the data with byte 0 replaced by the report id.
QByteArray hidWriteBuffer(std::uint8_t reportId, const QByteArray& data);

} // namespace lv::platform
