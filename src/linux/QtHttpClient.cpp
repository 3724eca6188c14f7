#include "linux/QtHttpClient.h"

#include "linux/HttpAddressRule.h"
#include "linux/HttpBodyDecoder.h"
#include "linux/LinuxLog.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace lv::platform {

namespace {

// "127.0.0.1:8080", or the host alone when the address names no port.
QString where(const QUrl& url)
{
    return url.port() < 0 ? url.host() : QStringLiteral("%1:%2").arg(url.host()).arg(url.port());
}

QString duration(std::chrono::milliseconds time) { return QStringLiteral("%1 s").arg(double(time.count()) / 1000.0); }

bool isSuccess(int status) { return status >= 200 && status <= 299; }

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Failures before any answer: nothing on the other end took the connection.
bool isUnreachable(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return true;
    default:
        return false;
    }
}

// Qt's words for the reply's error, without the empty detail some of them end in.
QString qtReason(QNetworkReply* reply)
{
    QString text = reply->errorString().trimmed();
    while (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

QString statusError(QNetworkReply* reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    return QStringLiteral("The server %1 answered HTTP %2%3.")
        .arg(where(reply->url()))
        .arg(status)
        .arg(reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason));
}

} // namespace

// One request from start to its single completion, over as many hops as its redirects make.
class QtHttpClient::Transfer {
public:
    // `diskFull` when the body could not be saved for want of room.
    using Finish = std::function<void(const QString& error, bool diskFull, const QByteArray& body)>;

    Transfer(QUrl url, std::int64_t maxBytes, std::chrono::milliseconds deadline, const Limits& limits,
             std::unique_ptr<FileAside> file, Finish finish)
        : m_url(std::move(url))
        , m_maxBytes(maxBytes)
        , m_deadline(deadline)
        , m_limits(limits)
        , m_file(std::move(file))
        , m_finish(std::move(finish))
    {
        m_deadlineTimer.setSingleShot(true);
        QObject::connect(&m_deadlineTimer, &QTimer::timeout, &m_deadlineTimer, [this] {
            if (m_reply)
                stop(m_reply, QStringLiteral("%1 did not finish sending within %2 (%3 bytes had arrived); the "
                                             "transfer was stopped.")
                                  .arg(where(m_reply->url()), duration(m_deadline))
                                  .arg(m_packedReceived));
        });
    }

    const QUrl& url() const { return m_url; }
    FileAside* file() const { return m_file.get(); }

    // The clock runs from the first hop to the end, whatever trickles in.
    void startDeadline() { m_deadlineTimer.start(m_deadline); }

    void attach(QNetworkReply* reply)
    {
        m_reply = reply;
        reply->setReadBufferSize(m_limits.readBufferBytes);
    }

    // The redirect's target when the answer is one that may be followed; the reply is then done with.
    std::optional<QUrl> headersArrived(QNetworkReply* reply)
    {
        if (!isCurrent(reply))
            return std::nullopt;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid())
            return std::nullopt;
        // Redirect and error bodies are not what was asked for: they are never read.
        if (isRedirect(status.toInt()))
            return redirected(reply);
        if (!isSuccess(status.toInt())) {
            stop(reply, statusError(reply));
            return std::nullopt;
        }
        if (hasInvalidLength(reply)) {
            stop(reply, QStringLiteral("The answer from %1 has an invalid length (Content-Length: %2); the transfer "
                                       "was stopped.")
                            .arg(where(reply->url()), QString::fromLatin1(reply->rawHeader("Content-Length"))));
            return std::nullopt;
        }
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_maxBytes) {
            stop(reply, tooLarge(reply));
            return std::nullopt;
        }
        m_decoder = HttpBodyDecoder::forEncoding(reply->rawHeader("Content-Encoding"));
        if (!m_decoder)
            stop(reply, QStringLiteral("The answer from %1 is packed as \"%2\", which this client cannot unpack; the "
                                       "transfer was stopped.")
                            .arg(where(reply->url()), QString::fromLatin1(reply->rawHeader("Content-Encoding"))));
        return std::nullopt;
    }

    void bodyArrived(QNetworkReply* reply)
    {
        if (!isCurrent(reply) || !m_decoder)
            return;
        while (reply->bytesAvailable() > 0) {
            // One byte over the cap is enough to know; packed bytes count too.
            const qint64 wanted = std::min<qint64>(reply->bytesAvailable(), m_maxBytes - m_packedReceived + 1);
            const QByteArray packed = reply->read(wanted);
            if (packed.isEmpty())
                return;
            m_packedReceived += packed.size();
            if (m_packedReceived > m_maxBytes) {
                stop(reply, tooLarge(reply));
                return;
            }
            // Unpacked only up to the cap, so a packed bomb stops here.
            const HttpBodyDecoder::Piece piece = m_decoder->feed(packed, m_maxBytes - m_received);
            if (!piece.error.isEmpty()) {
                stop(reply, cannotUnpack(reply, piece.error));
                return;
            }
            m_received += piece.bytes.size();
            if (m_received > m_maxBytes) {
                stop(reply, tooLarge(reply));
                return;
            }
            if (!m_file) {
                m_body.append(piece.bytes);
            } else if (const std::optional<QString> error = m_file->write(piece.bytes)) {
                stop(reply, *error);
                return;
            }
        }
    }

    void finished(QNetworkReply* reply)
    {
        if (m_done || reply != m_reply)
            return;
        bodyArrived(reply);
        complete(m_failure.isEmpty() ? outcome(reply) : m_failure);
    }

    // Ends the transfer with `error` before it was sent.
    void fail(const QString& error) { complete(error); }

