#include "linux/QtHttpClient.h"

#include "common/core/TextLimits.h"
#include "linux/HttpAddressRule.h"
#include "linux/HttpBodyDecoder.h"
#include "linux/HttpResponseReader.h"
#include "linux/LinuxLog.h"
#include "linux/SystemProxy.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QPointer>
#include <QSslError>
#include <QSslSocket>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace lv::platform {

namespace {

// The most read from the socket at a time.
constexpr qint64 kPieceBytes = 64 * 1024;

// "127.0.0.1:8080", or the host alone when the address names no port.
QString where(const QUrl& url)
{
    return url.port() < 0 ? url.host() : QStringLiteral("%1:%2").arg(url.host()).arg(url.port());
}

QString duration(std::chrono::milliseconds time) { return QStringLiteral("%1 s").arg(double(time.count()) / 1000.0); }

// Only a 200 carries the whole resource: a 206 is a piece of it, a 203 or 205 not the answer asked for.
bool isWhole(int status) { return status == 200; }

bool isSuccess(int status) { return status >= 200 && status <= 299; }

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool isHttps(const QUrl& url) { return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0; }

// Failures before any answer: nothing on the other end took the connection.
bool isUnreachable(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::SocketTimeoutError:
        return true;
    default:
        return false;
    }
}

// Failures of the proxy on the way rather than of the server.
bool isProxyFault(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ProxyAuthenticationRequiredError:
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionClosedError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
    case QAbstractSocket::ProxyNotFoundError:
    case QAbstractSocket::ProxyProtocolError:
        return true;
    default:
        return false;
    }
}

QByteArray userAgent()
{
    const QString name = QCoreApplication::applicationName();
    const QString version = QCoreApplication::applicationVersion();
    if (name.isEmpty())
        return QByteArrayLiteral("Qt");
    return (version.isEmpty() ? name : name + QLatin1Char('/') + version).toUtf8();
}

// The whole request: a GET that asks the server to close the connection after its answer, so that the
// answer is the only thing on it.
QByteArray requestFor(const QUrl& url)
{
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() >= 0)
        host += ':' + QByteArray::number(url.port());
    return "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\nAccept: */*\r\nAccept-Encoding: "
         + HttpBodyDecoder::kAcceptedEncodings + "\r\nUser-Agent: " + userAgent() + "\r\nConnection: close\r\n\r\n";
}

// "HTTP 206 (Partial Content)": the status and the server's words for it, cut as any text from outside.
QString statusText(const HttpResponseReader::Head& head)
{
    const QString reason =
        head.reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(forLog(QString::fromLatin1(head.reason)));
    return QStringLiteral("HTTP %1%2").arg(head.status).arg(reason);
}

QString statusError(const QUrl& url, const HttpResponseReader::Head& head)
{
    return QStringLiteral("The server %1 answered %2.").arg(where(url), statusText(head));
}

} // namespace

// One request from start to its single completion, over as many hops as its redirects make.
class QtHttpClient::Transfer {
public:
    // `diskFull` when the body could not be saved for want of room.
    using Finish = std::function<void(const QString& error, bool diskFull, const QByteArray& body)>;
    using Follow = std::function<void(const QUrl& target)>;

    Transfer(QUrl url, std::int64_t maxBytes, std::chrono::milliseconds deadline, const Limits& limits,
             std::unique_ptr<FileAside> file, Finish finish)
        : m_url(std::move(url))
        , m_maxBytes(maxBytes)
        , m_deadline(deadline)
        , m_limits(limits)
        , m_file(std::move(file))
        , m_finish(std::move(finish))
        , m_hopUrl(m_url)
    {
        m_deadlineTimer.setSingleShot(true);
        QObject::connect(&m_deadlineTimer, &QTimer::timeout, &m_deadlineTimer, [this] {
            stop(QStringLiteral("%1 did not finish sending within %2 (%3 bytes had arrived); the transfer was "
                                "stopped.")
                     .arg(where(m_hopUrl), duration(m_deadline))
                     .arg(m_reader ? m_reader->bodyBytes() : 0));
        });
        m_stallTimer.setSingleShot(true);
        QObject::connect(&m_stallTimer, &QTimer::timeout, &m_stallTimer, [this] {
            if (waitsForProxy()) {
                stop(QStringLiteral("Cannot reach %1 through the proxy %2: it opened no connection there in %3; the "
                                    "request was given up.")
                         .arg(where(m_hopUrl), SystemProxy::describe(m_proxy), duration(m_limits.stall)));
                return;
            }
            const QString text = m_reader && m_reader->head()
                                   ? QStringLiteral("%1 sent nothing for %2; the request was given up.")
                                   : QStringLiteral("%1 sent no complete answer in %2; the request was given up.");
            stop(text.arg(where(m_hopUrl), duration(m_limits.stall)));
        });
    }

