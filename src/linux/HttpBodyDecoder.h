#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace lv::platform {

// Unpacks an HTTP body as its Content-Encoding packed it: none ("identity"), gzip (all its members, as a
// file of several concatenated ones holds them) or deflate (zlib's format, or bare deflate as some
// servers send it; nothing may follow its end). It unpacks in small steps: each call of next() makes at
// most kMaxPieceBytes, so a small packed answer that would unpack to gigabytes is never held at once;
// the caller counts each piece against its cap before it asks for the next.
class HttpBodyDecoder {
public:
    // The encodings this client asks for.
    static constexpr const char* kAcceptedEncodings = "gzip, deflate";
    // The most one step unpacks.
    static constexpr qsizetype kMaxPieceBytes = 64 * 1024;

    // None for an encoding this client does not read.
    static std::unique_ptr<HttpBodyDecoder> forEncoding(const QByteArray& contentEncoding);
    virtual ~HttpBodyDecoder() = default;

    struct Piece {
        // At most kMaxPieceBytes; empty when everything fed so far is unpacked.
        QByteArray bytes;
        // Set when the packed bytes are damaged; the body cannot be read on.
        QString error;
    };
    // The next packed bytes of the body; they are kept until next() has unpacked them.
    virtual void feed(const QByteArray& packed) = 0;
    // Unpacks one step of what was fed.
    virtual Piece next() = 0;
    // Whether the packed body was complete: a packed stream (each gzip member) has an end of its own.
    virtual bool complete() const = 0;
};

} // namespace lv::platform
