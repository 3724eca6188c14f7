#include "linux/HttpBodyDecoder.h"

#include <gtest/gtest.h>

#include <QByteArray>

using lv::platform::HttpBodyDecoder;

namespace {

// "hello tablet\n" packed three ways, as other programs write it.
const QByteArray kGzip = QByteArray::fromHex("1f8b0800000000000203cb48cdc9c95728494cca492de10200fd80dbac0d000000");
const QByteArray kZlib = QByteArray::fromHex("789ccb48cdc9c95728494cca492de10200230104bb");
const QByteArray kBareDeflate = QByteArray::fromHex("cb48cdc9c95728494cca492de10200");
const QByteArray kText = "hello tablet\n";

// Feeds the bytes one at a time, as a slow line hands them over.
QByteArray unpackByteByByte(HttpBodyDecoder& decoder, const QByteArray& packed)
{
    QByteArray unpacked;
    for (const char byte : packed) {
        const HttpBodyDecoder::Piece piece = decoder.feed(QByteArray(1, byte), 1 << 20);
        EXPECT_TRUE(piece.error.isEmpty()) << qPrintable(piece.error);
        unpacked += piece.bytes;
    }
    return unpacked;
}

TEST(HttpBodyDecoder, UnpacksWhatItAsksForPieceByPiece)
{
    const struct {
        const char* encoding;
        QByteArray packed;
    } cases[] = {{"gzip", kGzip},           {"x-gzip", kGzip}, {"deflate", kZlib},
                 {"Deflate", kBareDeflate}, {"", kText},       {"identity", kText}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        const std::unique_ptr<HttpBodyDecoder> whole = HttpBodyDecoder::forEncoding(c.encoding);
        ASSERT_TRUE(whole);
        const HttpBodyDecoder::Piece piece = whole->feed(c.packed, 1 << 20);
        EXPECT_EQ(piece.bytes, kText);
        EXPECT_TRUE(whole->complete());

        const std::unique_ptr<HttpBodyDecoder> slow = HttpBodyDecoder::forEncoding(c.encoding);
        EXPECT_EQ(unpackByteByByte(*slow, c.packed), kText);
        EXPECT_TRUE(slow->complete());
    }
    EXPECT_FALSE(HttpBodyDecoder::forEncoding("br"));
    EXPECT_FALSE(HttpBodyDecoder::forEncoding("gzip, br"));
}

TEST(HttpBodyDecoder, DamagedOrCutBodiesAreToldApart)
{
    const std::unique_ptr<HttpBodyDecoder> damaged = HttpBodyDecoder::forEncoding("gzip");
    EXPECT_FALSE(damaged->feed("this is not gzip at all", 1 << 20).error.isEmpty());

    const std::unique_ptr<HttpBodyDecoder> cut = HttpBodyDecoder::forEncoding("gzip");
    const HttpBodyDecoder::Piece piece = cut->feed(kGzip.left(kGzip.size() - 8), 1 << 20);
    EXPECT_TRUE(piece.error.isEmpty());
    EXPECT_FALSE(cut->complete()) << "the gzip trailer is missing";
}

TEST(HttpBodyDecoder, APackedBombIsUnpackedOnlyOneBytePastTheRoom)
{
    // 64 MiB of zeros pack into a few tens of kilobytes.
    const QByteArray bomb = qCompress(QByteArray(64 << 20, '\0'), 9).mid(4);
    ASSERT_LT(bomb.size(), 1 << 20);
    const std::unique_ptr<HttpBodyDecoder> decoder = HttpBodyDecoder::forEncoding("deflate");
    const HttpBodyDecoder::Piece piece = decoder->feed(bomb, 1000);
    EXPECT_TRUE(piece.error.isEmpty());
    EXPECT_EQ(piece.bytes.size(), 1001);
    const std::unique_ptr<HttpBodyDecoder> plain = HttpBodyDecoder::forEncoding("identity");
    EXPECT_EQ(plain->feed(QByteArray(5000, 'x'), 1000).bytes.size(), 1001);
}

} // namespace