    const QUrl& url() const { return m_url; }
    FileAside* file() const { return m_file.get(); }
    bool isDone() const { return m_done; }
    const QUrl& hopUrl() const { return m_hopUrl; }
    // How a redirect is followed: a new hop to its target.
    void setFollow(Follow follow) { m_follow = std::move(follow); }

    // The clock runs from the first hop to the end, whatever trickles in.
    void startDeadline() { m_deadlineTimer.start(m_deadline); }

    // A new hop to `url` begins: its proxy is looked up, then a socket connects.
    void beginHop(const QUrl& url) { m_hopUrl = url; }

    // The hop's connection: `socket` is connecting to the hop's address through `proxy`.
    void attach(QSslSocket* socket, const QNetworkProxy& proxy)
    {
        m_socket = socket;
        m_proxy = proxy;
        // A download has to know where its body ends: a reset looks just like the close that ends a body
        // sent without a length.
        m_reader.emplace(where(m_hopUrl), m_maxBytes,
                         m_file ? HttpResponseReader::UnframedBody::Refused
                                : HttpResponseReader::UnframedBody::EndsAtClose);
        m_decoder.reset();
        m_received = 0;
        m_reached = false;
        m_certificateErrors.clear();
        socket->setReadBufferSize(m_limits.readBufferBytes);
        m_stallTimer.start(m_limits.stall);
    }

    // The socket is through to the server, straight or through the proxy's tunnel: from here on a failure is
    // the server's, or the line's.
    void reached(QSslSocket* socket)
    {
        if (isCurrent(socket))
            m_reached = true;
    }

    // The connection is up, encrypted where it was asked to be: the request goes out.
    void connected(QSslSocket* socket)
    {
        if (!isCurrent(socket))
            return;
        socket->write(requestFor(m_hopUrl));
        m_stallTimer.start(m_limits.stall);
    }

    void arrived(QSslSocket* socket)
    {
        while (isCurrent(socket) && socket->bytesAvailable() > 0) {
            const QByteArray bytes = socket->read(kPieceBytes);
            if (bytes.isEmpty())
                return;
            const HttpResponseReader::Step step = m_reader->feed(bytes);
            if (step.headArrived && !headArrived())
                return;
            if (!step.error.isEmpty()) {
                stop(step.error);
                return;
            }
            if (!step.body.isEmpty()) {
                m_stallTimer.start(m_limits.stall);
                if (!take(step.body))
                    return;
            }
            if (step.complete) {
                bodyEnded();
                return;
            }
        }
    }

    void closed(QSslSocket* socket)
    {
        arrived(socket);
        if (!isCurrent(socket))
            return;
        if (const std::optional<QString> early = m_reader->closed())
            stop(*early);
        else
            bodyEnded();
    }

