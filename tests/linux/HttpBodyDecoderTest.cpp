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

// What the decoder made of the bytes fed to it: every step's bytes, or the error that stopped it.
struct Unpacked {
    QByteArray bytes;
    QString error;
    qsizetype largestStep = 0;
};

// Feeds `packed` and unpacks it step by step, as the client does, up to `most` bytes.
void unpackInto(Unpacked& out, HttpBodyDecoder& decoder, const QByteArray& packed, qsizetype most = 1 << 30)
{
    decoder.feed(packed);
    while (out.error.isEmpty() && out.bytes.size() <= most) {
        const HttpBodyDecoder::Piece piece = decoder.next();
        out.error = piece.error;
        if (piece.bytes.isEmpty())
            return;
        out.largestStep = std::max(out.largestStep, piece.bytes.size());
        out.bytes += piece.bytes;
    }
}

Unpacked unpack(HttpBodyDecoder& decoder, const QByteArray& packed, qsizetype most = 1 << 30)
{
    Unpacked out;
    unpackInto(out, decoder, packed, most);
    return out;
}

// Feeds the bytes one at a time, as a slow line hands them over.
Unpacked unpackByteByByte(HttpBodyDecoder& decoder, const QByteArray& packed)
{
    Unpacked out;
    for (const char byte : packed)
        unpackInto(out, decoder, QByteArray(1, byte));
    return out;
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
        const Unpacked once = unpack(*whole, c.packed);
        EXPECT_EQ(once.error, QString());
        EXPECT_EQ(once.bytes, kText);
        EXPECT_TRUE(whole->complete());

        const std::unique_ptr<HttpBodyDecoder> slow = HttpBodyDecoder::forEncoding(c.encoding);
        const Unpacked slowly = unpackByteByByte(*slow, c.packed);
        EXPECT_EQ(slowly.error, QString());
        EXPECT_EQ(slowly.bytes, kText);
        EXPECT_TRUE(slow->complete());
    }
    EXPECT_FALSE(HttpBodyDecoder::forEncoding("br"));
    EXPECT_FALSE(HttpBodyDecoder::forEncoding("gzip, br"));
}

TEST(HttpBodyDecoder, DamagedOrCutBodiesAreToldApart)
{
    const std::unique_ptr<HttpBodyDecoder> damaged = HttpBodyDecoder::forEncoding("gzip");
    EXPECT_FALSE(unpack(*damaged, "this is not gzip at all").error.isEmpty());
    EXPECT_FALSE(damaged->next().error.isEmpty()) << "nothing is read on after damage";

    const std::unique_ptr<HttpBodyDecoder> cut = HttpBodyDecoder::forEncoding("gzip");
    EXPECT_EQ(unpack(*cut, kGzip.left(kGzip.size() - 8)).error, QString());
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
    const Unpacked once = unpack(*whole, threeMembers);
    EXPECT_EQ(once.error, QString());
    EXPECT_EQ(once.bytes, text);
    EXPECT_TRUE(whole->complete());

    const std::unique_ptr<HttpBodyDecoder> slow = HttpBodyDecoder::forEncoding("gzip");
    EXPECT_EQ(unpackByteByByte(*slow, threeMembers).bytes, text);
    EXPECT_TRUE(slow->complete());

    // Cut inside the second member: not complete, however whole the first was.
    const std::unique_ptr<HttpBodyDecoder> cut = HttpBodyDecoder::forEncoding("gzip");
    const Unpacked firstWhole = unpack(*cut, kGzip + second.left(20));
    EXPECT_EQ(firstWhole.error, QString());
    EXPECT_TRUE(firstWhole.bytes.startsWith(kText));
    EXPECT_FALSE(cut->complete());

    // Whatever follows a member must be another member.
    const std::unique_ptr<HttpBodyDecoder> trailed = HttpBodyDecoder::forEncoding("gzip");
    EXPECT_FALSE(unpack(*trailed, kGzip + "garbage!").error.isEmpty());

    const std::unique_ptr<HttpBodyDecoder> deflate = HttpBodyDecoder::forEncoding("deflate");
    EXPECT_FALSE(unpack(*deflate, kZlib + kZlib).error.isEmpty());
}

// A bomb (a small packed body that unpacks to far more than anyone takes) is unpacked a step at a time:
// no step makes more than kMaxPieceBytes, so the caller's cap stops it with little held.
TEST(HttpBodyDecoder, APackedBombIsUnpackedInSmallSteps)
{
    // 64 MiB of zeros pack into a few tens of kilobytes, fed whole as one piece of the connection.
    const QByteArray bomb = qCompress(QByteArray(64 << 20, '\0'), 9).mid(4);
    ASSERT_LT(bomb.size(), 1 << 20);
    for (const char* encoding : {"deflate", "identity"}) {
        SCOPED_TRACE(encoding);
        const std::unique_ptr<HttpBodyDecoder> decoder = HttpBodyDecoder::forEncoding(encoding);
        const QByteArray packed = QByteArray(encoding) == "identity" ? QByteArray(1 << 20, 'x') : bomb;
        const Unpacked capped = unpack(*decoder, packed, 1000);
        EXPECT_EQ(capped.error, QString());
        EXPECT_LE(capped.largestStep, HttpBodyDecoder::kMaxPieceBytes);
        EXPECT_LE(capped.bytes.size(), 1000 + HttpBodyDecoder::kMaxPieceBytes);
        EXPECT_GT(capped.bytes.size(), 1000);
    }

    // Unpacked to its end, still in small steps, and whole.
    const std::unique_ptr<HttpBodyDecoder> decoder = HttpBodyDecoder::forEncoding("deflate");
    qsizetype total = 0;
    decoder->feed(bomb);
    for (HttpBodyDecoder::Piece piece = decoder->next(); !piece.bytes.isEmpty(); piece = decoder->next()) {
        ASSERT_LE(piece.bytes.size(), HttpBodyDecoder::kMaxPieceBytes);
        ASSERT_EQ(piece.bytes.count('\0'), piece.bytes.size());
        total += piece.bytes.size();
    }
    EXPECT_EQ(total, 64 << 20);
    EXPECT_TRUE(decoder->complete());
}

} // namespace
