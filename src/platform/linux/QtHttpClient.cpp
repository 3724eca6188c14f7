/*
 * Fetches URLs with one QNetworkAccessManager. Each request is a Transfer shared by the lambdas
 * connected to its reply. The reply's redirected, metaDataChanged, readyRead and finished signals
 * drive the Transfer. The Transfer enforces the address rule on redirects and the byte cap,
 * buffers or writes the body, and calls its completion once, with an empty error on success.
 * Requests refused before sending complete from a zero-delay timer.
 */
#include "platform/linux/QtHttpClient.h"

#include "platform/linux/HttpAddressRule.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

#include <utility>

namespace lv::platform {

// One request from start to its single completion.
class QtHttpClient::Transfer {
public:
    using Finish = std::function<void(const QString& error, const QByteArray& body)>;

    Transfer(QUrl url, std::int64_t maxBytes, std::unique_ptr<QSaveFile> file, Finish finish)
        : m_url(std::move(url)), m_maxBytes(maxBytes), m_file(std::move(file)), m_finish(std::move(finish))
    {
    }

    const QUrl& url() const { return m_url; }
    QSaveFile* file() const { return m_file.get(); }

    // Under the user-verified redirect policy the reply goes on only after redirectAllowed; a
    // refused target is aborted instead.
    void redirected(QNetworkReply* reply, const QUrl& target)
    {
        const QUrl resolved = reply->url().resolved(target);
        if (const std::optional<QString> refusal = HttpAddressRule::refusal(resolved)) {
            stop(reply, QStringLiteral("%1 redirected the request to %2. %3")
                            .arg(m_url.host(), resolved.host(), *refusal));
            return;
        }
        emit reply->redirectAllowed();
    }

    // Checks the announced Content-Length before any body arrives, and only for 2xx answers.
    void headersArrived(QNetworkReply* reply)
    {
        if (!isSuccess(reply))
            return;
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_maxBytes)
            stop(reply, tooLarge(reply));
    }

    void bodyArrived(QNetworkReply* reply)
    {
        // The data is read even when it is ignored, so skipped chunks do not stay buffered in the
        // reply.
        const QByteArray chunk = reply->readAll();
        // Redirect and error pages are not the body asked for.
        if (m_done || !m_failure.isEmpty() || !isSuccess(reply))
            return;
        m_received += chunk.size();
        // With a cap of 1000 bytes, chunks of 600 and then 500 give 1100 received, which stops the
        // transfer on the second chunk.
        if (m_received > m_maxBytes) {
            stop(reply, tooLarge(reply));
            return;
        }
        // A get keeps the body in memory; a download writes it to the save file.
        if (!m_file) {
            m_body.append(chunk);
            return;
        }
        if (m_file->write(chunk) != chunk.size())
            stop(reply, QStringLiteral("Could not write the download to %1: %2").arg(m_file->fileName(),
                                                                                       m_file->errorString()));
    }

    void finished(QNetworkReply* reply)
    {
        if (m_done)
            return;
        // Reads whatever arrived since the last readyRead. That read can call stop(), whose abort
        // may complete the transfer through a nested finished(), hence the second m_done check.
        bodyArrived(reply);
        if (m_done)
            return;
        // A stop reason wins over the reply's outcome; an empty string means success.
        complete(m_failure.isEmpty() ? outcome(reply) : m_failure);
    }

    // Ends the transfer with `error` before it was sent.
    void fail(const QString& error) { complete(error); }

private:
    static bool isSuccess(QNetworkReply* reply)
    {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Only 200 to 299 count, so 204 succeeds and 301 or 404 do not.
        return status >= 200 && status <= 299;
    }

    QString tooLarge(QNetworkReply* reply) const
    {
        return QStringLiteral("The answer from %1 is larger than %2 bytes; the transfer was stopped.")
            .arg(reply->url().host())
            .arg(m_maxBytes);
    }

