#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Writes a firmware image that passes every check around a payload, so tests and the simulated boot
// loaders never need a real one: marker bytes 0-7, the two payload sums at 8-11, the CRC at 12-13
// (high byte first), zeros at 14-16, the true last package length at 17-18 and the
// firmware-information parameter at 18-25.
class SimulatedFirmwareImage {
public:
    // `info` is the parameter in file order, bytes 18 to 25 (at most 8 bytes are used). Its first
    // byte shares byte 18 with the last package length, so a non-empty `info` overrides the length's
    // low byte; bytes it does not reach keep the length's low byte at 18 and zeros at 19-25.
    static QByteArray make(const QByteArray& payload, QByteArrayView info = {});
};
