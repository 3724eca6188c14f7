/*
 * Tests that the HTTP/1 response reader, fed one connection's bytes in slices of any size, finds
 * where each body ends from its framing, reads the head's fields, refuses malformed or oversized
 * answers with messages that name the host, and says how far an answer got when the connection
 * closes. Every case goes through readAll, which passes slices to feed(), gathers the body from
 * each Step and stops at the first error or completed answer. It asks closed() only when no error
 * came. Cases repeat with the whole input, single bytes and seven-byte slices, so no result may
 * depend on where the bytes split.
 */
#include "linux/HttpResponseReader.h"

#include <gtest/gtest.h>

#include <optional>

using lv::platform::HttpResponseReader;

namespace {

// Body cap for every reader. Refusal cases are built around it: chunk size 3e9 hex is 1001, one
// past the cap, and 3e8 is exactly 1000.
constexpr std::int64_t kCap = 1000;
const QByteArray kOk = "HTTP/1.1 200 OK\r\n";
// A head that asks for chunked framing, ended by its blank line, so each case only appends chunk
// lines.
const QByteArray kChunked = kOk + "Transfer-Encoding: chunked\r\n\r\n";

// What the reader made of a whole connection's bytes.
struct Outcome {
    QByteArray body;
    bool complete = false;
    QString error;
    // Left empty when an error stopped reading. Otherwise it holds closed(): nullopt where a close
    // ends the answer normally, and a message where the answer was cut.
    std::optional<QString> closed;
};

// Fed in pieces of `piece` bytes (all at once for 0), as a slow or a fast line hands them over.
Outcome readAll(const QByteArray& bytes, qsizetype piece,
                HttpResponseReader::UnframedBody unframed = HttpResponseReader::UnframedBody::EndsAtClose)
{
    // Every error and close message must carry this host name, as the refusal and early-close
    // tests check.
    HttpResponseReader reader(QStringLiteral("example.com"), kCap, unframed);
    Outcome outcome;
    // 0 means one slice of the whole input. The floor of 1 keeps the step positive, so `at` always
    // advances.
    const qsizetype step = piece > 0 ? piece : std::max<qsizetype>(bytes.size(), 1);
    // With small slices, feeding stops once the answer is complete, so trailing bytes such as
    // "NEXT" are never fed. Fed whole, the reader itself must leave them out of the body.
    for (qsizetype at = 0; at < bytes.size() && outcome.error.isEmpty() && !outcome.complete; at += step) {
        const HttpResponseReader::Step read =
            reader.feed(QByteArrayView(bytes).sliced(at, std::min(step, bytes.size() - at)));
        // Body bytes add up across steps, while complete and error take the latest step's values.
        outcome.body += read.body;
        outcome.complete = read.complete;
        outcome.error = read.error;
    }
    if (outcome.error.isEmpty())
        outcome.closed = reader.closed();
    return outcome;
}

TEST(HttpResponseReader, BodiesEndWhereTheirFramingSays)
{
    const struct {
        const char* label;
        QByteArray bytes;
        QByteArray body;
        bool complete;
    } cases[] = {
        {"length", kOk + "Content-Length: 5\r\n\r\nhelloNEXT", "hello", true},
        {"repeated equal lengths", kOk + "Content-Length: 5\r\ncontent-length: 5, 5\r\n\r\nhello", "hello", true},
        {"no body", kOk + "Content-Length: 0\r\n\r\n", "", true},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", "", true},
        {"chunks, extensions and trailer",
         kChunked + "5;name=value\r\nhello\r\n6\r\n world\r\n0\r\nX-Checksum: 1\r\n\r\nNEXT", "hello world", true},
        {"upper-case sizes", kChunked + "A\r\n0123456789\r\n0\r\n\r\n", "0123456789", true},
        {"bare line feeds", "HTTP/1.0 200 OK\nTransfer-Encoding: chunked\n\n3\nabc\n0\n\n", "abc", true},
        {"interim answer first", "HTTP/1.1 100 Continue\r\n\r\n" + kOk + "Content-Length: 2\r\n\r\nok", "ok", true},
        {"up to the close", kOk + "\r\nall of it", "all of it", false},
    };
    for (const auto& c : cases) {
        for (const qsizetype piece : {0, 1, 7}) {
            SCOPED_TRACE(testing::Message() << c.label << ", pieces of " << piece);
            const Outcome outcome = readAll(c.bytes, piece);
            EXPECT_EQ(outcome.error, QString());
            EXPECT_EQ(outcome.body, c.body);
            EXPECT_EQ(outcome.complete, c.complete);
            // Holds for "up to the close" too: its body is not complete, yet the close is its
            // normal end, so closed() reports nothing.
            EXPECT_EQ(outcome.closed, std::nullopt) << "a body without a length ends with the connection";
        }
    }
}

TEST(HttpResponseReader, TheHeadIsReadWithItsFields)
{
    HttpResponseReader reader(QStringLiteral("example.com"), kCap);
    const HttpResponseReader::Step step =
        reader.feed("HTTP/1.1 302 Found\r\nLocation:  /next \r\nX-A: 1\r\nx-a: 2\r\nContent-Length: 0\r\n\r\n");
    // headArrived is set on the step that finished the head, even with an empty body.
    EXPECT_TRUE(step.headArrived);
    ASSERT_TRUE(reader.head());
    EXPECT_EQ(reader.head()->status, 302);
    EXPECT_EQ(reader.head()->reason, "Found");
    // Lookup ignores the case of the name, and the value loses its surrounding spaces ("  /next "
    // becomes "/next").
    EXPECT_EQ(reader.head()->value("location"), "/next");
    // Repeated fields are joined with ", " in arrival order.
    EXPECT_EQ(reader.head()->value("x-a"), "1, 2");
    EXPECT_FALSE(reader.head()->has("content-encoding"));
}

// Each lie is refused with its own words, whichever pieces the bytes came in.
TEST(HttpResponseReader, AnswersThatLieAreRefused)
{
    // Appended after a bad size line, so a refusal must come from the size itself and not from a
    // body that is cut short.
    const QByteArray endless(4096, 'x');
    // In "later chunk past the cap", the first chunk of 1000 bytes fills the cap exactly. The next
    // 1-byte chunk is refused, with the count so far given as 1000.
    const struct {
        const char* label;
        QByteArray bytes;
        const char* words;
    } cases[] = {
        {"chunk size past 64 bits", kChunked + "ffffffffffffffff\r\n" + endless,
         "announces a chunk too large to count (\"ffffffffffffffff\" bytes)"},
        {"chunk size past the cap", kChunked + "3e9\r\n" + endless,
         "announces a chunk of 1001 bytes after 0 bytes, more than its cap of 1000 bytes allows"},
        {"later chunk past the cap", kChunked + "3e8\r\n" + QByteArray(1000, 'y') + "\r\n1\r\n" + endless,
         "announces a chunk of 1 bytes after 1000 bytes"},
        {"chunk size no number", kChunked + "12zz\r\n" + endless,
         "chunk size that is no hexadecimal number (\"12zz\")"},
        {"negative chunk size", kChunked + "-1\r\n" + endless, "no hexadecimal number (\"-1\")"},
        {"chunk without a size", kChunked + "\r\n" + endless, "has a chunk without a size"},
        {"chunk longer than its size", kChunked + "2\r\nabc\r\n0\r\n\r\n", "does not end where its size says"},
        {"endless chunk-size line", kChunked + QByteArray(5000, '0'), "chunk-size line longer than 1024 bytes"},
        {"endless head", kOk + "X-Fill: " + QByteArray(40000, 'a'),
         "has a head (status line and header fields) larger than 32768 bytes"},
        {"endless trailer", kChunked + "0\r\nX-Fill: " + QByteArray(40000, 'a'),
         "trailer fields larger than 32768 bytes"},
        {"not HTTP", "SSH-2.0-OpenSSH_9.2\r\n\r\n",
         "did not answer with HTTP/1 (its answer begins \"SSH-2.0-OpenSSH_9.2\")"},
        {"unknown transfer coding", kOk + "Transfer-Encoding: gzip, chunked\r\n\r\n",
         "transfer coding \"gzip, chunked\""},
        {"coding and length", kOk + "Transfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n",
         "both a Transfer-Encoding and a Content-Length"},
        {"lengths that differ", kOk + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nhello",
         "invalid length (Content-Length: 5, 6)"},
        {"length past 18 digits", kOk + "Content-Length: 1000000000000000000000\r\n\r\n", "invalid length"},
        {"length past the cap", kOk + "Content-Length: 1001\r\n\r\n" + endless, "is larger than 1000 bytes"},
        {"body past the cap before the close", kOk + "\r\n" + QByteArray(1001, 'x'), "is larger than 1000 bytes"},
        {"line that is no field", kOk + "no colon here\r\n\r\n", "header line that is no field (\"no colon here\")"},
        {"folded field", kOk + "X-A: 1\r\n  folded\r\n\r\n", "header line that is no field"},
    };
    for (const auto& c : cases) {
        for (const qsizetype piece : {0, 1, 7}) {
            SCOPED_TRACE(testing::Message() << c.label << ", pieces of " << piece);
            const Outcome outcome = readAll(c.bytes, piece);
            EXPECT_TRUE(outcome.error.contains(QString::fromUtf8(c.words))) << qPrintable(outcome.error);
            EXPECT_TRUE(outcome.error.contains(QStringLiteral("example.com"))) << qPrintable(outcome.error);
            // No refused answer may also report itself complete.
            EXPECT_FALSE(outcome.complete);
        }
    }
}

// Where the end of the body must be known, one that only the close could end is refused at its head:
// a reset, which reads as a close, would pass a cut body for a whole one. Framed bodies and bodies that
// have none are read as ever.
TEST(HttpResponseReader, ABodyWithoutFramingIsRefusedWhereItsEndMustBeKnown)
{
    const auto refused = HttpResponseReader::UnframedBody::Refused;
    for (const qsizetype piece : {0, 1, 7}) {
        SCOPED_TRACE(testing::Message() << "pieces of " << piece);
        // The refusal comes at the head, before any byte after it is handed over as body.
        const Outcome unframed = readAll(kOk + "\r\nall of it", piece, refused);
        EXPECT_TRUE(unframed.error.contains("gives neither a length nor chunked framing"))
            << qPrintable(unframed.error);
        EXPECT_TRUE(unframed.body.isEmpty());
        EXPECT_FALSE(unframed.complete);

        // Framed bodies and the body-less 204 still read normally under Refused.
        EXPECT_EQ(readAll(kOk + "Content-Length: 5\r\n\r\nhello", piece, refused).body, "hello");
        EXPECT_EQ(readAll(kChunked + "5\r\nhello\r\n0\r\n\r\n", piece, refused).body, "hello");
        const Outcome noContent = readAll("HTTP/1.1 204 No Content\r\n\r\n", piece, refused);
        EXPECT_EQ(noContent.error, QString());
        EXPECT_TRUE(noContent.complete);
    }
}

TEST(HttpResponseReader, AConnectionThatClosesEarlySaysHowFarTheAnswerGot)
{
    // The byte counts are of body data only: "before the last chunk" counts the 3 bytes of its
    // whole chunk, and a cut trailer after the zero chunk counts 0.
    const struct {
        const char* label;
        QByteArray bytes;
        const char* words;
    } cases[] = {
        {"nothing", "", "example.com closed the connection without answering."},
        {"half a head", "HTTP/1.1 200 OK\r\nContent-",
         "closed the connection before the head of its answer was complete"},
        {"short of its length", kOk + "Content-Length: 10\r\n\r\nabc", "ended early: 3 of 10 bytes arrived."},
        {"inside a chunk", kChunked + "5\r\nhel", "chunked body was cut off after 3 bytes."},
        {"before the last chunk", kChunked + "3\r\nabc\r\n", "chunked body was cut off after 3 bytes."},
        {"inside the trailer", kChunked + "0\r\nX-A: 1\r\n", "chunked body was cut off after 0 bytes."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Fed whole, so the only ending is the close, and the message comes from closed(), not
        // from an error.
        const Outcome outcome = readAll(c.bytes, 0);
        EXPECT_EQ(outcome.error, QString());
        ASSERT_TRUE(outcome.closed);
        EXPECT_TRUE(outcome.closed->contains(QString::fromUtf8(c.words))) << qPrintable(*outcome.closed);
    }
}

} // namespace
