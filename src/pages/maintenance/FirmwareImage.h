#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

// The firmware image file, read whole: a 26-byte header (payload sums, CRC, last package length,
// the firmware-information parameter) and the payload sent in packages of 1025 bytes. Every reader
// takes the whole file's bytes and gives a neutral value (0, empty) where the file is too short.
class FirmwareImage {
public:
    static constexpr qsizetype kHeaderLength = 26;
    static constexpr qsizetype kPackageLength = 1025;
    // The package index travels as a 16-bit number.
    static constexpr std::int64_t kMaxPackages = 65536;

    // None when the file can be flashed; else the message: no payload (26 bytes or less) or too many
    // packages for the index.
    static std::optional<QString> refusal(QByteArrayView file);
    // Bytes 17-18, big-endian, as the file states them.
    static std::int64_t lastPackageLength(QByteArrayView file);
    // The payload's packages, the last one possibly short; 0 without payload.
    static std::int64_t packageCount(QByteArrayView file);
    // Bytes 21, 20, 19, 18, 25, 24, 23, 22: each four-byte group reversed.
    static QByteArray firmwareInfoParameter(QByteArrayView file);
    // The payload bytes of package `index`; empty for an index outside the payload.
    static QByteArrayView package(QByteArrayView file, std::int64_t index);

    // The first failing check's message ("固件XOR55错误", "固件XORAA错误", "固件CRC错误"), none when
    // all pass.
    static std::optional<QString> failedCheck(QByteArrayView file);
    // 0 when the 16-bit little-endian value at 8-9 is the payload's sum XOR 0x55, else -1.
    static std::int32_t checkXOR55(QByteArrayView file);
    // 0 when the 16-bit little-endian value at 10-11 is the payload's sum XOR 0xAA, else -1.
    static std::int32_t checkXORAA(QByteArrayView file);
    // 0 when bytes 12 and 13 hold the payload's CRC high byte first, else non-zero.
    static std::int32_t checkCRC(QByteArrayView file);
    // The low 8 bits of the bytes' unsigned sum XOR `ucXorByte`; `ucXorByte` itself for no bytes.
    // Always 0 to 255.
    static std::int32_t Ciphertext_Algo_GetXorRst(const std::uint8_t* data, std::int64_t len, std::int32_t ucXorByte);
    // The whole file, header included, fits in a flash of `flashSize` bytes (compared unsigned).
    static bool checkFlashSize(std::int64_t fileLength, std::int64_t flashSize);

private:
    static QByteArrayView payload(QByteArrayView file);
    static std::int32_t checkXor(QByteArrayView file, qsizetype at, std::int32_t xorByte);
};
