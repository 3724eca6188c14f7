#include "platform/linux/HttpAddressRule.h"
#include "platform/linux/QtHttpClient.h"
#include "support/HangGuard.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <map>
#include <optional>

using lv::platform::HttpAddressRule;
using lv::platform::HttpClient;
using lv::platform::QtHttpClient;

namespace {

// A loopback HTTP/1.1 server answering each path with a fixed raw response, then closing.
class LoopbackServer {
public:
    LoopbackServer()
    {
        // No port is given, so the system picks a free one; url() reads it back through
        // serverPort().
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // Drains every pending connection, since one newConnection signal may stand for
            // several.
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    void answer(const QString& path, const QByteArray& raw) { m_responses[path] = raw; }
    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    const QStringList& requestedPaths() const { return m_requested; }

    static QByteArray response(const QByteArray& statusLine, const QByteArray& body,
                               std::optional<qsizetype> contentLength, const QByteArray& extraHeaders = {})
    {
        // Each header in extraHeaders must end with CRLF, since it is pasted between the fixed
        // headers.
        QByteArray raw = "HTTP/1.1 " + statusLine + "\r\nConnection: close\r\n" + extraHeaders;
        // With no length, the client can find the body's end only when the server closes the
        // connection.
        if (contentLength)
            raw += "Content-Length: " + QByteArray::number(*contentLength) + "\r\n";
        return raw + "\r\n" + body;
    }

private:
    void serve(QTcpSocket* socket)
    {
        // One heap buffer shared by both lambdas, because a request may arrive across several
        // readyRead signals; the disconnected handler deletes it along with the socket.
        auto* request = new QByteArray;
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [socket, request] {
            delete request;
            socket->deleteLater();
        });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
            request->append(socket->readAll());
            // Answers only once the blank line ending the headers has arrived; any request body is
            // never read.
            if (!request->contains("\r\n\r\n"))
                return;
            // Splits a request line such as "GET /image.bin HTTP/1.1" on spaces; the second word
            // is the path, or empty when the line has fewer words.
            const QList<QByteArray> words = request->left(request->indexOf("\r\n")).split(' ');
            const QString path = words.size() > 1 ? QString::fromLatin1(words[1]) : QString();
            m_requested << path;
            const auto found = m_responses.find(path);
            // Unregistered paths get a 404 with an empty body.
            socket->write(found != m_responses.end() ? found->second
                                                     : response("404 Not Found", {}, 0));
            // QAbstractSocket sends bytes still waiting to be written before it closes, so the
            // whole response goes out.
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    std::map<QString, QByteArray> m_responses;
    QStringList m_requested;
};

template <class Done>
bool waitFor(Done done)
{
    // Each round blocks for up to 50 ms waiting for events, so the loop neither spins nor runs far
    // past the deadline; done() is checked once more at the end.
    const QDeadlineTimer deadline(lv::test::kHangGuard);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return done();
}

QByteArray bytes(qsizetype count)
{
    QByteArray data(count, '\0');
    // Gives bytes 3, 10, 17 and so on, wrapping past 255, so a misplaced or missing block changes
    // the file.
    for (qsizetype i = 0; i < count; ++i)
        data[i] = char(i * 7 + 3);
    return data;
}

class QtHttpClientTest : public ::testing::Test {
protected:
    QtHttpClientTest()
    {
        server.answer("/update.txt", LoopbackServer::response("200 OK", kList, kList.size()));
        server.answer("/image.bin", LoopbackServer::response("200 OK", image, image.size()));
        server.answer("/missing.bin", LoopbackServer::response("404 Not Found", "no such file", 12));
        // Announces 100 bytes but sends only 10 before closing.
        server.answer("/truncated.bin", LoopbackServer::response("200 OK", image.left(10), 100));
        // The same bytes as image.bin, under a second path for the oversized case.
        server.answer("/large.bin", LoopbackServer::response("200 OK", image, image.size()));
        // No announced length: only counting while reading finds it too long.
        server.answer("/streamed.bin", LoopbackServer::response("200 OK", image, std::nullopt));
        // A redirect to another host over plain HTTP.
        server.answer("/away.bin", LoopbackServer::response("302 Found", {}, 0,
                                                            "Location: http://example.com/image.bin\r\n"));
        // A relative redirect back to this same server.
        server.answer("/back.bin", LoopbackServer::response("302 Found", {}, 0, "Location: /image.bin\r\n"));
    }

    HttpClient::GetResult get(const QUrl& url, std::int64_t maxBytes)
    {
        std::optional<HttpClient::GetResult> result;
        client.get(url, maxBytes, [&result](const HttpClient::GetResult& answer) { result = answer; });
        EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
        // If the completion never fires, the result carries a "no completion" error, so the checks
        // fail instead of reading an empty result.
        return result.value_or(HttpClient::GetResult{QStringLiteral("no completion"), {}});
    }

    QString download(const QString& path, std::int64_t maxBytes)
    {
        std::optional<QString> result;
        client.download(server.url(path), destination(), maxBytes, [&result](const QString& error) { result = error; });
        EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
        return result.value_or(QStringLiteral("no completion"));
    }

