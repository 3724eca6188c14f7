#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace lv::platform {

// What a display is called and how it is known again: its id, its built-in state and the monitor's
// own name, from the connector and the monitor's EDID block.
class DisplayIdentity {
public:
    // A 32-bit FNV-1a hash of the connector name's UTF-8 bytes; 0 is never given out (it becomes 1).
    // The same connector gives the same id in every session, so settings that name a display by id
    // still find it after a restart.
    static std::uint32_t displayId(const QString& connector);
    // Laptop panels: eDP, LVDS and DSI connectors.
    static bool isBuiltinConnector(const QString& connector);
    // The monitor name descriptor (tag 0xFC) of a base EDID block; empty when there is none.
    static QString monitorName(const QByteArray& edid);
};

} // namespace lv::platform