private:
    bool isCurrent(QNetworkReply* reply) const { return !m_done && m_failure.isEmpty() && reply == m_reply; }

    std::optional<QUrl> redirected(QNetworkReply* reply)
    {
        // Qt's parsed header drops relative addresses, which servers commonly send.
        const QUrl location = QUrl::fromEncoded(reply->rawHeader("Location").trimmed(), QUrl::StrictMode);
        if (location.isEmpty() || !location.isValid()) {
            stop(reply, statusError(reply).chopped(1) + QStringLiteral(" with no usable Location."));
            return std::nullopt;
        }
        const QUrl target = reply->url().resolved(location);
        if (m_redirects >= m_limits.maxRedirects) {
            stop(reply, QStringLiteral("Too many redirects: %1 sent the request on more than %2 times, last to %3.")
                            .arg(where(m_url))
                            .arg(m_limits.maxRedirects)
                            .arg(target.toDisplayString()));
            return std::nullopt;
        }
        if (const std::optional<QString> refusal = HttpAddressRule::refusal(target)) {
            stop(reply, QStringLiteral("Refused redirect to %1 (from %2): %3")
                            .arg(target.toDisplayString(), where(reply->url()), *refusal));
            return std::nullopt;
        }
        ++m_redirects;
        // The hop is over: its end must not end the transfer.
        m_reply = nullptr;
        reply->abort();
        return target;
    }

    // A Content-Length that is no count of bytes: negative, signed or no number at all.
    static bool hasInvalidLength(QNetworkReply* reply)
    {
        if (!reply->hasRawHeader("Content-Length"))
            return false;
        const QByteArray text = reply->rawHeader("Content-Length").trimmed();
        bool isNumber = false;
        const qlonglong length = text.toLongLong(&isNumber);
        return !isNumber || length < 0 || text.startsWith('+');
    }

    static QString cannotUnpack(QNetworkReply* reply, const QString& why)
    {
        return QStringLiteral("The answer from %1 could not be decompressed (%2): %3")
            .arg(where(reply->url()), QString::fromLatin1(reply->rawHeader("Content-Encoding")), why);
    }

    QString tooLarge(QNetworkReply* reply) const
    {
        return QStringLiteral("The answer from %1 is larger than %2 bytes; the transfer was stopped.")
            .arg(where(reply->url()))
            .arg(m_maxBytes);
    }

    QString outcome(QNetworkReply* reply) const
    {
        const QString host = where(reply->url());
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid() && !isSuccess(status.toInt()))
            return statusError(reply);
        // Only the stall time-out aborts a request without saying why first. It does not count the
        // bytes of the answer's head: a server may trickle those and never finish them.
        if (reply->error() == QNetworkReply::OperationCanceledError) {
            if (!status.isValid())
                return QStringLiteral("%1 sent no complete answer in %2; the request was given up.")
                    .arg(host, duration(m_limits.stall));
            return QStringLiteral("%1 sent nothing for %2; the request was given up.")
                .arg(host, duration(m_limits.stall));
        }
        if (isUnreachable(reply->error()))
            return QStringLiteral("Cannot reach %1: %2").arg(host, qtReason(reply));
        if (reply->error() != QNetworkReply::NoError)
            return QStringLiteral("The request to %1 failed: %2").arg(host, qtReason(reply));
        if (!status.isValid())
            return QStringLiteral("%1 did not answer with HTTP.").arg(host);
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && m_packedReceived != length.toLongLong())
            return QStringLiteral("The answer from %1 ended early: %2 of %3 bytes arrived.")
                .arg(host)
                .arg(m_packedReceived)
                .arg(length.toLongLong());
        if (m_decoder && !m_decoder->complete())
            return QStringLiteral("The answer from %1 ended early: its packed body is cut off.").arg(host);
        return {};
    }

    // Aborting finishes the reply, and finished() completes with `error`; a reply that has already
    // finished is completed by the finished() call under way.
    void stop(QNetworkReply* reply, const QString& error)
    {
        if (m_done || !m_failure.isEmpty())
            return;
        m_failure = error;
        reply->abort();
    }

    void complete(QString error)
    {
        m_done = true;
        m_deadlineTimer.stop();
        bool diskFull = false;
        if (m_file) {
            if (error.isEmpty())
                error = m_file->commit().value_or(QString());
            else
                m_file->discard();
            diskFull = m_file->outOfSpace();
            m_file.reset();
        }
        if (!error.isEmpty())
            qCWarning(lvLinux, "HTTP request failed: %s", qPrintable(error));
        if (m_finish)
            m_finish(error, diskFull, error.isEmpty() ? m_body : QByteArray());
        m_finish = nullptr;
        m_body.clear();
    }

    QUrl m_url;
    std::int64_t m_maxBytes;
    std::chrono::milliseconds m_deadline;
    const Limits m_limits;
    std::unique_ptr<FileAside> m_file;
    Finish m_finish;
    QByteArray m_body;
    QTimer m_deadlineTimer;
    // The hop under way; none between a redirect and the next hop.
    QPointer<QNetworkReply> m_reply;
    // Why the transfer was stopped, once it was.
    QString m_failure;
    // Bytes of the body as they arrived, and as handed on once unpacked.
    std::int64_t m_packedReceived = 0;
    std::int64_t m_received = 0;
    // Made once the answer's head says how its body is packed.
    std::unique_ptr<HttpBodyDecoder> m_decoder;
    int m_redirects = 0;
    bool m_done = false;
};

