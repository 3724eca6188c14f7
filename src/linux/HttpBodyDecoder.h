#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace lv::platform {

// Unpacks an HTTP body piece by piece as its Content-Encoding packed it: none ("identity"), gzip (all
// its members, as a file of several concatenated ones holds them) or deflate (zlib's format, or bare
// deflate as some servers send it; nothing may follow its end). Each piece is unpacked only up to
// the room the caller has left, so a small packed answer that would unpack to gigabytes is stopped as
// soon as it passes the cap, and never more than one byte past it is held.
class HttpBodyDecoder {
public:
    // The encodings this client asks for.
    static constexpr const char* kAcceptedEncodings = "gzip, deflate";

    // None for an encoding this client does not read.
    static std::unique_ptr<HttpBodyDecoder> forEncoding(const QByteArray& contentEncoding);
    virtual ~HttpBodyDecoder() = default;

    struct Piece {
        QByteArray bytes;
        // Set when the packed bytes are damaged; the body cannot be read on.
        QString error;
    };
    // Unpacks `packed`, handing out at most `room` + 1 bytes: one more than there is room for tells
    // the caller that the body is too large, and nothing more is unpacked then.
    virtual Piece feed(const QByteArray& packed, std::int64_t room) = 0;
    // Whether the packed body was complete: a packed stream (each gzip member) has an end of its own.
    virtual bool complete() const = 0;
};

} // namespace lv::platform