    QString destination() const { return folder.filePath(QStringLiteral("firmware.bin")); }
    // Hidden files are listed too, so a leftover temporary file beside the destination would show.
    QStringList folderEntries() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }

    static inline const QByteArray kList = R"({"KT201":[{"title":"1.02"}]})";
    const QByteArray image = bytes(3000);
    LoopbackServer server;
    QTemporaryDir folder;
    // Declared last, so the client is destroyed before the server and the folder it uses.
    QtHttpClient client;
};

TEST_F(QtHttpClientTest, GetReturnsTheBodyAndRefusesOneOverTheCap)
{
    const HttpClient::GetResult list = get(server.url("/update.txt"), 1 << 20);
    EXPECT_EQ(list.error, QString());
    EXPECT_EQ(list.body, kList);

    // A cap one byte below the body's length is refused, and no body is returned.
    const HttpClient::GetResult tooLong = get(server.url("/update.txt"), kList.size() - 1);
    EXPECT_TRUE(tooLong.error.contains("larger than")) << qPrintable(tooLong.error);
    EXPECT_TRUE(tooLong.body.isEmpty());
}

TEST_F(QtHttpClientTest, DownloadLeavesExactlyTheWholeFile)
{
    // A cap equal to the file's size is enough.
    EXPECT_EQ(download("/image.bin", image.size()), QString());
    EXPECT_EQ(folderEntries(), QStringList{"firmware.bin"});
    QFile file(destination());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), image);
}

TEST_F(QtHttpClientTest, FailedDownloadsSayWhatFailedAndLeaveNoFile)
{
    struct Case {
        const char* path;
        std::int64_t maxBytes;
        const char* expectedWords;
    };
    // The truncated download's error names the host rather than a status. Both oversized cases
    // fail at 2999, whether the length was announced or only counted while reading.
    const Case cases[] = {
        {"/missing.bin", 1 << 20, "404"},
        {"/truncated.bin", 1 << 20, "127.0.0.1"},
        {"/large.bin", 2999, "larger than 2999 bytes"},
        {"/streamed.bin", 2999, "larger than 2999 bytes"},
        {"/away.bin", 1 << 20, "example.com"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const QString error = download(c.path, c.maxBytes);
        EXPECT_TRUE(error.contains(c.expectedWords)) << qPrintable(error);
        EXPECT_TRUE(folderEntries().isEmpty()) << qPrintable(folderEntries().join(", "));
    }
    // The refused redirect was never followed.
    EXPECT_FALSE(server.requestedPaths().contains("/image.bin"));
}

TEST_F(QtHttpClientTest, RedirectOnTheLoopbackIsFollowed)
{
    // The relative Location is followed to the same server, so both paths are requested in order.
    EXPECT_EQ(download("/back.bin", image.size()), QString());
    EXPECT_EQ(server.requestedPaths(), (QStringList{"/back.bin", "/image.bin"}));
    EXPECT_EQ(folderEntries(), QStringList{"firmware.bin"});
}

TEST_F(QtHttpClientTest, PlainHttpToAnotherHostIsRefusedBeforeAnyRequest)
{
    // The error names the host and asks for HTTPS, with the request refused before it is sent.
    const HttpClient::GetResult result = get(QUrl("http://example.com/update.txt"), 1 << 20);
    EXPECT_TRUE(result.error.contains("example.com")) << qPrintable(result.error);
    EXPECT_TRUE(result.error.contains("HTTPS")) << qPrintable(result.error);

    std::optional<QString> error;
    client.download(QUrl("http://example.com/image.bin"), destination(), 1 << 20,
                    [&error](const QString& text) { error = text; });
    // Never inside the call.
    EXPECT_FALSE(error.has_value());
    // The refusal arrives later, through the event loop.
    ASSERT_TRUE(waitFor([&] { return error.has_value(); }));
    EXPECT_FALSE(error->isEmpty());
    EXPECT_TRUE(folderEntries().isEmpty());
}

TEST(HttpAddressRuleTest, AllowsHttpsAnywhereAndPlainHttpOnlyOnThisMachine)
{
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://update.lorvan.com/tablet/update.txt", true},
        {"https://10.1.2.3/x.bin", true},
        {"http://127.0.0.1:8080/update.txt", true},
        {"http://127.9.8.7/update.txt", true},
        {"http://[::1]:8080/update.txt", true},
        {"http://LOCALHOST/update.txt", true},
        {"http://update.lorvan.com/tablet/update.txt", false},
        {"http://10.0.0.1/update.txt", false},
        {"http://127.0.0.1.example.com/update.txt", false},
        {"http://[::2]/update.txt", false},
        {"ftp://127.0.0.1/update.txt", false},
        {"file:///etc/passwd", false},
        {"https:///no-host", false},
    };
    // refusal returns no value for an allowed URL and a reason for a refused one.
    for (const auto& c : cases)
        EXPECT_EQ(!HttpAddressRule::refusal(QUrl(c.url)).has_value(), c.allowed) << c.url;
}

} // namespace