QtHttpClient::QtHttpClient(Limits limits, std::shared_ptr<FileAside::Disk> disk)
    : m_limits(limits), m_disk(std::move(disk))
{
}

QtHttpClient::~QtHttpClient() = default;

void QtHttpClient::get(const QUrl& url, std::int64_t maxBytes, GetCompletion completion)
{
    auto finish = [completion = std::move(completion)](const QString& error, bool, const QByteArray& body) {
        if (completion)
            completion(GetResult{error, body});
    };
    start(std::make_shared<Transfer>(url, maxBytes, m_limits.getDeadline, m_limits, nullptr, std::move(finish)));
}

void QtHttpClient::download(const QUrl& url, const QString& destination, std::int64_t maxBytes,
                            DownloadCompletion completion)
{
    auto finish = [completion = std::move(completion)](const QString& error, bool diskFull, const QByteArray&) {
        if (completion)
            completion(DownloadResult{.error = error, .diskFull = diskFull});
    };
    start(std::make_shared<Transfer>(url, maxBytes, m_limits.downloadDeadline, m_limits,
                                     std::make_unique<FileAside>(destination, m_disk), std::move(finish)));
}

void QtHttpClient::start(const std::shared_ptr<Transfer>& transfer)
{
    std::optional<QString> refusal = HttpAddressRule::refusal(transfer->url());
    if (!refusal && transfer->file())
        refusal = transfer->file()->open();
    if (refusal) {
        // Completions never run inside the call that started the request.
        QTimer::singleShot(0, &m_manager, [transfer, error = *refusal] { transfer->fail(error); });
        return;
    }
    transfer->startDeadline();
    send(transfer, transfer->url());
}

void QtHttpClient::send(const std::shared_ptr<Transfer>& transfer, const QUrl& url)
{
    QNetworkRequest request(url);
    // Each hop is checked here before it is taken.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(int(m_limits.stall.count()));
    // Asked for here, Qt leaves bodies packed, and they are unpacked piece by piece against the cap.
    request.setRawHeader("Accept-Encoding", HttpBodyDecoder::kAcceptedEncodings);
    QNetworkReply* reply = m_manager.get(request);
    transfer->attach(reply);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [this, transfer, reply] {
        if (const std::optional<QUrl> target = transfer->headersArrived(reply))
            send(transfer, *target);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [transfer, reply] { transfer->bodyArrived(reply); });
    QObject::connect(reply, &QNetworkReply::finished, reply, [transfer, reply] {
        transfer->finished(reply);
        reply->deleteLater();
    });
}

} // namespace lv::platform
