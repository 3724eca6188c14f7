/*
 * Tests `FirmwareImage` on files made of a 26-byte header followed by a payload, which is sent in
 * packages of 1025 bytes. Covered are package counting and slicing, refusing files with no payload
 * or too many packages, reading the header fields, and the checks `failedCheck` runs in order:
 * XOR55, then XORAA, then CRC. The two XOR checks compare header bytes with the payload's byte sum
 * XORed with 0x55 or 0xAA. The CRC sits high byte first at bytes 12 and 13.
 * `SimulatedFirmwareImage::make` builds a header around a payload that passes all three.
 */
#include "pages/maintenance/FirmwareImage.h"
#include "simulator/SimulatedFirmwareImage.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

using Header = std::array<std::uint8_t, 26>;

// The header's 26 bytes come first and the payload follows from byte 26.
QByteArray fileOf(const Header& header, const QByteArray& payload)
{
    QByteArray file(reinterpret_cast<const char*>(header.data()), qsizetype(header.size()));
    return file + payload;
}

QByteArray bytes(std::initializer_list<std::uint8_t> values)
{
    QByteArray out;
    for (std::uint8_t v : values)
        out.append(char(v));
    return out;
}

// "123456789": byte sum 0x1DD, CRC-16/X-25 0x906E.
Header digitsHeader()
{
    Header h{};
    // Byte 8 is the low byte of the sum 0x1DD XORed with 0x55; byte 9 stays 0.
    h[8] = 0xDD ^ 0x55;
    // Byte 10 uses the same low byte XORed with 0xAA; byte 11 stays 0.
    h[10] = 0xDD ^ 0xAA;
    h[12] = 0x90;
    h[13] = 0x6E;
    return h;
}

const QByteArray kDigits = QByteArrayLiteral("123456789");

} // namespace

TEST(FirmwareImage, PackageCountsAndLastPackage)
{
    struct Case {
        qsizetype payload;
        std::int64_t packages;
        qsizetype lastLength;
    };
    // Packages hold 1025 bytes, so the count is the payload length divided by 1025, rounded up.
    // For example, 2050 gives two full packages, and 2051 gives three with a last package of 1
    // byte.
    for (const Case c : {Case{1, 1, 1}, Case{1025, 1, 1025}, Case{1026, 2, 1}, Case{2050, 2, 1025}, Case{2051, 3, 1}}) {
        QByteArray payload(c.payload, '\x5A');
        // The marked last byte lets the test confirm the last package runs to the end of the file.
        payload[c.payload - 1] = '\x01';
        const QByteArray file = fileOf(Header{}, payload);
        EXPECT_FALSE(FirmwareImage::refusal(file)) << c.payload;
        EXPECT_EQ(FirmwareImage::packageCount(file), c.packages) << c.payload;
        const QByteArrayView last = FirmwareImage::package(file, c.packages - 1);
        EXPECT_EQ(last.size(), c.lastLength) << c.payload;
        EXPECT_EQ(last.back(), '\x01') << "the last package ends the file, payload " << c.payload;
        if (c.packages > 1) {
            EXPECT_EQ(FirmwareImage::package(file, 0).size(), 1025);
            EXPECT_EQ(FirmwareImage::package(file, 0).front(), '\x5A');
        }
        // An index past the last package, or a negative one, gives an empty view rather than
        // reading outside the file.
        EXPECT_TRUE(FirmwareImage::package(file, c.packages).isEmpty());
        EXPECT_TRUE(FirmwareImage::package(file, -1).isEmpty());
    }
}

TEST(FirmwareImage, FilesWithoutPayloadAreRefused)
{
    // Up to 26 bytes there is no payload: the file is refused as empty, counts no packages, and
    // fails `failedCheck`.
    for (qsizetype length : {0, 1, 17, 25, 26}) {
        const QByteArray file(length, '\x01');
        EXPECT_EQ(FirmwareImage::refusal(file), QStringLiteral("固件文件为空")) << length;
        EXPECT_EQ(FirmwareImage::packageCount(file), 0) << length;
        EXPECT_TRUE(FirmwareImage::package(file, 0).isEmpty()) << length;
        EXPECT_NE(FirmwareImage::failedCheck(file), std::nullopt) << length;
    }
    // Bytes 17 and 18 are read big-endian as soon as byte 18 exists, even with no payload: 0x01,
    // 0x01 gives 0x0101.
    EXPECT_EQ(FirmwareImage::lastPackageLength(QByteArray(19, '\x01')), 0x0101);
    EXPECT_EQ(FirmwareImage::lastPackageLength(QByteArray(18, '\x01')), 0) << "no byte 18";
    EXPECT_TRUE(FirmwareImage::firmwareInfoParameter(QByteArray(25, '\x01')).isEmpty()) << "no byte 25";
}