    void failed(QSslSocket* socket, QAbstractSocket::SocketError error)
    {
        // A close is told by disconnected(), after the last bytes.
        if (!isCurrent(socket) || error == QAbstractSocket::RemoteHostClosedError)
            return;
        const QString host = where(m_hopUrl);
        const QString reason = socket->errorString();
        if (!m_certificateErrors.isEmpty())
            stop(
                QStringLiteral("The certificate of %1 was not accepted: %2").arg(host, m_certificateErrors.join("; ")));
        else if (isProxyFault(error))
            stop(QStringLiteral("Cannot reach %1 through the proxy %2: %3")
                     .arg(host, SystemProxy::describe(m_proxy), reason));
        // Qt reads the proxy's answer to CONNECT, or its SOCKS reply, itself and tells a refusal in the words of
        // a failure of the server's ("Host not found" for a 404): only the proxy was spoken to so far.
        else if (waitsForProxy())
            stop(QStringLiteral("Cannot reach %1 through the proxy %2: the proxy refused to connect there (%3).")
                     .arg(host, SystemProxy::describe(m_proxy), reason));
        else if (isUnreachable(error))
            stop(QStringLiteral("Cannot reach %1: %2").arg(host, reason));
        else
            stop(QStringLiteral("The request to %1 failed: %2").arg(host, reason));
    }

    // Never ignored: the handshake fails after this, and the failure names them.
    void certificateRefused(QSslSocket* socket, const QList<QSslError>& errors)
    {
        if (!isCurrent(socket))
            return;
        for (const QSslError& error : errors)
            m_certificateErrors << error.errorString();
    }

    // Ends the transfer with `error` before it was sent.
    void fail(const QString& error) { complete(error); }

    // The caller let the request go: it ends here, without its completion and without a word of failure,
    // and whatever it wrote goes with it.
    void cancel()
    {
        if (m_done)
            return;
        m_done = true;
        m_finish = nullptr;
        m_deadlineTimer.stop();
        dropSocket();
        m_file.reset();
        m_body.clear();
        qCInfo(lvLinux, "the request for %s was cancelled", qPrintable(forLog(m_url.toDisplayString())));
    }

private:
    bool isCurrent(QSslSocket* socket) const { return !m_done && socket && socket == m_socket; }
    // The hop goes through a proxy that has not yet opened the connection to the server.
    bool waitsForProxy() const { return m_proxy.type() != QNetworkProxy::NoProxy && !m_reached; }

    // False when the head ended the hop: an error status, a redirect, or a body packed in a way this
    // client cannot read.
    bool headArrived()
    {
        const HttpResponseReader::Head& head = *m_reader->head();
        // Redirect and error bodies are not what was asked for: they are never read.
        if (isRedirect(head.status)) {
            redirected(head);
            return false;
        }
        if (!isSuccess(head.status)) {
            stop(statusError(m_hopUrl, head));
            return false;
        }
        if (!isWhole(head.status)) {
            const QString rule = m_file ? QStringLiteral("only a whole file (200) is a download")
                                        : QStringLiteral("only a whole answer (200) is taken");
            stop(QStringLiteral("The server %1 answered %2 for %3: %4.")
                     .arg(where(m_hopUrl), statusText(head), forLog(m_hopUrl.toDisplayString()), rule));
            return false;
        }
        m_decoder = HttpBodyDecoder::forEncoding(head.value("content-encoding"));
        if (!m_decoder) {
            stop(QStringLiteral("The answer from %1 is packed as \"%2\", which this client cannot unpack; the "
                                "transfer was stopped.")
                     .arg(where(m_hopUrl), QString::fromLatin1(head.value("content-encoding"))));
            return false;
        }
        return true;
    }

    void redirected(const HttpResponseReader::Head& head)
    {
        const QUrl location = QUrl::fromEncoded(head.value("location"), QUrl::StrictMode);
        if (location.isEmpty() || !location.isValid()) {
            stop(statusError(m_hopUrl, head).chopped(1) + QStringLiteral(" with no usable Location."));
            return;
        }
        const QUrl target = m_hopUrl.resolved(location);
        if (m_redirects >= m_limits.maxRedirects) {
            stop(QStringLiteral("Too many redirects: %1 sent the request on more than %2 times, last to %3.")
                     .arg(where(m_url))
                     .arg(m_limits.maxRedirects)
                     .arg(target.toDisplayString()));
            return;
        }
        if (const std::optional<QString> refusal = HttpAddressRule::refusal(target)) {
            stop(QStringLiteral("Refused redirect to %1 (from %2): %3")
                     .arg(target.toDisplayString(), where(m_hopUrl), *refusal));
            return;
        }
        ++m_redirects;
        dropSocket();
        m_follow(target);
    }

