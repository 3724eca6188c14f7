/*
 * Reads the firmware image's header fields at fixed offsets and cuts the payload after the 26-byte
 * header into 1025-byte packages. The checks recompute the two payload sums and the CRC and
 * compare them with the header's stored copies.
 */
#include "pages/maintenance/FirmwareImage.h"

#include "device/MUSBReq.h"

#include <algorithm>

namespace {

// Header layout: the two sums at bytes 8 and 10 (little-endian), the CRC at 12, the last package
// length at 17 (big-endian), and the information parameter at bytes 18 to 25.
constexpr qsizetype kXor55At = 8;
constexpr qsizetype kXorAAAt = 10;
constexpr qsizetype kCrcAt = 12;
constexpr qsizetype kLastPackageLengthAt = 17;
constexpr qsizetype kInfoAt = 18;

std::uint8_t byteAt(QByteArrayView file, qsizetype at) { return std::uint8_t(file[at]); }

} // namespace

std::optional<QString> FirmwareImage::refusal(QByteArrayView file)
{
    // A file of exactly 26 bytes has a header but no payload.
    if (file.size() <= kHeaderLength)
        return QStringLiteral("固件文件为空");
    // A payload of 1025 × 65536 bytes makes 65536 packages and passes; one more byte makes 65537
    // and is refused.
    if (packageCount(file) > kMaxPackages)
        return QStringLiteral("固件文件过大");
    return std::nullopt;
}

std::int64_t FirmwareImage::lastPackageLength(QByteArrayView file)
{
    if (file.size() < kLastPackageLengthAt + 2)
        return 0;
    // For example, bytes 0x01 and 0x00 at 17 and 18 give 256.
    return (std::int64_t(byteAt(file, kLastPackageLengthAt)) << 8) | byteAt(file, kLastPackageLengthAt + 1);
}

std::int64_t FirmwareImage::packageCount(QByteArrayView file)
{
    const std::int64_t length = payload(file).size();
    // The count rounds up: a payload of 2050 bytes makes 2 packages, and 2051 makes 3.
    return length / kPackageLength + (length % kPackageLength != 0 ? 1 : 0);
}

QByteArray FirmwareImage::firmwareInfoParameter(QByteArrayView file)
{
    // Reading offset 18 + 7 needs the full 26-byte header.
    if (file.size() < kHeaderLength)
        return {};
    static constexpr qsizetype kOrder[] = {3, 2, 1, 0, 7, 6, 5, 4};
    QByteArray parameter;
    parameter.reserve(8);
    for (qsizetype offset : kOrder)
        parameter.append(file[kInfoAt + offset]);
    return parameter;
}

QByteArrayView FirmwareImage::package(QByteArrayView file, std::int64_t index)
{
    const QByteArrayView bytes = payload(file);
    if (index < 0 || index >= packageCount(file))
        return {};
    const qsizetype start = qsizetype(index) * kPackageLength;
    // The last package takes whatever remains: with a 2051-byte payload, index 2 starts at 2050
    // and is 1 byte long.
    return bytes.sliced(start, std::min(kPackageLength, bytes.size() - start));
}

// The checks run in this order: XOR55, then XORAA, then CRC.
std::optional<QString> FirmwareImage::failedCheck(QByteArrayView file)
{
    if (checkXOR55(file) != 0)
        return QStringLiteral("固件XOR55错误");
    if (checkXORAA(file) != 0)
        return QStringLiteral("固件XORAA错误");
    if (checkCRC(file) != 0)
        return QStringLiteral("固件CRC错误");
    return std::nullopt;
}

std::int32_t FirmwareImage::checkXOR55(QByteArrayView file) { return checkXor(file, kXor55At, 0x55); }

std::int32_t FirmwareImage::checkXORAA(QByteArrayView file) { return checkXor(file, kXorAAAt, 0xAA); }

std::int32_t FirmwareImage::checkCRC(QByteArrayView file)
{
    if (file.size() < kHeaderLength)
        return -1;
    // The verify code holds the CRC with its bytes exchanged: its low byte is the CRC's high byte.
    const std::uint16_t verify = MUSBReq_GetVerifyCode(payload(file));
    const bool matches = byteAt(file, kCrcAt) == (verify & 0xFF) && byteAt(file, kCrcAt + 1) == (verify >> 8);
    return matches ? 0 : -1;
}

std::int32_t FirmwareImage::Ciphertext_Algo_GetXorRst(const std::uint8_t* data, std::int64_t len,
                                                      std::int32_t ucXorByte)
{
    // No bytes, or a null pointer, gives the XOR byte itself, cut to 8 bits.
    if (len < 1 || data == nullptr)
        return ucXorByte & 0xFF;
    std::uint32_t sum = 0;
    for (std::int64_t i = 0; i < len; ++i)
        sum += data[i];
    // Unsigned wrap of the sum leaves its low 8 bits unchanged. For example, bytes 0x10 and 0xF5
    // sum to 0x105, so the result is 0x05 ^ 0x55 = 0x50.
    return std::int32_t(((sum & 0xFF) ^ std::uint32_t(ucXorByte)) & 0xFF);
}

bool FirmwareImage::checkFlashSize(std::int64_t fileLength, std::int64_t flashSize)
{
    return std::uint64_t(fileLength) <= std::uint64_t(flashSize);
}

QByteArrayView FirmwareImage::payload(QByteArrayView file)
{
    // Exactly 26 bytes also gives an empty payload, so the sums and CRC are taken over no bytes.
    if (file.size() <= kHeaderLength)
        return {};
    return file.sliced(kHeaderLength);
}

std::int32_t FirmwareImage::checkXor(QByteArrayView file, qsizetype at, std::int32_t xorByte)
{
    if (file.size() < kHeaderLength)
        return -1;
    const QByteArrayView bytes = payload(file);
    const std::int32_t expected =
        Ciphertext_Algo_GetXorRst(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), xorByte);
    // The expected value is always 0 to 255, so a match needs the stored high byte (at + 1) to be
    // 0.
    const std::int32_t stored = byteAt(file, at) | (std::int32_t(byteAt(file, at + 1)) << 8);
    return stored == expected ? 0 : -1;
}
