/*
 * Parses one HTTP/1 response from its bytes, however they are split across calls. feed runs a
 * state machine from the head, through one body framing (fixed Content-Length, chunked, or until
 * the connection closes), to Done or Failed. Each call returns a Step with the body bytes taken,
 * whether the head arrived, whether the answer is complete, and any error. readHead parses the
 * status line and fields, then startBody picks the framing. Chunked bodies cycle through
 * ChunkSize, ChunkData and ChunkEnd, and finish through Trailer. Every held buffer and count is
 * capped before bytes are kept. closed() says whether the connection ending cut the answer short.
 */
#include "linux/HttpResponseReader.h"

#include <QList>

#include <algorithm>
#include <limits>

namespace lv::platform {
namespace {

// A line as it may be shown in a message: its first characters, anything unprintable as "?".
QString shown(QByteArrayView line)
{
    constexpr qsizetype kShown = 40;
    QString text;
    // Only the first 40 bytes are shown: a 50-byte line gives 40 characters followed by "…".
    for (const char c : line.first(std::min(line.size(), kShown)))
        text += c >= 0x20 && c < 0x7F ? QChar::fromLatin1(c) : QChar(u'?');
    return line.size() > kShown ? text + QStringLiteral("…") : text;
}

QByteArrayView withoutLineEnd(QByteArrayView line)
{
    // One LF and then one CR are stripped, so "x\r\n" and "x\n" both become "x".
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

bool isDigits(QByteArrayView text)
{
    // Empty text counts as no digits, so an empty status or length piece is refused.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "HTTP/1.x 200 reason": the status, or none for anything else.
std::optional<int> statusOf(QByteArrayView line, QByteArray& reason)
{
    // The status is the three digits at offsets 9 to 11. "HTTP/1.1 404 Not Found" gives 404 with
    // reason "Not Found". "HTTP/1.1 200" with no reason is accepted, but "HTTP/1.1 2000" is not,
    // because offset 12 must then be a space.
    if (!line.startsWith("HTTP/1.") || line.size() < 12 || line[8] != ' ' || !isDigits(line.sliced(9, 3))
        || (line.size() > 12 && line[12] != ' '))
        return std::nullopt;
    reason = line.size() > 13 ? line.sliced(13).trimmed().toByteArray() : QByteArray();
    return line.sliced(9, 3).toInt();
}

} // namespace

bool HttpResponseReader::Head::has(QByteArrayView name) const
{
    // Stored names are lowercased by readHead, so callers pass lowercase names.
    return std::any_of(fields.begin(), fields.end(), [name](const auto& field) { return field.first == name; });
}

QByteArray HttpResponseReader::Head::value(QByteArrayView name) const
{
    // Repeated fields are joined in order with ", ", so two "Content-Length: 5" lines give "5, 5".
    // A missing field gives an empty array.
    QByteArray joined;
    for (const auto& [fieldName, fieldValue] : fields) {
        if (fieldName != name)
            continue;
        if (!joined.isEmpty())
            joined += ", ";
        joined += fieldValue;
    }
    return joined;
}

HttpResponseReader::HttpResponseReader(QString server, std::int64_t maxBodyBytes, UnframedBody unframed)
    : m_server(std::move(server)), m_maxBodyBytes(maxBodyBytes), m_unframed(unframed)
{
}

HttpResponseReader::Step HttpResponseReader::feed(QByteArrayView bytes)
{
    Step step;
    QByteArrayView in = bytes;
    bool going = true;
    // Each state consumes from the front of in, and returns false to stop. One call can therefore
    // run through the rest of the head, the body and the trailer, and it stops once in is empty.
    while (going && !in.isEmpty()) {
        switch (m_state) {
        case State::Head:
            going = readHead(in, step);
            break;
        case State::Fixed:
            takeBody(in, step, m_remaining);
            if (m_remaining == 0)
                m_state = State::Done;
            break;
        case State::UntilClose:
            // The cap minus the bytes already taken is what an unframed body may still hold.
            takeBody(in, step, m_maxBodyBytes - m_bodyBytes);
            // More than the cap: what was taken is all the body may hold.
            if (!in.isEmpty())
                going = fail(step, tooLarge());
            break;
        case State::ChunkSize:
            going = readChunkSize(in, step);
            break;
        case State::ChunkData:
            takeBody(in, step, m_remaining);
            if (m_remaining == 0)
                m_state = State::ChunkEnd;
            break;
        case State::ChunkEnd:
            going = readChunkEnd(in, step);
            break;
        case State::Trailer:
            going = readTrailer(in, step);
            break;
        case State::Done:
        case State::Failed:
            // What follows the answer is not part of it.
            going = false;
            break;
        }
    }
    // Complete only in Done; after a failure step.error is set instead.
    step.complete = m_state == State::Done;
    return step;
}

std::optional<QString> HttpResponseReader::closed() const
{
    switch (m_state) {
    case State::Head:
        // No held bytes and no parsed head means nothing but interim answers (which clear
        // m_headBytes) or no bytes at all arrived.
        if (m_headBytes.isEmpty() && !m_head)
            return QStringLiteral("%1 closed the connection without answering.").arg(m_server);
        return QStringLiteral("%1 closed the connection before the head of its answer was complete.").arg(m_server);
    case State::Fixed:
        return QStringLiteral("The answer from %1 ended early: %2 of %3 bytes arrived.")
            .arg(m_server, QString::number(m_bodyBytes), QString::number(m_announced));
    case State::ChunkSize:
    case State::ChunkData:
    case State::ChunkEnd:
    case State::Trailer:
        return QStringLiteral("The answer from %1 ended early: its chunked body was cut off after %2 bytes.")
            .arg(m_server, QString::number(m_bodyBytes));
    // An unframed body ends with the connection, so a close in UntilClose is its normal end and
    // gives no error.
    case State::UntilClose:
    case State::Done:
    case State::Failed:
        break;
    }
    return std::nullopt;
}

bool HttpResponseReader::readHead(QByteArrayView& in, Step& step)
{
    // Only as much as the cap allows is ever held, and one byte more to know it was passed.
    const qsizetype before = m_headBytes.size();
    // At most kMaxHeadBytes + 1 bytes are ever held in total, so a head without an end is caught
    // without keeping an unbounded stream.
    const qsizetype taken = std::min(in.size(), kMaxHeadBytes + 1 - before);
    m_headBytes.append(in.first(taken));
    qsizetype end = -1;
    // The scan starts at the first new byte, and at no less than 1 because it looks back. A blank
    // line split across two feeds is still found. The head ends just past LF LF or LF CR LF.
    for (qsizetype i = std::max<qsizetype>(before, 1); i < m_headBytes.size() && end < 0; ++i) {
        if (m_headBytes[i] != '\n')
            continue;
        if (m_headBytes[i - 1] == '\n' || (i >= 2 && m_headBytes[i - 1] == '\r' && m_headBytes[i - 2] == '\n'))
            end = i + 1;
    }
    if (end < 0) {
        in = in.sliced(taken);
        if (m_headBytes.size() > kMaxHeadBytes)
            return fail(step,
                        QStringLiteral("The answer from %1 has a head (status line and header fields) larger than "
                                       "%2 bytes; the transfer was stopped.")
                            .arg(m_server, QString::number(kMaxHeadBytes)));
        return true;
    }
    // What follows the blank line is the body's.
    in = in.sliced(taken - (m_headBytes.size() - end));
    m_headBytes.truncate(end);

    // Splitting on LF leaves each CR for withoutLineEnd; the empty pieces after the final LF are
    // skipped below.
    const QList<QByteArray> lines = m_headBytes.split('\n');
    Head head;
    const QByteArray statusLine = lines.value(0);
    const std::optional<int> status = statusOf(withoutLineEnd(statusLine), head.reason);
    if (!status)
        return fail(step, QStringLiteral("%1 did not answer with HTTP/1 (its answer begins \"%2\").")
                              .arg(m_server, shown(withoutLineEnd(statusLine))));
    head.status = *status;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArrayView line = withoutLineEnd(lines[i]);
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(':');
        const QByteArrayView name = colon > 0 ? line.first(colon) : QByteArrayView();
        // A folded continuation line, starting with space or tab, is refused rather than joined.
        // So is a name with whitespace or no name before the colon.
        if (name.isEmpty() || name.contains(' ') || name.contains('\t') || line.startsWith(' ')
            || line.startsWith('\t'))
            return fail(step, QStringLiteral("The answer from %1 has a header line that is no field (\"%2\"); the "
                                             "transfer was stopped.")
                                  .arg(m_server, shown(line)));
        head.fields.emplace_back(name.toByteArray().toLower(), line.sliced(colon + 1).trimmed().toByteArray());
    }
    // Cleared before the interim check, so the head that follows a 100 Continue is read afresh.
    m_headBytes.clear();
    // An interim answer (100 Continue) is followed by the real one.
    if (head.status >= 100 && head.status <= 199 && head.status != 101)
        return true;
    m_head = std::move(head);
    step.headArrived = true;
    return startBody(step);
}

bool HttpResponseReader::startBody(Step& step)
{
    const int status = m_head->status;
    // Statuses 1xx (only 101 gets here), 204 and 304 carry no body whatever their fields say, so
    // the answer is done with the head.
    if ((status >= 100 && status <= 199) || status == 204 || status == 304) {
        m_state = State::Done;
        return true;
    }
    if (m_head->has("transfer-encoding")) {
        const QByteArray codings = m_head->value("transfer-encoding");
        // Only the single coding "chunked" is read; a list such as "gzip, chunked" is refused.
        if (codings.trimmed().toLower() != "chunked")
            return fail(step, QStringLiteral("The answer from %1 is sent with the transfer coding \"%2\", which this "
                                             "client cannot read; the transfer was stopped.")
                                  .arg(m_server, shown(codings)));
        // Either could be the one a proxy on the way believed: the answer cannot be read safely.
        if (m_head->has("content-length"))
            return fail(step, QStringLiteral("The answer from %1 has both a Transfer-Encoding and a Content-Length; "
                                             "the transfer was stopped.")
                                  .arg(m_server));
        m_state = State::ChunkSize;
        return true;
    }
    if (!m_head->has("content-length")) {
        if (m_unframed == UnframedBody::Refused)
            return fail(step, QStringLiteral("The answer from %1 gives neither a length nor chunked framing, so its "
                                             "end could not be told from a cut connection; the transfer was "
                                             "stopped.")
                                  .arg(m_server));
        // Only reached when the reader was built to accept a body that ends with the connection.
        m_state = State::UntilClose;
        return true;
    }
    // Repeated or listed lengths must all say the same, and say it in plain digits that fit.
    const QByteArray length = m_head->value("content-length");
    // 18 decimal digits keep the value below 10^18, so toLongLong cannot overflow a 64-bit count.
    constexpr qsizetype kMaxDigits = 18;
    QByteArray first;
    bool valid = true;
    for (const QByteArray& each : length.split(',')) {
        const QByteArrayView digits = QByteArrayView(each).trimmed();
        // Each piece must be digits and equal its predecessor. "5, 5" passes as 5. "5, 6" fails,
        // and so does "5,", because its empty piece is no digits.
        valid = valid && isDigits(digits) && digits.size() <= kMaxDigits && (first.isEmpty() || digits == first);
        first = digits.toByteArray();
    }
    if (!valid)
        return fail(step, QStringLiteral("The answer from %1 has an invalid length (Content-Length: %2); the "
                                         "transfer was stopped.")
                              .arg(m_server, shown(length)));
    m_announced = first.toLongLong();
    if (m_announced > m_maxBodyBytes)
        return fail(step, tooLarge());
    m_remaining = m_announced;
    // A zero length must be Done at once: feed only loops while bytes remain, so Fixed with
    // nothing to take would never finish.
    m_state = m_remaining == 0 ? State::Done : State::Fixed;
    return true;
}

bool HttpResponseReader::readChunkSize(QByteArrayView& in, Step& step)
{
    const bool whole = takeLine(in);
    // The length is checked before the line is whole, so an endless line without LF fails as soon
    // as it passes the limit.
    if (m_line.size() > kMaxChunkLineBytes)
        return fail(step, QStringLiteral("The answer from %1 has a chunk-size line longer than %2 bytes; the transfer "
                                         "was stopped.")
                              .arg(m_server, QString::number(kMaxChunkLineBytes)));
    if (!whole)
        return true;
    QByteArrayView size = withoutLineEnd(m_line);
    // Chunk extensions after ';' are dropped unread.
    if (const qsizetype extension = size.indexOf(';'); extension >= 0)
        size = size.first(extension);
    size = size.trimmed();
    const QString text = shown(size);
    std::int64_t value = 0;
    for (const char c : size) {
        const int digit = hexValue(c);
        if (digit < 0)
            return fail(step, QStringLiteral("The answer from %1 has a chunk size that is no hexadecimal number "
                                             "(\"%2\"); the transfer was stopped.")
                                  .arg(m_server, text));
        // One more hex digit multiplies by 16, which would overflow above max >> 4. Sixteen 'F'
        // digits fail at the sixteenth, while "1A" gives 26.
        if (value > (std::numeric_limits<std::int64_t>::max() >> 4))
            return fail(step, QStringLiteral("The answer from %1 announces a chunk too large to count (\"%2\" "
                                             "bytes); the transfer was stopped.")
                                  .arg(m_server, text));
        value = value * 16 + digit;
    }
    // The loop above accepts an empty size without a pass, so this is checked after it.
    if (size.isEmpty())
        return fail(
            step,
            QStringLiteral("The answer from %1 has a chunk without a size; the transfer was stopped.").arg(m_server));
    m_line.clear();
    // Compared as cap minus taken, so no sum can overflow. A chunk that would pass the cap is
    // refused before any of its data is read.
    if (value > m_maxBodyBytes - m_bodyBytes)
        return fail(step, QStringLiteral("The answer from %1 announces a chunk of %2 bytes after %3 bytes, more than "
                                         "its cap of %4 bytes allows; the transfer was stopped.")
                              .arg(m_server, QString::number(value), QString::number(m_bodyBytes),
                                   QString::number(m_maxBodyBytes)));
    m_remaining = value;
    // Size 0 marks the last chunk; the trailer follows it.
    m_state = value == 0 ? State::Trailer : State::ChunkData;
    return true;
}

bool HttpResponseReader::readChunkEnd(QByteArrayView& in, Step& step)
{
    const bool whole = takeLine(in);
    // An unfinished line of up to two bytes may be a CR LF still arriving. Anything longer, or a
    // whole line with content, means the data ran past its announced size.
    if (!whole && m_line.size() <= 2)
        return true;
    if (!whole || !withoutLineEnd(m_line).isEmpty())
        return fail(step, QStringLiteral("The answer from %1 has a chunk that does not end where its size says; the "
                                         "transfer was stopped.")
                              .arg(m_server));
    m_line.clear();
    m_state = State::ChunkSize;
    return true;
}

bool HttpResponseReader::readTrailer(QByteArrayView& in, Step& step)
{
    const qsizetype before = m_line.size();
    const bool whole = takeLine(in);
    // Only the bytes this call added are counted, because m_line is cleared per line; all trailer
    // lines together are held to kMaxHeadBytes.
    m_trailerBytes += m_line.size() - before;
    if (m_trailerBytes > kMaxHeadBytes)
        return fail(step, QStringLiteral("The answer from %1 has trailer fields larger than %2 bytes; the transfer "
                                         "was stopped.")
                              .arg(m_server, QString::number(kMaxHeadBytes)));
    if (!whole)
        return true;
    // Trailer fields are read and dropped; the empty line ends the answer.
    const bool last = withoutLineEnd(m_line).isEmpty();
    m_line.clear();
    if (last)
        m_state = State::Done;
    return true;
}

void HttpResponseReader::takeBody(QByteArrayView& in, Step& step, std::int64_t most)
{
    // The smaller of in.size() and most is taken, so the count always fits qsizetype.
    const qsizetype count = qsizetype(std::min<std::int64_t>(in.size(), most));
    step.body.append(in.first(count));
    in = in.sliced(count);
    m_bodyBytes += count;
    // Only framed states count m_remaining down; UntilClose only adds to m_bodyBytes.
    if (m_state == State::Fixed || m_state == State::ChunkData)
        m_remaining -= count;
}

bool HttpResponseReader::fail(Step& step, QString error)
{
    // Always returns false, so a handler can return fail(...) to stop feed's loop. Later feeds see
    // Failed and take nothing.
    m_state = State::Failed;
    step.error = std::move(error);
    return false;
}

QString HttpResponseReader::tooLarge() const
{
    return QStringLiteral("The answer from %1 is larger than %2 bytes; the transfer was stopped.")
        .arg(m_server, QString::number(m_maxBodyBytes));
}

bool HttpResponseReader::takeLine(QByteArrayView& in)
{
    const qsizetype end = in.indexOf('\n');
    // A line is never held longer than the longest one allowed anywhere, and one byte more.
    const qsizetype room = std::max<qsizetype>(0, kMaxChunkLineBytes + kMaxHeadBytes + 1 - m_line.size());
    // room bounds m_line. When it runs out before the LF, count is short of end + 1 and the line
    // is reported unfinished, which callers check against their own limits.
    const qsizetype count = std::min(end < 0 ? in.size() : end + 1, room);
    m_line.append(in.first(count));
    in = in.sliced(count);
    return end >= 0 && count == end + 1;
}

} // namespace lv::platform
