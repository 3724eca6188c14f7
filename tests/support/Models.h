#pragma once

#include <QString>

namespace lv::test {

// Model codes of the device list that tests name, with the key ("<vendor>-<product>") it lists each under.
inline const QString kModelKT201 = QStringLiteral("KT201"); // USB, no tilt
inline const QString kVpIdKT201 = QStringLiteral("65520-513");
inline const QString kModelKT202 = QStringLiteral("KT202"); // USB with tilt, told apart by a usage pair
inline const QString kVpIdKT202 = QStringLiteral("65520-514");
inline const QString kModelKT203 = QStringLiteral("KT203"); // USB, the old-style connect request
inline const QString kModelKT204 = QStringLiteral("KT204"); // USB, connects without identifying
inline const QString kModelKT205 = QStringLiteral("KT205"); // USB with tilt
inline const QString kModelKT220 = QStringLiteral("KT220"); // Bluetooth LE
inline const QString kModelTD156 = QStringLiteral("TD156"); // the pen display of the Torla line

} // namespace lv::test
