#include "linux/HttpBodyDecoder.h"

#include <zlib.h>

#include <algorithm>

namespace lv::platform {
namespace {

class IdentityDecoder final : public HttpBodyDecoder {
public:
    Piece feed(const QByteArray& packed, std::int64_t room) override
    {
        return {packed.left(qsizetype(std::min<std::int64_t>(packed.size(), room + 1))), {}};
    }
    bool complete() const override { return true; }
};

class ZlibDecoder final : public HttpBodyDecoder {
public:
    explicit ZlibDecoder(bool gzip) : m_gzip(gzip) { start(gzip ? kGzip : kZlibOrGzip); }
    ~ZlibDecoder() override { inflateEnd(&m_stream); }
    ZlibDecoder(const ZlibDecoder&) = delete;
    ZlibDecoder& operator=(const ZlibDecoder&) = delete;

    Piece feed(const QByteArray& packed, std::int64_t room) override
    {
        Piece piece;
        if (!m_error.isEmpty())
            return {{}, m_error};
        if (m_ended && !packed.isEmpty() && !nextMember())
            return {{}, m_error};
        const std::int64_t wanted = room + 1;
        // What came before any output is kept, so it can be read again as bare deflate.
        const bool mayRetry = !m_gzip && !m_unpackedAny && !m_triedBare && m_head.size() < kStep;
        if (mayRetry)
            m_head += packed;
        else
            m_head.clear();
        setInput(packed);
        while (!m_ended && piece.bytes.size() < wanted && (m_stream.avail_in > 0 || m_pending)) {
            const qsizetype before = piece.bytes.size();
            const qsizetype step = qsizetype(std::min<std::int64_t>(wanted - before, kStep));
            piece.bytes.resize(before + step);
            m_stream.next_out = reinterpret_cast<Bytef*>(piece.bytes.data() + before);
            m_stream.avail_out = uInt(step);
            const int status = inflate(&m_stream, Z_NO_FLUSH);
            const qsizetype produced = step - qsizetype(m_stream.avail_out);
            piece.bytes.resize(before + produced);
            m_unpackedAny = m_unpackedAny || produced > 0;
            // Output space ran out: zlib may hold more for the next call.
            m_pending = m_stream.avail_out == 0;
            if (status == Z_STREAM_END) {
                m_ended = true;
                if (m_stream.avail_in > 0 && !nextMember())
                    return {{}, m_error};
            } else if (status == Z_DATA_ERROR && mayRetry && !m_unpackedAny && !m_triedBare) {
                // "deflate" without zlib's wrapping: start again on the same bytes as bare deflate.
                m_triedBare = true;
                inflateEnd(&m_stream);
                start(kBareDeflate);
                setInput(m_head);
            } else if (status != Z_OK && !(status == Z_BUF_ERROR && produced == 0)) {
                m_error = QString::fromLatin1(m_stream.msg ? m_stream.msg : "damaged data");
                return {{}, m_error};
            } else if (produced == 0 && m_stream.avail_in == 0) {
                m_pending = false;
            }
        }
        return piece;
    }

    bool complete() const override { return m_ended; }

private:
    // Window bits: 15 plus 16 reads gzip, plus 32 either wrapping, negative bare deflate.
    static constexpr int kGzip = 15 + 16;
    static constexpr int kZlibOrGzip = 15 + 32;
    static constexpr int kBareDeflate = -15;
    static constexpr std::int64_t kStep = 64 * 1024;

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
    bool m_unpackedAny = false;
    bool m_triedBare = false;
    QByteArray m_head;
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
