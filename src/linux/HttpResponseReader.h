#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace lv::platform {

// Reads one HTTP/1.1 answer from the bytes of its connection as they arrive: the head (status line and
// header fields), then the body as its framing says (Content-Length, chunked, or up to the close). It
// trusts nothing the server says: the head may be at most kMaxHeadBytes, the body never more than its
// cap (a length or chunk size announced past it is refused before any of it is read), a chunk size must
// be a number that fits, and an answer that stops before its framing says it ends is told apart from one
// that is complete. Bytes after the end of the answer are not read. However the bytes are split into
// pieces, the body, the end and the error are the same.
class HttpResponseReader {
public:
    // The status line and header fields together, and again the trailer fields of a chunked body.
    static constexpr qsizetype kMaxHeadBytes = 32 * 1024;
    // A chunk-size line, extensions included.
    static constexpr qsizetype kMaxChunkLineBytes = 1024;

    struct Head {
        int status = 0;
        QByteArray reason;
        // Names in lower case, values without the blanks around them, in the order they came.
        std::vector<std::pair<QByteArray, QByteArray>> fields;

        bool has(QByteArrayView name) const;
        // The values of every field of that name, joined with ", " as one field would list them.
        QByteArray value(QByteArrayView name) const;
    };

    // What one piece of the connection held.
    struct Step {
        // Body bytes, still packed as the Content-Encoding says.
        QByteArray body;
        // The head became complete within this piece.
        bool headArrived = false;
        // The answer ended where its framing says.
        bool complete = false;
        // Why the answer cannot be read on, naming the server; nothing more is read after it.
        QString error;
    };

    // What a body with neither a length nor chunked framing is taken for.
    enum class UnframedBody {
        // It ends with the connection. A reset looks the same as a close, so a cut body passes for a
        // whole one: only for a caller that checks what it read.
        EndsAtClose,
        // Refused once the head says so: its end could not be told from a cut.
        Refused,
    };

    // `server` names the other end in messages; `maxBodyBytes` is the largest body the caller takes.
    HttpResponseReader(QString server, std::int64_t maxBodyBytes, UnframedBody unframed = UnframedBody::EndsAtClose);

    Step feed(QByteArrayView bytes);
    // The connection closed: none when the answer was complete (a body without a length ends there),
    // otherwise why it is not.
    std::optional<QString> closed() const;

    // Once Step::headArrived was seen.
    const std::optional<Head>& head() const { return m_head; }
    // Bytes of the body so far.
    std::int64_t bodyBytes() const { return m_bodyBytes; }

private:
    enum class State { Head, Fixed, UntilClose, ChunkSize, ChunkData, ChunkEnd, Trailer, Done, Failed };

    // Each takes bytes from `in` and answers false once the answer failed.
    bool readHead(QByteArrayView& in, Step& step);
    bool startBody(Step& step);
    bool readChunkSize(QByteArrayView& in, Step& step);
    bool readChunkEnd(QByteArrayView& in, Step& step);
    bool readTrailer(QByteArrayView& in, Step& step);
    void takeBody(QByteArrayView& in, Step& step, std::int64_t most);
    bool fail(Step& step, QString error);
    QString tooLarge() const;
    // Takes bytes up to and including the next line feed into m_line; false when `in` ran out first.
    bool takeLine(QByteArrayView& in);

    const QString m_server;
    const std::int64_t m_maxBodyBytes;
    const UnframedBody m_unframed;
    State m_state = State::Head;
    std::optional<Head> m_head;
    // The head as it gathers, the line under way while a chunk's size or trailer is read.
    QByteArray m_headBytes;
    QByteArray m_line;
    qsizetype m_trailerBytes = 0;
    std::int64_t m_bodyBytes = 0;
    // What the Content-Length or the current chunk still holds.
    std::int64_t m_remaining = 0;
    std::int64_t m_announced = 0;
};

} // namespace lv::platform