    // Unpacks and keeps a piece of the body one step at a time, each step counted against the cap
    // before the next is unpacked; false when it ended the transfer. The reader keeps the packed body
    // within the cap; a packed bomb stops here.
    bool take(const QByteArray& packed)
    {
        m_decoder->feed(packed);
        for (;;) {
            const HttpBodyDecoder::Piece piece = m_decoder->next();
            if (!piece.error.isEmpty()) {
                stop(QStringLiteral("The answer from %1 could not be decompressed (%2): %3")
                         .arg(where(m_hopUrl), QString::fromLatin1(m_reader->head()->value("content-encoding")),
                              piece.error));
                return false;
            }
            if (piece.bytes.isEmpty())
                return true;
            m_received += piece.bytes.size();
            if (m_received > m_maxBytes) {
                stop(QStringLiteral("The answer from %1 is larger than %2 bytes; the transfer was stopped.")
                         .arg(where(m_hopUrl))
                         .arg(m_maxBytes));
                return false;
            }
            if (!m_file) {
                m_body.append(piece.bytes);
            } else if (const std::optional<QString> error = m_file->write(piece.bytes)) {
                stop(*error);
                return false;
            }
        }
    }

    // The body is all there as its framing says; a packed one must also have reached its own end, and
    // a file must have something in it.
    void bodyEnded()
    {
        if (m_decoder && !m_decoder->complete())
            stop(QStringLiteral("The answer from %1 ended early: its packed body is cut off.").arg(where(m_hopUrl)));
        else if (m_file && m_received == 0)
            stop(QStringLiteral("The answer from %1 (HTTP %2) has an empty body: there is no file to save.")
                     .arg(where(m_hopUrl))
                     .arg(m_reader->head()->status));
        else
            complete({});
    }

    void stop(const QString& error)
    {
        if (!m_done)
            complete(error);
    }

    // The hop is over: nothing its connection does any more reaches the transfer.
    void dropSocket()
    {
        QSslSocket* socket = m_socket;
        m_socket = nullptr;
        m_stallTimer.stop();
        if (socket) {
            socket->abort();
            socket->deleteLater();
        }
    }

    void complete(QString error)
    {
        m_done = true;
        m_deadlineTimer.stop();
        dropSocket();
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
        Finish finish = std::move(m_finish);
        m_finish = nullptr;
        const QByteArray body = error.isEmpty() ? std::exchange(m_body, {}) : QByteArray();
        m_body.clear();
        if (finish)
            finish(error, diskFull, body);
    }

