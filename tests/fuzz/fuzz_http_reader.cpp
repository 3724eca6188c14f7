// One HTTP answer read by HttpResponseReader whole and in pieces: however the connection splits the
// bytes, the reader must find the same body, the same end and the same error, and never a body past its
// cap.
//
// The input: byte 0 picks the reader (bit 0: a body without framing is refused; bits 1 and 2: the cap),
// byte 1 how many piece lengths follow (up to 15), then the lengths, one byte each (0 feeds nothing), used
// in turn until the answer is fed; the rest is the answer.
#include "FuzzSupport.h"
#include "linux/HttpResponseReader.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <optional>

using lv::platform::HttpResponseReader;

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// What the reader made of the answer, as the client sees it.
struct Reading {
    QByteArray body;
    bool complete = false;
    QString error;
    int headsArrived = 0;
    std::optional<HttpResponseReader::Head> head;
    std::optional<QString> closed;
};

Reading read(const QByteArray& answer, const QList<qsizetype>& lengths, std::int64_t cap,
             HttpResponseReader::UnframedBody unframed)
{
    HttpResponseReader reader(QStringLiteral("fuzz.example"), cap, unframed);
    Reading reading;
    qsizetype at = 0;
    qsizetype next = 0;
    qsizetype idle = 0;
    while (at < answer.size() && reading.error.isEmpty()) {
        qsizetype length = lengths.isEmpty() ? answer.size() : lengths[next++ % lengths.size()];
        // A round of lengths that fed nothing: the rest goes at once.
        idle = length == 0 ? idle + 1 : 0;
        if (idle > lengths.size())
            length = answer.size();
        length = std::min(length, answer.size() - at);
        const HttpResponseReader::Step step = reader.feed(QByteArrayView(answer).sliced(at, length));
        at += length;
        reading.body += step.body;
        reading.complete = step.complete;
        reading.error = step.error;
        reading.headsArrived += step.headArrived ? 1 : 0;
    }
    reading.head = reader.head();
    reading.closed = reader.closed();
    if (reader.bodyBytes() != reading.body.size())
        fuzz::fail("the body counted is not the body handed out");
    return reading;
}

bool sameHead(const std::optional<HttpResponseReader::Head>& a, const std::optional<HttpResponseReader::Head>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || (a->status == b->status && a->reason == b->reason && a->fields == b->fields);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    constexpr std::int64_t kCaps[] = {0, 5, 1000, 1 << 20};
    const auto unframed =
        (data[0] & 1) != 0 ? HttpResponseReader::UnframedBody::Refused : HttpResponseReader::UnframedBody::EndsAtClose;
    const std::int64_t cap = kCaps[(data[0] >> 1) & 3];
    const std::size_t count = std::min<std::size_t>(data[1] % 16, size - 2);
    QList<qsizetype> lengths;
    for (std::size_t i = 0; i < count; ++i)
        lengths << qsizetype(data[2 + i]);
    const QByteArray answer(reinterpret_cast<const char*>(data + 2 + count), qsizetype(size - 2 - count));

    const Reading whole = read(answer, {}, cap, unframed);
    const Reading pieces = read(answer, lengths, cap, unframed);
    for (const Reading* reading : {&whole, &pieces}) {
        if (reading->body.size() > cap)
            fuzz::fail("the body passed its cap", QByteArray::number(reading->body.size()));
        if (reading->headsArrived > 1)
            fuzz::fail("the head arrived twice");
        if (reading->complete && !reading->error.isEmpty())
            fuzz::fail("an answer both complete and failed", reading->error.toUtf8());
    }
    if (whole.body != pieces.body)
        fuzz::fail("the pieces gave another body", whole.body.toHex() + "\n" + pieces.body.toHex());
    if (whole.complete != pieces.complete)
        fuzz::fail("the pieces gave another end");
    if (whole.error != pieces.error)
        fuzz::fail("the pieces gave another error", (whole.error + "\n" + pieces.error).toUtf8());
    if (whole.closed != pieces.closed)
        fuzz::fail(
            "the pieces gave another answer to the close",
            (whole.closed.value_or(QStringLiteral("(none)")) + "\n" + pieces.closed.value_or(QStringLiteral("(none)")))
                .toUtf8());
    if (whole.headsArrived != pieces.headsArrived || !sameHead(whole.head, pieces.head))
        fuzz::fail("the pieces gave another head");
    return 0;
}