TEST(FirmwareImage, MoreThanTheSixteenBitIndexCanCountIsRefused)
{
    // 65536 packages are the most a 16-bit index 0 to 65535 can address; one byte more makes 65537
    // packages and a refusal. This allocates about 67 MB.
    const QByteArray big(26 + 65536 * 1025 + 1, '\0');
    // A view over the same buffer tests the exact limit without a second allocation.
    const QByteArrayView full(big.constData(), 26 + 65536 * 1025);
    EXPECT_EQ(FirmwareImage::packageCount(full), 65536);
    EXPECT_FALSE(FirmwareImage::refusal(full));
    EXPECT_EQ(FirmwareImage::packageCount(big), 65537);
    EXPECT_EQ(FirmwareImage::refusal(big), QStringLiteral("固件文件过大"));
}

TEST(FirmwareImage, HeaderFieldsAndInformationParameter)
{
    Header h{};
    for (int i = 0; i < 8; ++i)
        h[18 + i] = std::uint8_t(0x11 * (i + 1));
    h[17] = 0x01;
    h[18] = 0x02;
    const QByteArray file = fileOf(h, "x");
    EXPECT_EQ(FirmwareImage::lastPackageLength(file), 0x0102);
    // The parameter is two four-byte groups, each reversed: 21 down to 18, then 25 down to 22.
    EXPECT_EQ(FirmwareImage::firmwareInfoParameter(file), bytes({0x44, 0x33, 0x22, 0x02, 0x88, 0x77, 0x66, 0x55}))
        << "bytes 21, 20, 19, 18, 25, 24, 23, 22; byte 18 is shared with the last package length";

    h[17] = 0xFF;
    h[18] = 0xFE;
    // 0xFF, 0xFE must give 0xFFFE, not a negative value from signed `char` bytes.
    EXPECT_EQ(FirmwareImage::lastPackageLength(fileOf(h, "x")), 0xFFFE) << "read unsigned";
}

TEST(FirmwareImage, XorValuesOfAPayloadSummingTo0x1FF)
{
    const QByteArray payload = bytes({0xFF, 0xFF, 0x01});
    const auto* data = reinterpret_cast<const std::uint8_t*>(payload.constData());
    // 0xFF + 0xFF + 0x01 = 0x1FF; the low byte 0xFF XORed with 0x55 gives 0xAA.
    EXPECT_EQ(FirmwareImage::Ciphertext_Algo_GetXorRst(data, 3, 0x55), 0xAA);
    EXPECT_EQ(FirmwareImage::Ciphertext_Algo_GetXorRst(data, 3, 0xAA), 0x55);
    EXPECT_EQ(FirmwareImage::Ciphertext_Algo_GetXorRst(data, 0, 0x55), 0x55) << "no bytes give the XOR byte";
    // A zero or negative length sums nothing, so the key alone comes back.
    EXPECT_EQ(FirmwareImage::Ciphertext_Algo_GetXorRst(data, -4, 0xAA), 0xAA);

    struct Case {
        std::uint8_t b8, b9, b10, b11;
        std::int32_t xor55, xorAA;
    };
    // The checks return 0 on a match and -1 otherwise. A nonzero byte 9 or 11 fails, an off-by-one
    // byte 8 fails, and swapping the 0x55 and 0xAA results fails both.
    for (const Case c :
         {Case{0xAA, 0x00, 0x55, 0x00, 0, 0}, Case{0xAA, 0x01, 0x55, 0x00, -1, 0}, Case{0xAA, 0x00, 0x55, 0x01, 0, -1},
          Case{0xAB, 0x00, 0x54, 0x00, -1, -1}, Case{0x55, 0x00, 0xAA, 0x00, -1, -1}}) {
        Header h{};
        h[8] = c.b8;
        h[9] = c.b9;
        h[10] = c.b10;
        h[11] = c.b11;
        const QByteArray file = fileOf(h, payload);
        EXPECT_EQ(FirmwareImage::checkXOR55(file), c.xor55) << int(c.b8) << " " << int(c.b9);
        EXPECT_EQ(FirmwareImage::checkXORAA(file), c.xorAA) << int(c.b10) << " " << int(c.b11);
    }
}

TEST(FirmwareImage, CrcIsStoredHighByteFirst)
{
    const QByteArray good = fileOf(digitsHeader(), kDigits);
    EXPECT_EQ(FirmwareImage::checkCRC(good), 0);
    EXPECT_EQ(FirmwareImage::failedCheck(good), std::nullopt);

    Header swapped = digitsHeader();
    swapped[12] = 0x6E;
    swapped[13] = 0x90;
    // Storing the same CRC low byte first fails, which pins the high byte to byte 12.
    EXPECT_NE(FirmwareImage::checkCRC(fileOf(swapped, kDigits)), 0);
    EXPECT_EQ(FirmwareImage::failedCheck(fileOf(swapped, kDigits)), QStringLiteral("固件CRC错误"));
}

