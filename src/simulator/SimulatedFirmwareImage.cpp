/*
 * Builds a 26-byte header of zeros and writes it field by field in front of the payload: the
 * marker, two bytes derived from the payload's byte sum, the CRC, the last package length, then
 * the info parameter. The info is written last, so its first byte overwrites byte 18.
 */
#include "simulator/SimulatedFirmwareImage.h"

#include "device/MCRC.h"
#include "simulator/SimulatedWire.h"

#include <algorithm>
#include <cstdint>

using lv::simulated::kPackageLength;

namespace {

constexpr qsizetype kHeaderLength = 26;
constexpr qsizetype kInfoAt = 18;
constexpr qsizetype kInfoLength = 8;

} // namespace

QByteArray SimulatedFirmwareImage::make(const QByteArray& payload, QByteArrayView info)
{
    QByteArray file(kHeaderLength, '\0');
    file.replace(0, 8, QByteArrayLiteral("LVFWIMG1"));

    std::uint32_t sum = 0;
    for (char byte : payload)
        sum += std::uint8_t(byte);
    // Only the low byte of the sum is used; bytes 9 and 11 stay zero.
    file[8] = char((sum & 0xFF) ^ 0x55);
    file[10] = char((sum & 0xFF) ^ 0xAA);

    const std::uint16_t crc = MCRC::getCRCWithData(payload.constData(), std::uint32_t(payload.size()));
    file[12] = char(crc >> 8);
    file[13] = char(crc & 0xFF);

    const qsizetype remainder = payload.size() % kPackageLength;
    // A payload that fills whole packages gets a full package length, any other non-empty payload
    // gets its remainder, and an empty one gets 0.
    const qsizetype lastLength = payload.isEmpty() ? 0 : (remainder == 0 ? kPackageLength : remainder);
    file[17] = char((lastLength >> 8) & 0xFF);
    file[18] = char(lastLength & 0xFF);

    const qsizetype infoLength = std::min(info.size(), kInfoLength);
    for (qsizetype i = 0; i < infoLength; ++i)
        file[kInfoAt + i] = info[i];

    file.append(payload);
    return file;
}