    QUrl m_url;
    std::int64_t m_maxBytes;
    std::chrono::milliseconds m_deadline;
    const Limits m_limits;
    std::unique_ptr<FileAside> m_file;
    Finish m_finish;
    Follow m_follow;
    QByteArray m_body;
    QTimer m_deadlineTimer;
    QTimer m_stallTimer;
    // The hop under way, its address and the proxy it goes through; no socket between a redirect and
    // the next hop's connection.
    QPointer<QSslSocket> m_socket;
    QUrl m_hopUrl;
    QNetworkProxy m_proxy;
    // The hop's socket is through to the server (reached()).
    bool m_reached = false;
    std::optional<HttpResponseReader> m_reader;
    QStringList m_certificateErrors;
    // Bytes of the body as handed on once unpacked.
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

QtHttpClient::~QtHttpClient()
{
    // Nobody is left to hear of them: they end as cancelled, not as connections the server cut.
    for (const std::weak_ptr<Transfer>& each : m_transfers) {
        if (const std::shared_ptr<Transfer> transfer = each.lock())
            transfer->cancel();
    }
}

HttpClient::Request QtHttpClient::get(const QUrl& url, std::int64_t maxBytes, GetCompletion completion)
{
    auto finish = [completion = std::move(completion)](const QString& error, bool, const QByteArray& body) {
        if (completion)
            completion(GetResult{error, body});
    };
    return start(std::make_shared<Transfer>(url, maxBytes, m_limits.getDeadline, m_limits, nullptr, std::move(finish)));
}

HttpClient::Request QtHttpClient::download(const QUrl& url, const QString& destination, std::int64_t maxBytes,
                                           DownloadCompletion completion)
{
    auto finish = [completion = std::move(completion)](const QString& error, bool diskFull, const QByteArray&) {
        if (completion)
            completion(DownloadResult{.error = error, .diskFull = diskFull});
    };
    return start(std::make_shared<Transfer>(url, maxBytes, m_limits.downloadDeadline, m_limits,
                                            std::make_unique<FileAside>(destination, m_disk), std::move(finish)));
}

HttpClient::Request QtHttpClient::start(const std::shared_ptr<Transfer>& transfer)
{
    std::erase_if(m_transfers, [](const std::weak_ptr<Transfer>& each) { return each.expired(); });
    m_transfers.push_back(transfer);
    Request request([weak = std::weak_ptr(transfer)] {
        if (const std::shared_ptr<Transfer> held = weak.lock())
            held->cancel();
    });
    std::optional<QString> refusal = HttpAddressRule::refusal(transfer->url());
    if (!refusal && transfer->file())
        refusal = transfer->file()->open();
    if (refusal) {
        // Completions never run inside the call that started the request.
        QTimer::singleShot(0, &m_context, [transfer, error = *refusal] {
            if (!transfer->isDone())
                transfer->fail(error);
        });
        return request;
    }
    // Each hop holds the transfer; the transfer holds none of them.
    transfer->setFollow([this, weak = std::weak_ptr(transfer)](const QUrl& target) {
        if (const std::shared_ptr<Transfer> held = weak.lock())
            send(held, target);
    });
    transfer->startDeadline();
    send(transfer, transfer->url());
    return request;
}

void QtHttpClient::send(const std::shared_ptr<Transfer>& transfer, const QUrl& url)
{
    transfer->beginHop(url);
    // The system's proxy settings are read on a worker thread: they may name a script to fetch first.
    auto* lookup = new QFutureWatcher<QNetworkProxy>(&m_context);
    QObject::connect(lookup, &QFutureWatcherBase::finished, lookup, [this, transfer, lookup] {
        lookup->deleteLater();
        if (!transfer->isDone())
            connectHop(transfer, lookup->result());
    });
    lookup->setFuture(SystemProxy::lookUp(url));
}

void QtHttpClient::connectHop(const std::shared_ptr<Transfer>& transfer, const QNetworkProxy& proxy)
{
    auto* socket = new QSslSocket(&m_context);
    const QUrl url = transfer->hopUrl();
    socket->setProxy(proxy);
    transfer->attach(socket, proxy);
    QObject::connect(socket, &QSslSocket::connected, socket, [transfer, socket] { transfer->reached(socket); });
    QObject::connect(socket, &QSslSocket::readyRead, socket, [transfer, socket] { transfer->arrived(socket); });
    QObject::connect(socket, &QSslSocket::disconnected, socket, [transfer, socket] { transfer->closed(socket); });
    QObject::connect(socket, &QSslSocket::errorOccurred, socket,
                     [transfer, socket](QAbstractSocket::SocketError error) { transfer->failed(socket, error); });
    QObject::connect(socket, &QSslSocket::sslErrors, socket, [transfer, socket](const QList<QSslError>& errors) {
        transfer->certificateRefused(socket, errors);
    });
    // Each hop is checked before it is taken (HttpAddressRule): only https goes anywhere but this machine.
    if (isHttps(url)) {
        QObject::connect(socket, &QSslSocket::encrypted, socket, [transfer, socket] { transfer->connected(socket); });
        socket->connectToHostEncrypted(url.host(), quint16(url.port(443)));
    } else {
        QObject::connect(socket, &QSslSocket::connected, socket, [transfer, socket] { transfer->connected(socket); });
        socket->connectToHost(url.host(), quint16(url.port(80)));
    }
}

} // namespace lv::platform
