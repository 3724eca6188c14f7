/*
 * Serves fixed HTTP answers on localhost so tests can drive a client against known bytes, broken
 * connections or endless bodies. answer(), answerThenReset() and answerEndlessly() fill maps by
 * path, and serve() looks the request path up in them once a full header has arrived. An endless
 * answer is checked first, then a plain one; a path in neither gets a 404. Every connection is
 * counted when it closes and every request path is logged, so a test can check what the client
 * asked for and that it let go.
 */
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <map>
#include <optional>

#include <sys/socket.h>

namespace lv::test {

// A loopback HTTP/1.1 server answering each path with a fixed raw response, then closing.
class LoopbackServer {
public:
    LoopbackServer()
    {
        // Any free port is taken; url() reads it back.
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // One signal may stand for several waiting connections, so all of them are drained.
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    // A later answer for the same path replaces the earlier one.
    void answer(const QString& path, const QByteArray& raw) { m_responses[path] = raw; }
    // Sends `raw`, then resets the connection rather than closing it.
    void answerThenReset(const QString& path, const QByteArray& raw)
    {
        m_responses[path] = raw;
        m_reset << path;
    }
    // Sends `head`, then `piece` again and again, `everyMs` apart, and never finishes; with no piece
    // the connection is only held open.
    void answerEndlessly(const QString& path, const QByteArray& head, const QByteArray& piece = {}, int everyMs = 5)
    {
        // For the same path this wins over answer(), because serve() checks it first.
        m_endless[path] = {head, piece, everyMs};
    }
    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    const QStringList& requestedPaths() const { return m_requested; }
    // Connections that ended, from either side.
    int closedConnections() const { return m_closed; }

    static QByteArray response(const QByteArray& statusLine, const QByteArray& body,
                               std::optional<qsizetype> contentLength, const QByteArray& extraHeaders = {})
    {
        // Each extra header must end in "\r\n" itself.
        QByteArray raw = "HTTP/1.1 " + statusLine + "\r\nConnection: close\r\n" + extraHeaders;
        // With no length, the body runs until the close. For example, ("200 OK", "hi", 2) gives a
        // status line, the close header, "Content-Length: 2", a blank line and then "hi".
        if (contentLength)
            raw += "Content-Length: " + QByteArray::number(*contentLength) + "\r\n";
        return raw + "\r\n" + body;
    }

private:
    void serve(QTcpSocket* socket)
    {
        // The buffer is shared by both handlers of this socket and freed when it disconnects.
        auto* request = new QByteArray;
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket, request] {
            ++m_closed;
            delete request;
            socket->deleteLater();
        });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
            request->append(socket->readAll());
            // Only the header is awaited, and any body is ignored. A request split over several
            // reads is gathered first.
            if (!request->contains("\r\n\r\n"))
                return;
            // The request line "GET /a HTTP/1.1" splits into words, and its second word is the
            // path. A line with no second word gives an empty path.
            const QList<QByteArray> words = request->left(request->indexOf("\r\n")).split(' ');
            const QString path = words.size() > 1 ? QString::fromLatin1(words[1]) : QString();
            m_requested << path;
            if (const auto endless = m_endless.find(path); endless != m_endless.end()) {
                serveEndlessly(socket, endless->second);
                return;
            }
            const auto found = m_responses.find(path);
            socket->write(found != m_responses.end() ? found->second : response("404 Not Found", {}, 0));
            if (m_reset.contains(path)) {
                // Flushing first sends the raw bytes before the reset cuts the connection.
                socket->flush();
                // A close that lingers for no time sends a reset.
                const linger now{.l_onoff = 1, .l_linger = 0};
                ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
                socket->abort();
                return;
            }
            // A normal close is sent after the answer has been written.
            socket->disconnectFromHost();
        });
    }

    struct Endless {
        QByteArray head;
        QByteArray piece;
        int everyMs = 5;
    };

    static void serveEndlessly(QTcpSocket* socket, const Endless& endless)
    {
        socket->write(endless.head);
        if (endless.piece.isEmpty())
            return;
        // The timer belongs to the socket, so it stops and is deleted when the socket is.
        auto* timer = new QTimer(socket);
        QObject::connect(timer, &QTimer::timeout, socket, [socket, piece = endless.piece] { socket->write(piece); });
        timer->start(endless.everyMs);
    }

    QTcpServer m_server;
    std::map<QString, QByteArray> m_responses;
    std::map<QString, Endless> m_endless;
    QStringList m_reset;
    QStringList m_requested;
    int m_closed = 0;
};

} // namespace lv::test
