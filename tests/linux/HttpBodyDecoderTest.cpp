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

// gzip allows several members one after another; each is unpacked, and the body is complete only at
// the end of the last. Nothing may follow a deflate stream.
TEST(HttpBodyDecoder, EveryGzipMemberIsUnpacked)
{
    // "second member\n", and an empty member, packed on their own.
    const QByteArray second =
        QByteArray::fromHex("1f8b08000000000002032b4e4dcecf4b51c84dcd4d4a2de2020036184b0e0e000000");
    const QByteArray empty = QByteArray::fromHex("1f8b080000000000020303000000000000000000");
    const QByteArray threeMembers = kGzip + empty + second;
    const QByteArray text = kText + "second member\n";

    const std::unique_ptr<HttpBodyDecoder> whole = HttpBodyDecoder::forEncoding("gzip");
    const HttpBodyDecoder::Piece piece = whole->feed(threeMembers, 1 << 20);
    EXPECT_TRUE(piece.error.isEmpty()) << qPrintable(piece.error);
    EXPECT_EQ(piece.bytes, text);
    EXPECT_TRUE(whole->complete());

    const std::unique_ptr<HttpBodyDecoder> slow = HttpBodyDecoder::forEncoding("gzip");
    EXPECT_EQ(unpackByteByByte(*slow, threeMembers), text);
    EXPECT_TRUE(slow->complete());

    // Cut inside the second member: not complete, however whole the first was.
    const std::unique_ptr<HttpBodyDecoder> cut = HttpBodyDecoder::forEncoding("gzip");
    const HttpBodyDecoder::Piece firstWhole = cut->feed(kGzip + second.left(20), 1 << 20);
    EXPECT_TRUE(firstWhole.error.isEmpty());
    EXPECT_TRUE(firstWhole.bytes.startsWith(kText));
    EXPECT_FALSE(cut->complete());

    // Whatever follows a member must be another member.
    const std::unique_ptr<HttpBodyDecoder> trailed = HttpBodyDecoder::forEncoding("gzip");
    EXPECT_FALSE(trailed->feed(kGzip + "garbage!", 1 << 20).error.isEmpty());

    // The room counts across members.
    const std::unique_ptr<HttpBodyDecoder> capped = HttpBodyDecoder::forEncoding("gzip");
    EXPECT_EQ(capped->feed(kGzip + second, kText.size() + 2).bytes, text.left(kText.size() + 3));

    const std::unique_ptr<HttpBodyDecoder> deflate = HttpBodyDecoder::forEncoding("deflate");
    const HttpBodyDecoder::Piece doubled = deflate->feed(kZlib + kZlib, 1 << 20);
    EXPECT_FALSE(doubled.error.isEmpty());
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
