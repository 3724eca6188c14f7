#include "linux/HttpBodyDecoder.h"

#include <zlib.h>

#include <utility>

namespace lv::platform {
namespace {

class IdentityDecoder final : public HttpBodyDecoder {
public:
    void feed(const QByteArray& packed) override { m_input += packed; }
    Piece next() override
    {
        if (m_input.size() <= kMaxPieceBytes)
            return {std::exchange(m_input, {}), {}};
        Piece piece{m_input.first(kMaxPieceBytes), {}};
        m_input = m_input.sliced(kMaxPieceBytes);
        return piece;
    }
    bool complete() const override { return true; }

private:
    QByteArray m_input;
};

class ZlibDecoder final : public HttpBodyDecoder {
public:
    explicit ZlibDecoder(bool gzip) : m_gzip(gzip), m_keepingHead(!gzip) { start(gzip ? kGzip : kZlibOrGzip); }
    ~ZlibDecoder() override { inflateEnd(&m_stream); }
    ZlibDecoder(const ZlibDecoder&) = delete;
    ZlibDecoder& operator=(const ZlibDecoder&) = delete;

    void feed(const QByteArray& packed) override
    {
        if (!m_error.isEmpty() || packed.isEmpty())
            return;
        // What came before any output is kept, so it can be read again as bare deflate; no more than a
        // step's worth.
        if (m_keepingHead && m_head.size() + packed.size() <= kMaxPieceBytes) {
            m_head += packed;
        } else {
            m_keepingHead = false;
            m_head.clear();
        }
        const QByteArray unread(reinterpret_cast<const char*>(m_stream.next_in), qsizetype(m_stream.avail_in));
        m_input = unread + packed;
        setInput(m_input);
    }

    Piece next() override
    {
        QByteArray out;
        while (m_error.isEmpty() && out.isEmpty()) {
            if (m_ended) {
                if (m_stream.avail_in == 0 || !nextMember())
                    break;
            }
            if (m_stream.avail_in == 0 && !m_pending)
                break;
            out.resize(kMaxPieceBytes);
            m_stream.next_out = reinterpret_cast<Bytef*>(out.data());
            m_stream.avail_out = uInt(kMaxPieceBytes);
            const uInt unreadBefore = m_stream.avail_in;
            const int status = inflate(&m_stream, Z_NO_FLUSH);
            out.resize(kMaxPieceBytes - qsizetype(m_stream.avail_out));
            // Output space ran out: zlib may hold more for the next step.
            m_pending = m_stream.avail_out == 0;
            if (!out.isEmpty()) {
                m_keepingHead = false;
                m_head.clear();
            }
            if (status == Z_STREAM_END) {
                m_ended = true;
            } else if (status == Z_DATA_ERROR && m_keepingHead) {
                // "deflate" without zlib's wrapping: start again on the same bytes as bare deflate.
                m_keepingHead = false;
                inflateEnd(&m_stream);
                start(kBareDeflate);
                m_input = std::exchange(m_head, {});
                setInput(m_input);
            } else if (status != Z_OK && !(status == Z_BUF_ERROR && out.isEmpty())) {
                m_error = QString::fromLatin1(m_stream.msg ? m_stream.msg : "damaged data");
            } else if (out.isEmpty() && m_stream.avail_in == unreadBefore) {
                // Nothing moved: the rest needs bytes not fed yet.
                m_pending = false;
                break;
            }
        }
        if (!m_error.isEmpty())
            return {{}, m_error};
        return {out, {}};
    }

    bool complete() const override { return m_ended; }

private:
    // Window bits: 15 plus 16 reads gzip, plus 32 either wrapping, negative bare deflate.
    static constexpr int kGzip = 15 + 16;
    static constexpr int kZlibOrGzip = 15 + 32;
    static constexpr int kBareDeflate = -15;

    // Bytes after the end of a stream: gzip may hold several members one after the other, each
    // unpacked in turn (a reader that stopped after the first would call a cut body whole); anything
    // else there is damage.
    bool nextMember()
    {
        if (!m_gzip) {
            m_error = QStringLiteral("data follows the end of the packed body");
            return false;
        }
        if (inflateReset(&m_stream) != Z_OK) {
            m_error = QStringLiteral("cannot start unpacking the next gzip member");
            return false;
        }
        m_ended = false;
        return true;
    }

    void setInput(const QByteArray& bytes)
    {
        // zlib reads the input and never writes it.
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
        m_stream.avail_in = uInt(bytes.size());
    }

    void start(int windowBits)
    {
        m_stream = {};
        if (inflateInit2(&m_stream, windowBits) != Z_OK)
            m_error = QStringLiteral("cannot start unpacking");
    }

    z_stream m_stream{};
    const bool m_gzip;
    bool m_ended = false;
    bool m_pending = false;
    // Until the first output, while the bytes fed so far fit in m_head (deflate only).
    bool m_keepingHead;
    QByteArray m_head;
    // What zlib reads from: the bytes fed and not yet unpacked.
    QByteArray m_input;
    QString m_error;
};

} // namespace

std::unique_ptr<HttpBodyDecoder> HttpBodyDecoder::forEncoding(const QByteArray& contentEncoding)
{
    const QByteArray encoding = contentEncoding.trimmed().toLower();
    if (encoding.isEmpty() || encoding == "identity")
        return std::make_unique<IdentityDecoder>();
    if (encoding == "gzip" || encoding == "x-gzip")
        return std::make_unique<ZlibDecoder>(true);
    if (encoding == "deflate")
        return std::make_unique<ZlibDecoder>(false);
    return nullptr;
}

} // namespace lv::platform