TEST(FirmwareImage, EverySingleByteChangeFailsTheFirstCheckItBreaks)
{
    const QByteArray good = fileOf(digitsHeader(), kDigits);
    struct Case {
        qsizetype at;
        const char* message;
    };
    // Flipping one bit fails the check that owns that header byte. A flip in the payload (bytes 26
    // and 34, the first and last) fails XOR55, because XOR55 runs first.
    for (const Case c :
         {Case{8, "固件XOR55错误"}, Case{9, "固件XOR55错误"}, Case{10, "固件XORAA错误"}, Case{11, "固件XORAA错误"},
          Case{12, "固件CRC错误"}, Case{13, "固件CRC错误"}, Case{26, "固件XOR55错误"}, Case{34, "固件XOR55错误"}}) {
        QByteArray file = good;
        file[c.at] = char(file[c.at] ^ 0x04);
        EXPECT_EQ(FirmwareImage::failedCheck(file), QString::fromUtf8(c.message)) << "byte " << c.at;
    }
    // Bytes 0 to 7 and 14 to 25 belong to no check, including the package length and the
    // information parameter.
    for (qsizetype at : {0, 7, 14, 16, 17, 18, 25}) {
        QByteArray file = good;
        file[at] = char(file[at] ^ 0xFF);
        EXPECT_EQ(FirmwareImage::failedCheck(file), std::nullopt) << "byte " << at << " is not checked";
    }

    QByteArray reordered = good;
    // Swapping two payload bytes keeps their sum, so both XOR checks pass and only the CRC catches
    // it.
    std::swap(reordered[26], reordered[27]);
    EXPECT_EQ(FirmwareImage::checkXOR55(reordered), 0) << "the sum ignores the order";
    EXPECT_EQ(FirmwareImage::checkXORAA(reordered), 0);
    EXPECT_EQ(FirmwareImage::failedCheck(reordered), QStringLiteral("固件CRC错误"));
}

TEST(FirmwareImage, FlashSizeHoldsTheWholeFile)
{
    // The capacity must be at least the file size: equal passes, one byte short fails, and the
    // largest 32-bit capacity is accepted.
    EXPECT_TRUE(FirmwareImage::checkFlashSize(4096, 4096));
    EXPECT_FALSE(FirmwareImage::checkFlashSize(4096, 4095));
    EXPECT_TRUE(FirmwareImage::checkFlashSize(27, 0xFFFFFFFF));
    EXPECT_FALSE(FirmwareImage::checkFlashSize(27, 0));
}

TEST(SimulatedFirmwareImage, WritesTheHeaderAroundThePayload)
{
    const QByteArray file = SimulatedFirmwareImage::make(kDigits);
    ASSERT_EQ(file.size(), 26 + 9);
    // The sum 0x1DD has low byte 0xDD: 0xDD ^ 0x55 = 0x88 and 0xDD ^ 0xAA = 0x77, followed by the
    // CRC high byte first.
    EXPECT_EQ(file.mid(8, 6), bytes({0x88, 0x00, 0x77, 0x00, 0x90, 0x6E}));
    EXPECT_EQ(file.mid(14, 5), bytes({0x00, 0x00, 0x00, 0x00, 0x09})) << "last package length 9 at 17-18";
    EXPECT_EQ(file.mid(26), kDigits);

    const QByteArray withInfo =
        SimulatedFirmwareImage::make(QByteArray(1026, '\x10'), bytes({0xA1, 0xA2, 0xA3, 0xA4, 0xB1, 0xB2, 0xB3, 0xB4}));
    // The information bytes are written in the order given, and byte 18 holds the first of them
    // rather than the low byte of the last package length, since the two share it.
    EXPECT_EQ(withInfo.mid(17, 9), bytes({0x00, 0xA1, 0xA2, 0xA3, 0xA4, 0xB1, 0xB2, 0xB3, 0xB4}));
    EXPECT_EQ(withInfo.mid(8, 4), bytes({0x75, 0x00, 0x8A, 0x00})) << "sum 0x4020";
    EXPECT_EQ(FirmwareImage::failedCheck(withInfo), std::nullopt);

    // 2050 bytes end with a full package, so the length field is 1025, which is 0x0401.
    EXPECT_EQ(SimulatedFirmwareImage::make(QByteArray(2050, '\x01')).mid(17, 2), bytes({0x04, 0x01}))
        << "a full last package";
}