    // Checks run in order: a non-2xx status, a timeout, another network error, no HTTP status, a
    // short body. The first that applies gives the message, and none gives an empty string.
    QString outcome(QNetworkReply* reply) const
    {
        const QString host = reply->url().host();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid() && !isSuccess(reply)) {
            const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
            // A 404 with reason "Not Found" from example.org reads "The server example.org
            // answered HTTP 404 (Not Found)."
            return QStringLiteral("The server %1 answered HTTP %2%3.")
                .arg(host)
                .arg(status.toInt())
                .arg(reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason));
        }
        // Aborts from stop() never reach here because m_failure is set first, so a cancel here
        // comes from the transfer timeout: 30000 / 1000 reports 30 seconds.
        if (reply->error() == QNetworkReply::OperationCanceledError)
            return QStringLiteral("%1 sent nothing for %2 seconds; the request was given up.")
                .arg(host)
                .arg(kTransferTimeoutMs / 1000);
        if (reply->error() != QNetworkReply::NoError)
            return QStringLiteral("The request to %1 failed: %2").arg(host, reply->errorString());
        if (!status.isValid())
            return QStringLiteral("%1 did not answer with HTTP.").arg(host);
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // An announced length of 1000 with 600 received reports "600 of 1000 bytes".
        if (length.isValid() && m_received != length.toLongLong())
            return QStringLiteral("The answer from %1 ended early: %2 of %3 bytes arrived.")
                .arg(host)
                .arg(m_received)
                .arg(length.toLongLong());
        return {};
    }

    // Aborting finishes the reply, and finished() completes with `error`; a reply that has already
    // finished is completed by the finished() call under way.
    void stop(QNetworkReply* reply, const QString& error)
    {
        // Only the first reason is kept, and nothing is aborted once the transfer has completed.
        if (m_done || !m_failure.isEmpty())
            return;
        m_failure = error;
        reply->abort();
    }

    // The file is committed only on success, and a failed commit turns success into an error. The
    // body is passed only on success. m_finish is cleared so the completion runs at most once.
    void complete(QString error)
    {
        m_done = true;
        if (m_file) {
            if (error.isEmpty() && !m_file->commit())
                error = QStringLiteral("Could not save the download as %1: %2").arg(m_file->fileName(),
                                                                                    m_file->errorString());
            if (!error.isEmpty())
                m_file->cancelWriting();
            // Dropping the file removes its temporary copy when it was not committed.
            m_file.reset();
        }
        if (!error.isEmpty())
            qWarning("http: %s", qPrintable(error));
        if (m_finish)
            m_finish(error, error.isEmpty() ? m_body : QByteArray());
        m_finish = nullptr;
        m_body.clear();
    }

    QUrl m_url;
    std::int64_t m_maxBytes;
    std::unique_ptr<QSaveFile> m_file;
    Finish m_finish;
    QByteArray m_body;
    // Why the transfer was stopped, once it was.
    QString m_failure;
    std::int64_t m_received = 0;
    bool m_done = false;
};

QtHttpClient::QtHttpClient() = default;

QtHttpClient::~QtHttpClient() = default;

// A get has no file, so the body collects in m_body.
void QtHttpClient::get(const QUrl& url, std::int64_t maxBytes, GetCompletion completion)
{
    auto finish = [completion = std::move(completion)](const QString& error, const QByteArray& body) {
        if (completion)
            completion(GetResult{error, body});
    };
    start(std::make_shared<Transfer>(url, maxBytes, nullptr, std::move(finish)));
}

void QtHttpClient::download(const QUrl& url, const QString& destination, std::int64_t maxBytes,
                            DownloadCompletion completion)
{
    auto file = std::make_unique<QSaveFile>(destination);
    // A copy that cannot be renamed over the destination is an error, never a direct write.
    file->setDirectWriteFallback(false);
    auto finish = [completion = std::move(completion)](const QString& error, const QByteArray&) {
        if (completion)
            completion(error);
    };
    start(std::make_shared<Transfer>(url, maxBytes, std::move(file), std::move(finish)));
}

// A disallowed address, or a download whose temporary file cannot be opened, ends the transfer
// without sending a request.
void QtHttpClient::start(const std::shared_ptr<Transfer>& transfer)
{
    std::optional<QString> refusal = HttpAddressRule::refusal(transfer->url());
    if (!refusal && transfer->file() && !transfer->file()->open(QIODevice::WriteOnly))
        refusal = QStringLiteral("Could not write the download beside %1: %2")
                      .arg(transfer->file()->fileName(), transfer->file()->errorString());
    if (refusal) {
        // Completions never run inside the call that started the request.
        QTimer::singleShot(0, &m_manager, [transfer, error = *refusal] { transfer->fail(error); });
        return;
    }

    QNetworkRequest request(transfer->url());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setTransferTimeout(kTransferTimeoutMs);
    // Each lambda holds the shared Transfer, so it lives until the reply and its connections are
    // gone; the reply is each connection's context.
    QNetworkReply* reply = m_manager.get(request);
    QObject::connect(reply, &QNetworkReply::redirected, reply,
                     [transfer, reply](const QUrl& target) { transfer->redirected(reply, target); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply,
                     [transfer, reply] { transfer->headersArrived(reply); });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [transfer, reply] { transfer->bodyArrived(reply); });
    QObject::connect(reply, &QNetworkReply::finished, reply, [transfer, reply] {
        transfer->finished(reply);
        // The reply is deleted later, since it is still emitting finished here.
        reply->deleteLater();
    });
}

} // namespace lv::platform
