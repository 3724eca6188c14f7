/*
 * Tests QtHttpClient, which fetches a capped body into memory (get) or downloads into a file by
 * way of a file aside, and also tests SystemProxy and HttpAddressRule. A LoopbackServer on this
 * machine answers fixed paths with raw responses, endless bodies or resets. The fixture sets those
 * answers, a temporary destination folder and a default client, and its helpers wait for each
 * completion while holding the returned Request. Disks that fail at a chosen step or measure their
 * writes, and two small proxies, one taking CONNECT and one speaking SOCKS 5, show what the client
 * sends and how it words each failure. Every failure must come back as an error message and leave
 * the folder as it was.
 */
#include "linux/QtHttpClient.h"
#include "linux/HttpAddressRule.h"
#include "linux/SystemProxy.h"
#include "platform/QtPrinters.h"
#include "platform/fake/FaultyDisk.h"
#include "support/LoopbackServer.h"
#include "support/ProxyEnvironment.h"
#include "support/QtEventsUntil.h"
#include "support/RecordedMessages.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <zlib.h>

#include <map>
#include <memory>
#include <optional>

using lv::platform::FaultyDisk;
using lv::platform::FileAside;
using lv::platform::HttpAddressRule;
using lv::platform::HttpClient;
using lv::platform::QtHttpClient;
using lv::platform::SystemProxy;
using lv::test::LoopbackServer;
using lv::test::RecordedMessages;
using lv::test::ProxyEnvironment;
using lv::test::waitFor;

namespace {

// A proxy on this machine, listening from its making on: serve() takes each connection.
class LocalProxy {
public:
    // The server listens at once, so address() and hostAndPort() give a port right after
    // construction. serve is virtual but is only called from the newConnection handler, which runs
    // from the event loop after the derived object is complete.
    explicit LocalProxy(const char* scheme) : m_scheme(QString::fromLatin1(scheme))
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // Takes every pending connection in one signal, since several may queue before the
            // loop runs.
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }
    virtual ~LocalProxy() = default;
    LocalProxy(const LocalProxy&) = delete;
    LocalProxy& operator=(const LocalProxy&) = delete;

    // As the proxy settings name it.
    QString address() const { return m_scheme + QStringLiteral("://") + hostAndPort(); }
    // As the client's messages name it.
    QString hostAndPort() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }

private:
    // Called once for each accepted socket; the override ties the socket's lifetime to its
    // disconnected signal.
    virtual void serve(QTcpSocket* client) = 0;

    const QString m_scheme;
    QTcpServer m_server;
};

// A proxy on this machine that takes CONNECT: it records the first line of each request, then relays
// the tunnel to the address it names, which must be on this machine, closes the connection, sends its
// refusal (a whole HTTP answer) and closes, or holds the connection and says nothing.
class ConnectProxy final : public LocalProxy {
public:
    enum class Mode { Relay, Close, Refuse, Hold };

    // `refusal` is what Refuse mode writes back. In Close mode it is left empty, so the connection
    // closes without a word.
    explicit ConnectProxy(Mode mode, QByteArray refusal = {})
        : LocalProxy("http"), m_mode(mode), m_refusal(std::move(refusal))
    {
    }

    const QList<QByteArray>& requestLines() const { return m_lines; }

private:
    void serve(QTcpSocket* client) override
    {
        // The socket is deleted once the client disconnects, and `upstream`, its child, goes with
        // it.
        QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        // Its state tells the two phases apart: while it is unconnected, incoming bytes belong to
        // the request head; once connectToHost has been called, every byte is relayed to it.
        auto* upstream = new QTcpSocket(client);
        QObject::connect(client, &QTcpSocket::readyRead, client, [this, client, upstream] {
            if (upstream->state() != QAbstractSocket::UnconnectedState) {
                upstream->write(client->readAll());
                return;
            }
            // Bytes gather per client until the blank line that ends the head, so a head split
            // across several reads waits here.
            QByteArray& head = m_heads[client];
            head += client->readAll();
            const qsizetype end = head.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            // Only the first line is recorded, e.g. "CONNECT update.lorvan.example:443 HTTP/1.1".
            const QByteArray line = head.left(head.indexOf("\r\n"));
            m_lines << line;
            const QList<QByteArray> words = line.split(' ');
            const QByteArray target = words.value(1);
            const QByteArray host = target.left(target.lastIndexOf(':'));
            // Hold records the line, then leaves the client waiting on an open connection with no
            // answer.
            if (m_mode == Mode::Hold)
                return;
            // Only a CONNECT to this machine is relayed, and only in Relay mode. Anything else
            // gets the refusal and a close, so the proxy never reaches beyond loopback.
            if (m_mode != Mode::Relay || words.value(0) != "CONNECT" || !HttpAddressRule::isLoopbackHost(host)) {
                client->write(m_refusal);
                client->disconnectFromHost();
                return;
            }
            // Bytes that followed the head in the same reads are sent on once upstream connects,
            // after the 200 line to the client.
            const QByteArray early = head.mid(end + 4);
            QObject::connect(upstream, &QTcpSocket::connected, client, [client, upstream, early] {
                client->write("HTTP/1.1 200 Connection established\r\n\r\n");
                upstream->write(early);
            });
            QObject::connect(upstream, &QTcpSocket::readyRead, client,
                             [client, upstream] { client->write(upstream->readAll()); });
            QObject::connect(upstream, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
            // The port is the text after the last colon.
            upstream->connectToHost(QString::fromLatin1(host),
                                    quint16(target.mid(target.lastIndexOf(':') + 1).toUInt()));
        });
    }

    const Mode m_mode;
    const QByteArray m_refusal;
    std::map<QTcpSocket*, QByteArray> m_heads;
    QList<QByteArray> m_lines;
};

// A SOCKS 5 proxy on this machine that takes no authentication and answers every CONNECT with the
// reply code it was given, a refusal, then closes. It records the host and port each request names.
class RefusingSocks5Proxy final : public LocalProxy {
public:
    explicit RefusingSocks5Proxy(char replyCode) : LocalProxy("socks5"), m_replyCode(replyCode) {}

    const QList<QByteArray>& targets() const { return m_targets; }

private:
    void serve(QTcpSocket* client) override
    {
        QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        QObject::connect(client, &QTcpSocket::readyRead, client, [this, client] {
            QByteArray& received = m_received[client];
            received += client->readAll();
            // Greeting: version 5, the count of methods, the methods. "No authentication" is chosen.
            const qsizetype greeting = received.size() >= 2 ? 2 + quint8(received[1]) : 3;
            if (received.size() < greeting)
                return;
            // The method answer goes out once per client, however many reads the request takes.
            if (!m_greeted.contains(client)) {
                m_greeted << client;
                client->write(QByteArray::fromHex("0500"));
            }
            // Request: version 5, CONNECT, reserved, a domain name (type 3) of its length, the port.
            const QByteArray request = received.mid(greeting);
            // The request needs 4 fixed bytes, the length byte, the name and 2 port bytes. For
            // "update.lorvan.example", 21 bytes long, that is 5 + 21 + 2 = 28 bytes.
            if (request.size() < 5 || request.size() < 5 + quint8(request[4]) + 2)
                return;
            const qsizetype length = quint8(request[4]);
            // The port is big-endian in the two bytes after the name; for a 21-byte name they sit
            // at offsets 26 and 27.
            const auto port = quint16((quint8(request[5 + length]) << 8) | quint8(request[6 + length]));
            m_targets << request.mid(5, length) + ':' + QByteArray::number(port);
            client->write(QByteArray::fromHex("05") + m_replyCode
                          + QByteArray::fromHex("00010000000000"
                                                "00"));
            // Closes right after the reply, so the client never gets a tunnel.
            client->disconnectFromHost();
        });
    }

    const char m_replyCode;
    std::map<QTcpSocket*, QByteArray> m_received;
    QList<QTcpSocket*> m_greeted;
    QList<QByteArray> m_targets;
};

// The real disk, with the size of every write kept.
class MeasuredDisk final : public FileAside::Disk {
public:
    // Records each write's size before passing it to the real disk, so tests can check both the
    // largest single write and the sum.
    std::optional<FileAside::Cause> write(QFile& file, QByteArrayView bytes, qint64& written) override
    {
        largestWrite = std::max(largestWrite, bytes.size());
        totalWritten += bytes.size();
        return FileAside::Disk::write(file, bytes, written);
    }
    qsizetype largestWrite = 0;
    qsizetype totalWritten = 0;
};

// `bytes` packed as one gzip member, as a server packs a body.
QByteArray gzipped(const QByteArray& bytes)
{
    // Zeroed so that zlib uses its default allocators.
    z_stream stream{};
    // Adding 16 to the largest window size, 15, makes zlib write a gzip header and trailer instead
    // of a zlib one.
    constexpr int kGzipWindow = 15 + 16;
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound gives the most the output can need, so one deflate call with Z_FINISH packs
    // everything; the buffer is then cut to what was written.
    QByteArray packed(qsizetype(deflateBound(&stream, uLong(bytes.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = uInt(packed.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    packed.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return packed;
}

// Each byte differs from the one before it, so a body that is shifted or cut does not compare
// equal to the original.
QByteArray bytes(qsizetype count)
{
    QByteArray data(count, '\0');
    for (qsizetype i = 0; i < count; ++i)
        data[i] = char(i * 7 + 3);
    return data;
}

class QtHttpClientTest : public ::testing::Test {
protected:
    QtHttpClientTest()
    {
        // Each path gets a whole raw answer. The third argument is the announced length, so
        // /truncated.bin announces 100 bytes and sends only 10.
        server.answer("/update.txt", LoopbackServer::response("200 OK", kList, kList.size()));
        server.answer("/image.bin", LoopbackServer::response("200 OK", image, image.size()));
        server.answer("/missing.bin", LoopbackServer::response("404 Not Found", "no such file", 12));
        server.answer("/truncated.bin", LoopbackServer::response("200 OK", image.left(10), 100));
        server.answer("/large.bin", LoopbackServer::response("200 OK", image, image.size()));
        // No announced length: the list may end with the connection, and only counting while reading finds
        // it too long; an image may not.
        server.answer("/streamed.bin", LoopbackServer::response("200 OK", image, std::nullopt));
        // Location points away from this machine over plain HTTP, which the client must refuse;
        // /back.bin points back to a path on this server.
        server.answer("/away.bin",
                      LoopbackServer::response("302 Found", {}, 0, "Location: http://example.com/image.bin\r\n"));
        server.answer("/back.bin", LoopbackServer::response("302 Found", {}, 0, "Location: /image.bin\r\n"));
    }

    // The returned Request is kept until the completion arrives, because letting it go cancels the
    // fetch. If waitFor gives up, the result is an error reading "no completion".
    HttpClient::GetResult get(const QUrl& url, std::int64_t maxBytes, HttpClient* through = nullptr)
    {
        std::optional<HttpClient::GetResult> result;
        const HttpClient::Request request =
            (through ? *through : client).get(url, maxBytes, [&result](const HttpClient::GetResult& answer) {
                result = answer;
            });
        EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
        return result.value_or(HttpClient::GetResult{QStringLiteral("no completion"), {}});
    }

    // `through` picks another client, such as one over a faulty disk; null means the fixture's
    // client.
    HttpClient::DownloadResult downloadResult(const QString& path, std::int64_t maxBytes, HttpClient* through)
    {
        std::optional<HttpClient::DownloadResult> result;
        const HttpClient::Request request =
            (through ? *through : client)
                .download(server.url(path), destination(), maxBytes,
                          [&result](const HttpClient::DownloadResult& answer) { result = answer; });
        EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
        return result.value_or(HttpClient::DownloadResult{.error = QStringLiteral("no completion")});
    }
    // Ordinary downloads must never report a full disk; only the faulty-disk test reads diskFull
    // directly.
    QString download(const QString& path, std::int64_t maxBytes, HttpClient* through = nullptr)
    {
        const HttpClient::DownloadResult result = downloadResult(path, maxBytes, through);
        EXPECT_FALSE(result.diskFull) << qPrintable(result.error);
        return result.error;
    }

    QString destination() const { return folder.filePath(QStringLiteral("firmware.bin")); }
    // Hidden files are listed too, so a file aside left behind under a hidden name still shows.
    QStringList folderEntries() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }
    // Writes kOldFile at the destination, so tests can check that a failed download leaves it as
    // it was.
    void putOldFile()
    {
        QFile old(destination());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write(kOldFile);
    }
    QByteArray destinationBytes() const
    {
        QFile file(destination());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static inline const QByteArray kList = R"({"KT201":[{"title":"1.02"}]})";
    static inline const QByteArray kOldFile = "the firmware that was there before";
    // "hello tablet\n" packed as gzip by another program.
    static inline const QByteArray kHelloGzip =
        QByteArray::fromHex("1f8b0800000000000203cb48cdc9c95728494cca492de10200fd80dbac0d000000");
    // 3000 bytes, so a cap of image.size() - 1 is 2999 and the error reads "larger than 2999
    // bytes".
    const QByteArray image = bytes(3000);
    // First, so no proxy the machine names is asked, and the settings come back last.
    ProxyEnvironment proxies;
    LoopbackServer server;
    QTemporaryDir folder;
    QtHttpClient client;
};

TEST_F(QtHttpClientTest, GetReturnsTheBodyAndRefusesOneOverTheCap)
{
    // 1 << 20 is 1048576 bytes, far above the list's size.
    const HttpClient::GetResult list = get(server.url("/update.txt"), 1 << 20);
    EXPECT_EQ(list.error, QString());
    EXPECT_EQ(list.body, kList);

    // A cap one byte short of the announced length must refuse the body and give back no part of
    // it.
    const HttpClient::GetResult tooLong = get(server.url("/update.txt"), kList.size() - 1);
    EXPECT_TRUE(tooLong.error.contains("larger than")) << qPrintable(tooLong.error);
    EXPECT_TRUE(tooLong.body.isEmpty());

    // Without a length, up to the close, counted as it comes.
    const HttpClient::GetResult untilClose = get(server.url("/streamed.bin"), image.size());
    EXPECT_EQ(untilClose.error, QString());
    EXPECT_EQ(untilClose.body, image);
    // Without a length the count only passes the cap while reading: the 3000th byte is one too
    // many for a cap of 2999.
    const HttpClient::GetResult streamedTooLong = get(server.url("/streamed.bin"), image.size() - 1);
    EXPECT_TRUE(streamedTooLong.error.contains("larger than 2999 bytes")) << qPrintable(streamedTooLong.error);
    EXPECT_TRUE(streamedTooLong.body.isEmpty());
}

TEST_F(QtHttpClientTest, DownloadLeavesExactlyTheWholeFile)
{
    // The cap equals the image size, so an exact fit passes.
    EXPECT_EQ(download("/image.bin", image.size()), QString());
    // Only the destination remains, with no file aside left beside it.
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
    // A body that ends only with the connection is fine for a get, but it cannot be a download,
    // because its end cannot be told from a cut.
    const Case cases[] = {
        {"/missing.bin", 1 << 20, "404"},
        {"/truncated.bin", 1 << 20, "127.0.0.1"},
        {"/large.bin", 2999, "larger than 2999 bytes"},
        {"/streamed.bin", 1 << 20, "neither a length nor chunked framing"},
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
    // /back.bin redirects to /image.bin on the same server, so both paths are requested, in that
    // order.
    EXPECT_EQ(download("/back.bin", image.size()), QString());
    EXPECT_EQ(server.requestedPaths(), (QStringList{"/back.bin", "/image.bin"}));
    EXPECT_EQ(folderEntries(), QStringList{"firmware.bin"});
}

TEST_F(QtHttpClientTest, PlainHttpToAnotherHostIsRefusedBeforeAnyRequest)
{
    // Plain http to a host other than this machine is refused up front, and the error names the
    // host and says HTTPS.
    const HttpClient::GetResult result = get(QUrl("http://example.com/update.txt"), 1 << 20);
    EXPECT_TRUE(result.error.contains("example.com")) << qPrintable(result.error);
    EXPECT_TRUE(result.error.contains("HTTPS")) << qPrintable(result.error);

    std::optional<QString> error;
    const HttpClient::Request request =
        client.download(QUrl("http://example.com/image.bin"), destination(), 1 << 20,
                        [&error](const HttpClient::DownloadResult& result) { error = result.error; });
    // Never inside the call.
    EXPECT_FALSE(error.has_value());
    // The completion comes later from the event loop, and no file is made.
    ASSERT_TRUE(waitFor([&] { return error.has_value(); }));
    EXPECT_FALSE(error->isEmpty());
    EXPECT_TRUE(folderEntries().isEmpty());
}

// A port on this machine that nothing listens on.
quint16 closedPort()
{
    // Listening lets the system pick a free port, and closing the server leaves nothing listening
    // there.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

TEST_F(QtHttpClientTest, DownloadThatCannotBeSavedSaysWhyLeavesNoFileAndIsFetchedAgain)
{
    // Each step fails in a client of its own. Create fails before any request, and the other five
    // fail after the image has been fetched. With the last, successful download, the server
    // therefore sees /image.bin 6 times.
    const FaultyDisk::Step steps[] = {FaultyDisk::Step::Create, FaultyDisk::Step::Write, FaultyDisk::Step::ShortWrite,
                                      FaultyDisk::Step::Flush,  FaultyDisk::Step::Sync,  FaultyDisk::Step::Rename};
    for (const FaultyDisk::Step step : steps) {
        SCOPED_TRACE(int(step));
        QtHttpClient onFaultyDisk({}, std::make_shared<FaultyDisk>(step));
        const HttpClient::DownloadResult result = downloadResult("/image.bin", image.size(), &onFaultyDisk);
        const QString& error = result.error;
        // The error names the destination path.
        EXPECT_TRUE(error.contains(destination())) << qPrintable(error);
        // For a short write the expected message says only that the disk may be full, and diskFull
        // must stay false; every other step must be reported as no space left.
        const bool named = step != FaultyDisk::Step::ShortWrite;
        const char* cause = named ? "the disk is full (No space left on device)" : "disk may be full";
        EXPECT_TRUE(error.contains(cause)) << qPrintable(error);
        EXPECT_EQ(result.diskFull, named) << "said in the user's language only when the system said so";
        EXPECT_TRUE(folderEntries().isEmpty()) << qPrintable(folderEntries().join(", "));
    }
    EXPECT_EQ(download("/image.bin", image.size()), QString());
    // A file aside that cannot be made stops the download before its request.
    EXPECT_EQ(server.requestedPaths().count("/image.bin"), 6);
    EXPECT_EQ(folderEntries(), QStringList{"firmware.bin"});
}

TEST_F(QtHttpClientTest, ErrorAndRedirectBodiesAreNeverReadToTheirEnd)
{
    // Bodies that never end: waiting for their end would wait for ever.
    const QByteArray piece(4096, 'x');
    // A Content-Length of 2147483648, one more than the largest signed 32-bit number, with a body
    // that never ends: the client must fail on the status alone.
    server.answerEndlessly("/endless-404.bin", "HTTP/1.1 404 Not Found\r\nContent-Length: 2147483648\r\n\r\n", piece);
    server.answerEndlessly("/endless-500.bin", "HTTP/1.1 500 Internal Server Error\r\n\r\n", piece);
    // A redirect with an endless body must be followed without reading that body.
    server.answerEndlessly("/endless-302.bin", "HTTP/1.1 302 Found\r\nLocation: /image.bin\r\n\r\n", piece);
    server.answerEndlessly("/endless-200.bin", "HTTP/1.1 200 OK\r\n\r\n", piece);

    EXPECT_TRUE(download("/endless-404.bin", 1 << 20).contains("answered HTTP 404"));
    EXPECT_TRUE(get(server.url("/endless-500.bin"), 1 << 20).error.contains("answered HTTP 500"));
    // A 200 with no length and no end fails once more than 10000 bytes have been counted.
    EXPECT_TRUE(get(server.url("/endless-200.bin"), 10000).error.contains("larger than 10000 bytes"));
    EXPECT_TRUE(folderEntries().isEmpty());

    EXPECT_EQ(download("/endless-302.bin", image.size()), QString());
    EXPECT_EQ(folderEntries(), QStringList{"firmware.bin"});
}

TEST_F(QtHttpClientTest, ServerThatFallsSilentFailsAfterTheStallTime)
{
    // 100 of 3000 announced bytes arrive, then nothing. The 200 ms stall time runs out and is
    // reported as 0.2 s.
    server.answerEndlessly("/silent.bin", LoopbackServer::response("200 OK", image.left(100), image.size()));
    QtHttpClient impatient({.stall = std::chrono::milliseconds(200)});
    const QString error = download("/silent.bin", image.size(), &impatient);
    EXPECT_TRUE(error.contains("sent nothing for 0.2 s")) << qPrintable(error);
    EXPECT_TRUE(folderEntries().isEmpty());
}

TEST_F(QtHttpClientTest, ServerThatTricklesFailsAtTheDeadline)
{
    // One byte at a time keeps the stall time from running out.
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n";
    server.answerEndlessly("/trickle.bin", head, "x", 20);
    server.answerEndlessly("/update.txt", head, "x", 20);
    // One deadline of 300 ms serves both get and download, and is reported as 0.3 s.
    const std::chrono::milliseconds deadline(300);
    QtHttpClient hurried({.getDeadline = deadline, .downloadDeadline = deadline});

    const QString error = download("/trickle.bin", 1 << 20, &hurried);
    EXPECT_TRUE(error.contains("did not finish sending within 0.3 s")) << qPrintable(error);
    EXPECT_TRUE(folderEntries().isEmpty());
    const HttpClient::GetResult list = get(server.url("/update.txt"), 1 << 20, &hurried);
    EXPECT_TRUE(list.error.contains("did not finish sending within 0.3 s")) << qPrintable(list.error);
    EXPECT_TRUE(list.body.isEmpty());
}

TEST_F(QtHttpClientTest, RedirectsAreFollowedFiveHopsDeepAndNoFurther)
{
    // /hop1 to /hop5 each redirect to the next, and /hop5 redirects to /image.bin: five redirects,
    // which are allowed.
    for (int hop = 1; hop <= 5; ++hop)
        server.answer(QStringLiteral("/hop%1").arg(hop),
                      LoopbackServer::response("302 Found", {}, 0,
                                               hop < 5 ? "Location: /hop" + QByteArray::number(hop + 1) + "\r\n"
                                                       : "Location: /image.bin\r\n"));
    // /hop0 puts a sixth redirect in front, one too many.
    server.answer("/hop0", LoopbackServer::response("301 Moved Permanently", {}, 0, "Location: /hop1\r\n"));

    EXPECT_EQ(download("/hop1", image.size()), QString());
    EXPECT_EQ(folderEntries(), QStringList{"firmware.bin"});
    // Removed so that the next attempt's empty folder can be checked.
    QFile::remove(destination());

    const QString error = download("/hop0", image.size());
    EXPECT_TRUE(error.contains("Too many redirects")) << qPrintable(error);
    EXPECT_TRUE(folderEntries().isEmpty());
}

TEST_F(QtHttpClientTest, CompressedBodiesArriveWholeAndCountUnpacked)
{
    // Far more once unpacked than the client holds unread at a time.
    const QByteArray text = QByteArray("{\"KT201\":[]}").repeated(40000);
    // 40000 copies of a 12-byte text give 480000 bytes unpacked. qCompress puts a 4-byte length in
    // front of a zlib stream, and dropping it leaves the stream that Content-Encoding deflate
    // carries.
    const QByteArray deflated = qCompress(text).mid(4);
    server.answer("/update.txt",
                  LoopbackServer::response("200 OK", deflated, deflated.size(), "Content-Encoding: deflate\r\n"));
    const HttpClient::GetResult whole = get(server.url("/update.txt"), text.size());
    EXPECT_EQ(whole.error, QString());
    EXPECT_EQ(whole.body, text);

    // The cap is one byte below the unpacked size, so the count must be of unpacked bytes, not of
    // the far fewer packed ones.
    const HttpClient::GetResult capped = get(server.url("/update.txt"), text.size() - 1);
    EXPECT_TRUE(capped.error.contains("larger than")) << qPrintable(capped.error);
}

TEST_F(QtHttpClientTest, FailuresSayWhatHappened)
{
    // The redirect points at itself, so only the hop limit ends it.
    server.answer("/loop", LoopbackServer::response("302 Found", {}, 0, "Location: /loop\r\n"));
    server.answer("/to-ftp",
                  LoopbackServer::response("307 Temporary Redirect", {}, 0, "Location: ftp://127.0.0.1/image.bin\r\n"));
    // A redirect without a Location header.
    server.answer("/nowhere", LoopbackServer::response("302 Found", {}, 0));
    // The header claims gzip, but the 23 bytes are plain text.
    server.answer("/bad-gzip",
                  LoopbackServer::response("200 OK", "this is not gzip at all", 23, "Content-Encoding: gzip\r\n"));
    // A connection that cannot be made must name the address it tried.
    const QUrl unreachable(QStringLiteral("http://127.0.0.1:%1/update.txt").arg(closedPort()));
    const struct {
        QUrl url;
        QString words;
    } cases[] = {
        {server.url("/loop"), QStringLiteral("Too many redirects")},
        {server.url("/away.bin"), QStringLiteral("Refused redirect to http://example.com/image.bin")},
        {server.url("/to-ftp"), QStringLiteral("Refused redirect to ftp://127.0.0.1/image.bin")},
        {server.url("/nowhere"), QStringLiteral("answered HTTP 302 (Found) with no usable Location")},
        {server.url("/bad-gzip"), QStringLiteral("could not be decompressed (gzip)")},
        {unreachable, QStringLiteral("Cannot reach %1").arg(unreachable.authority())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.url.toString()));
        const HttpClient::GetResult result = get(c.url, 1 << 20);
        EXPECT_TRUE(result.error.contains(c.words)) << qPrintable(result.error);
        EXPECT_TRUE(result.body.isEmpty());
    }
    // None of the redirects was followed to /image.bin.
    EXPECT_FALSE(server.requestedPaths().contains("/image.bin"));
}

TEST_F(QtHttpClientTest, LengthsThatAreNoCountOfBytesAreCalledInvalid)
{
    const QByteArray body(100, 'x');
    // Each length is something a lenient number parser might accept: a minus sign, letters, an
    // explicit plus and an exponent. All must be called invalid, never read as a count.
    for (const QByteArray& length : {QByteArray("-5"), QByteArray("abc"), QByteArray("+100"), QByteArray("1e2")}) {
        SCOPED_TRACE(length.constData());
        server.answer("/odd-length",
                      "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " + length + "\r\n\r\n" + body);
        const HttpClient::GetResult result = get(server.url("/odd-length"), 1 << 20);
        EXPECT_TRUE(result.error.contains("invalid length (Content-Length: " + length + ")"))
            << qPrintable(result.error);
        // The error is about the length itself, not a count of bytes that arrived.
        EXPECT_FALSE(result.error.contains("bytes arrived")) << qPrintable(result.error);
        EXPECT_TRUE(result.body.isEmpty());
    }
}

TEST_F(QtHttpClientTest, AServerThatNeverFinishesItsHeadSentNoCompleteAnswer)
{
    // A byte of the head at a time: the head never ends.
    server.answerEndlessly("/slow-head", "HTTP/1.1 200 OK\r\nX-Slow: ", "x", 20);
    // The head arrives a byte at a time during 300 ms of stall time. Something came, so the
    // message must say there was no complete answer, not that nothing was sent.
    QtHttpClient impatient({.stall = std::chrono::milliseconds(300)});
    const HttpClient::GetResult result = get(server.url("/slow-head"), 1 << 20, &impatient);
    EXPECT_TRUE(result.error.contains("sent no complete answer in 0.3 s")) << qPrintable(result.error);
    EXPECT_FALSE(result.error.contains("sent nothing")) << qPrintable(result.error);
}

TEST_F(QtHttpClientTest, APackedBombIsStoppedOnceItsUnpackedBytesPassTheCap)
{
    // 64 MiB of zeros in a few tens of kilobytes. The stall time is the default: a bomb that waited for
    // it would fail with another message.
    const QByteArray bomb = qCompress(QByteArray(64 << 20, '\0'), 9).mid(4);
    // Stripping the 4-byte length from qCompress leaves a deflate stream of 64 MiB of zeros, which
    // must be stopped at the 1 MiB cap.
    server.answer("/bomb.txt", LoopbackServer::response("200 OK", bomb, bomb.size(), "Content-Encoding: deflate\r\n"));
    const HttpClient::GetResult result = get(server.url("/bomb.txt"), 1 << 20);
    EXPECT_TRUE(result.error.contains("larger than 1048576 bytes")) << qPrintable(result.error);
    EXPECT_TRUE(result.body.isEmpty());

    server.answer("/bomb.bin", LoopbackServer::response("200 OK", bomb, bomb.size(), "Content-Encoding: deflate\r\n"));
    auto disk = std::make_shared<MeasuredDisk>();
    QtHttpClient measured({}, disk);
    const QString error = download("/bomb.bin", 1 << 20, &measured);
    EXPECT_TRUE(error.contains("larger than 1048576 bytes")) << qPrintable(error);
    EXPECT_TRUE(folderEntries().isEmpty());
    // No write may exceed 64 KiB, and no more than the 1048576-byte cap may reach the disk in
    // total.
    EXPECT_LE(disk->largestWrite, 64 * 1024);
    EXPECT_LE(disk->totalWritten, 1 << 20);
}

TEST_F(QtHttpClientTest, BodiesPackedInAWayThisClientDoesNotReadOrCutOffAreRefused)
{
    // "br" is a packing this client does not read, and the error names it.
    server.answer("/brotli.txt", LoopbackServer::response("200 OK", "abc", 3, "Content-Encoding: br\r\n"));
    const QByteArray packed = qCompress(kList).mid(4);
    // The length counts what was sent: the packed stream ends short of its own end.
    server.answer("/cut.txt", LoopbackServer::response("200 OK", packed.left(packed.size() - 4), packed.size() - 4,
                                                       "Content-Encoding: deflate\r\n"));
    const HttpClient::GetResult brotli = get(server.url("/brotli.txt"), 1 << 20);
    EXPECT_TRUE(brotli.error.contains("packed as \"br\"")) << qPrintable(brotli.error);
    const HttpClient::GetResult cut = get(server.url("/cut.txt"), 1 << 20);
    EXPECT_TRUE(cut.error.contains("ended early")) << qPrintable(cut.error);
    EXPECT_TRUE(cut.body.isEmpty());
}

// Answers that lie about their own framing fail with words that say how, and never replace the file
// already at the destination, nor leave any other file beside it.
TEST_F(QtHttpClientTest, AnswersThatLieFailAndLeaveTheDestinationAsItWas)
{
    const QByteArray endless(4096, 'x');
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    // Chunk sizes are hexadecimal: "ffffffffffffffff" does not fit a signed 64-bit count,
    // "7fffffff" is 2147483647 and above the 1048576-byte cap after 0 bytes, and "12zz" is no
    // number.
    server.answerEndlessly("/overflow.bin", chunked + "ffffffffffffffff\r\n", endless);
    server.answerEndlessly("/past-cap.bin", chunked + "7fffffff\r\n", endless);
    server.answerEndlessly("/not-hex.bin", chunked + "12zz\r\n", endless);
    // Header lines of about 4000 bytes arrive without end, so the head passes the 32768-byte
    // limit.
    server.answerEndlessly("/endless-head.bin", "HTTP/1.1 200 OK\r\n", "X-Fill: " + QByteArray(4000, 'a') + "\r\n");
    server.answer("/cut.bin", LoopbackServer::response("200 OK", image.left(100), image.size()));
    // Announces a chunk of "bb8", which is 3000 bytes, and sends only 100.
    server.answer("/cut-chunked.bin", chunked + "bb8\r\n" + image.left(100));
    // A whole first member, then half of a second: the framing ends, the packed body does not.
    const QByteArray members =
        kHelloGzip
        + QByteArray::fromHex("1f8b08000000000002032b4e4dcecf4b51c84dcd4d4a2de2020036184b0e0e000000").left(20);
    server.answer("/cut-member.bin",
                  LoopbackServer::response("200 OK", members, members.size(), "Content-Encoding: gzip\r\n"));

    const struct {
        const char* path;
        const char* words;
    } cases[] = {
        {"/overflow.bin", "announces a chunk too large to count (\"ffffffffffffffff\" bytes)"},
        {"/past-cap.bin", "announces a chunk of 2147483647 bytes after 0 bytes, more than its cap of 1048576 bytes"},
        {"/not-hex.bin", "chunk size that is no hexadecimal number (\"12zz\")"},
        {"/endless-head.bin", "has a head (status line and header fields) larger than 32768 bytes"},
        {"/cut.bin", "ended early: 100 of 3000 bytes arrived"},
        {"/cut-chunked.bin", "ended early: its chunked body was cut off after 100 bytes"},
        {"/cut-member.bin", "ended early: its packed body is cut off"},
    };
    const QByteArray kept = "the firmware that was there before";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        {
            // The old content is rewritten before each case, in its own scope, so the file is
            // closed before the download starts.
            QFile old(destination());
            ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
            old.write(kept);
        }
        const QString error = download(c.path, 1 << 20);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.words))) << qPrintable(error);
        // Each error also names the server's address.
        EXPECT_TRUE(error.contains(server.url(c.path).authority())) << qPrintable(error);
        EXPECT_EQ(folderEntries(), QStringList{"firmware.bin"});
        QFile file(destination());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), kept);

        // The list is no different: an error, never an empty body taken for the answer.
        const HttpClient::GetResult list = get(server.url(c.path), 1 << 20);
        EXPECT_TRUE(list.error.contains(QString::fromUtf8(c.words))) << qPrintable(list.error);
        EXPECT_TRUE(list.body.isEmpty());
    }
}

TEST_F(QtHttpClientTest, ChunkedBodiesAndEveryGzipMemberArriveWhole)
{
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    // A chunk of "a", 10 bytes with an extension to skip, then "bae", 2990 bytes, make 3000 in
    // all. A last chunk of zero and a trailer field to ignore follow.
    server.answer("/chunked.bin", chunked + "a;note=first\r\n" + image.left(10) + "\r\nbae\r\n" + image.mid(10)
                                      + "\r\n0\r\nX-Trailer: 1\r\n\r\n");
    EXPECT_EQ(download("/chunked.bin", image.size()), QString());
    QFile file(destination());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), image);

    // "hello tablet\n" and "second member\n", each packed as its own gzip member, one after the other.
    const QByteArray members =
        kHelloGzip + QByteArray::fromHex("1f8b08000000000002032b4e4dcecf4b51c84dcd4d4a2de2020036184b0e0e000000");
    // Each member must be unpacked, not only the first.
    server.answer("/members.txt",
                  LoopbackServer::response("200 OK", members, members.size(), "Content-Encoding: gzip\r\n"));
    const HttpClient::GetResult result = get(server.url("/members.txt"), 1 << 20);
    EXPECT_EQ(result.error, QString());
    EXPECT_EQ(result.body, "hello tablet\nsecond member\n");
}

// A download has to know where its body ends. One without a length or chunks ends with the connection,
// and a reset, which Qt reports as a close, would pass a cut file for a whole one: it fails at its head,
// and the file that was there stays.
TEST_F(QtHttpClientTest, ADownloadWhoseEndCannotBeToldFromACutFailsAndKeepsTheFileThatWasThere)
{
    // 500 bytes follow a head with no length, then the connection is reset.
    server.answerThenReset("/reset.bin", "HTTP/1.1 200 OK\r\n\r\n" + image.left(500));
    server.answer("/closed.bin", LoopbackServer::response("200 OK", image, std::nullopt));
    for (const char* path : {"/reset.bin", "/closed.bin"}) {
        SCOPED_TRACE(path);
        putOldFile();
        const QString error = download(path, 1 << 20);
        EXPECT_FALSE(error.isEmpty());
        // Only the close case's words are checked, because the reset case's words depend on how Qt
        // reports the reset.
        if (QByteArray(path) == "/closed.bin") {
            EXPECT_TRUE(error.contains("gives neither a length nor chunked framing")) << qPrintable(error);
        }
        EXPECT_EQ(folderEntries(), QStringList{"firmware.bin"});
        EXPECT_EQ(destinationBytes(), kOldFile);
    }
}

// Only a 200 carries the whole file. Any other success is a part of it (206), another answer than the
// one asked for (203) or none (204, 205): the download fails naming the status and the address, nothing
// of the body stays and the file that was there is kept; the list is no different.
TEST_F(QtHttpClientTest, OnlyAWholeAnswerIsTakenAndAnyOtherSuccessNamesItsStatus)
{
    const struct {
        const char* path;
        QByteArray raw;
        const char* status;
    } cases[] = {
        {"/partial.bin",
         "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-4/100\r\nContent-Length: 5\r\n\r\n" + image.left(5),
         "HTTP 206 (Partial Content)"},
        {"/reset-with-body.bin", LoopbackServer::response("205 Reset Content", image, image.size()),
         "HTTP 205 (Reset Content)"},
        {"/reset-empty.bin", LoopbackServer::response("205 Reset Content", {}, 0), "HTTP 205 (Reset Content)"},
        {"/no-content.bin", "HTTP/1.1 204 No Content\r\n\r\n", "HTTP 204 (No Content)"},
        {"/non-authoritative.bin", LoopbackServer::response("203 Non-Authoritative Information", image, image.size()),
         "HTTP 203 (Non-Authoritative Information)"},
        {"/whole.bin", LoopbackServer::response("200 OK", image, image.size()), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        server.answer(c.path, c.raw);
        putOldFile();
        const QString error = download(c.path, 1 << 20);
        // Each case is fetched both ways: a download, then a get.
        const HttpClient::GetResult list = get(server.url(c.path), 1 << 20);
        EXPECT_EQ(folderEntries(), QStringList{"firmware.bin"});
        // The 200 case is the control: both fetches succeed and the image replaces the old file.
        if (!c.status) {
            EXPECT_EQ(error, QString());
            EXPECT_EQ(destinationBytes(), image);
            EXPECT_EQ(list.error, QString());
            EXPECT_EQ(list.body, image);
            continue;
        }
        // The two messages share this start and differ only in their last words.
        const QString answered = QStringLiteral("The server %1 answered %2 for %3: ")
                                     .arg(server.url(c.path).authority(), QString::fromLatin1(c.status),
                                          server.url(c.path).toDisplayString());
        EXPECT_EQ(error, answered + "only a whole file (200) is a download.");
        EXPECT_EQ(destinationBytes(), kOldFile);
        EXPECT_EQ(list.error, answered + "only a whole answer (200) is taken.");
        EXPECT_TRUE(list.body.isEmpty());
    }
}

// A success with nothing in it is no firmware: the download fails and says so, and the file that was
// there stays.
TEST_F(QtHttpClientTest, AnEmptyAnswerIsAFailedDownload)
{
    // A gzip member whose unpacked body is empty: the bytes on the wire are not empty, but the
    // result is.
    const QByteArray emptyGzipMember = QByteArray::fromHex("1f8b080000000000020303000000000000000000");
    const struct {
        const char* path;
        QByteArray raw;
        const char* status;
    } cases[] = {
        {"/length-0.bin", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", "HTTP 200"},
        {"/no-chunks.bin", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", "HTTP 200"},
        {"/empty-gzip.bin",
         LoopbackServer::response("200 OK", emptyGzipMember, emptyGzipMember.size(), "Content-Encoding: gzip\r\n"),
         "HTTP 200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        server.answer(c.path, c.raw);
        putOldFile();
        const QString error = download(c.path, 1 << 20);
        // Every case is a 200, so the message reads "(HTTP 200) has an empty body".
        EXPECT_TRUE(error.contains(QStringLiteral("(%1) has an empty body").arg(c.status))) << qPrintable(error);
        EXPECT_EQ(folderEntries(), QStringList{"firmware.bin"});
        EXPECT_EQ(destinationBytes(), kOldFile);
    }
}

// A request let go, or whose client goes, stops at once: no completion, no file aside left, the file
// that was there untouched, the connection dropped, and nothing said of a fault.
TEST_F(QtHttpClientTest, ADownloadCancelledMidwayLeavesNothingBehind)
{
    server.answerEndlessly("/slow.bin", "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n", QByteArray(1000, 'x'));
    // Gives the size of the file aside, found by its name prefix, or -1 while there is none.
    // Waiting for a size above 0 makes the cancel fall midway through the body.
    const auto bytesAside = [this] {
        for (const QString& name : folderEntries()) {
            if (name.startsWith("firmware.bin.part-"))
                return QFileInfo(folder.filePath(name)).size();
        }
        return qint64(-1);
    };
    // First the Request is let go; then the client itself is destroyed while the Request is still
    // held.
    for (const bool byClient : {false, true}) {
        SCOPED_TRACE(byClient ? "the client goes" : "the request is let go");
        putOldFile();
        const int closedBefore = server.closedConnections();
        // Records Qt warnings from here on, to show that the cancel logs none.
        const RecordedMessages warnings(QtWarningMsg);
        auto owner = std::make_unique<QtHttpClient>();
        bool completed = false;
        HttpClient::Request request =
            owner->download(server.url("/slow.bin"), destination(), 1 << 20,
                            [&completed](const HttpClient::DownloadResult&) { completed = true; });
        ASSERT_TRUE(waitFor([&] { return bytesAside() > 0; })) << "the body is on its way into the file aside";
        if (byClient)
            owner.reset();
        else
            request = {};
        // Checked at once, without waiting: the file aside must be gone by the time the cancel
        // returns.
        EXPECT_EQ(folderEntries(), QStringList{"firmware.bin"});
        ASSERT_TRUE(waitFor([&] { return server.closedConnections() > closedBefore; }));
        // Runs pending deferred deletions before the last checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // In the client case the Request outlives its client, and letting it go now must do
        // nothing.
        request = {};
        EXPECT_FALSE(completed);
        EXPECT_EQ(destinationBytes(), kOldFile);
        EXPECT_EQ(warnings.lines(), QStringList());
    }
}

// Each step of unpacking is written before the next is made: a packed image never sits whole in memory.
TEST_F(QtHttpClientTest, APackedImageIsUnpackedAndWrittenInSmallSteps)
{
    // 33420 copies of 251 bytes make 8388420 bytes, below the 16 MiB cap, and the repeats let it
    // pack small.
    QByteArray big = bytes(251).repeated((8 << 20) / 251);
    const QByteArray deflated = qCompress(big, 9).mid(4);
    // The same bytes are packed as gzip, so both encodings go through the same checks.
    const QByteArray packedGzip = gzipped(big);
    server.answer("/deflated.bin",
                  LoopbackServer::response("200 OK", deflated, deflated.size(), "Content-Encoding: deflate\r\n"));
    server.answer("/gzipped.bin",
                  LoopbackServer::response("200 OK", packedGzip, packedGzip.size(), "Content-Encoding: gzip\r\n"));
    for (const char* path : {"/deflated.bin", "/gzipped.bin"}) {
        SCOPED_TRACE(path);
        auto disk = std::make_shared<MeasuredDisk>();
        QtHttpClient measured({}, disk);
        EXPECT_EQ(download(path, 16 << 20, &measured), QString());
        EXPECT_EQ(destinationBytes(), big);
        EXPECT_LE(disk->largestWrite, 64 * 1024);
        // Every unpacked byte is written exactly once, in writes of at most 64 KiB.
        EXPECT_EQ(disk->totalWritten, big.size());
    }
}

// The proxy is the one the system's settings name for the address's scheme, at every hop; an address
// no_proxy lists goes without it.
TEST_F(QtHttpClientTest, RequestsGoThroughTheProxyTheSettingsNameForTheirScheme)
{
    const QUrl secure("https://update.lorvan.example/tablet/update.txt");
    // Both spellings of the variable must be read.
    for (const char* variable : {"https_proxy", "HTTPS_PROXY"}) {
        SCOPED_TRACE(variable);
        ConnectProxy refusing(ConnectProxy::Mode::Close);
        ProxyEnvironment settings;
        settings.set(variable, refusing.address());
        // A decoy: if the http_proxy setting were used for an https address, the request would not
        // reach `refusing`, and it would record no CONNECT line.
        settings.set("http_proxy", "http://127.0.0.1:1");
        const HttpClient::GetResult result = get(secure, 1 << 20);
        // The client asks the proxy for a tunnel to the host on port 443.
        EXPECT_EQ(refusing.requestLines(), QList<QByteArray>{"CONNECT update.lorvan.example:443 HTTP/1.1"});
        EXPECT_TRUE(result.error.contains("update.lorvan.example")) << qPrintable(result.error);
        EXPECT_TRUE(result.body.isEmpty());
    }
    {
        SCOPED_TRACE("a redirect to https");
        // Plain http on this machine redirects to https, and only the second hop is covered by
        // https_proxy.
        server.answer("/to-https",
                      LoopbackServer::response("302 Found", {}, 0, "Location: " + secure.toEncoded() + "\r\n"));
        ConnectProxy refusing(ConnectProxy::Mode::Close);
        ProxyEnvironment settings;
        settings.set("https_proxy", refusing.address());
        EXPECT_FALSE(get(server.url("/to-https"), 1 << 20).error.isEmpty());
        EXPECT_EQ(refusing.requestLines(), QList<QByteArray>{"CONNECT update.lorvan.example:443 HTTP/1.1"});
        EXPECT_TRUE(server.requestedPaths().contains("/to-https")) << "the first hop went without the proxy";
    }
    {
        SCOPED_TRACE("plain http");
        ConnectProxy relaying(ConnectProxy::Mode::Relay);
        ProxyEnvironment settings;
        // The http proxy carries plain http through CONNECT as well, and the https setting is a
        // decoy.
        settings.set("http_proxy", relaying.address());
        settings.set("https_proxy", "http://127.0.0.1:1");
        EXPECT_EQ(download("/image.bin", image.size()), QString());
        EXPECT_EQ(destinationBytes(), image);
        EXPECT_EQ(relaying.requestLines(),
                  QList<QByteArray>{"CONNECT " + server.url("/").authority().toLatin1() + " HTTP/1.1"});
        QFile::remove(destination());

        // no_proxy lists the server's address, so the second download goes straight to the server.
        settings.set("no_proxy", "127.0.0.1");
        EXPECT_EQ(download("/image.bin", image.size()), QString());
        EXPECT_EQ(destinationBytes(), image);
        EXPECT_EQ(relaying.requestLines().size(), 1) << "no_proxy kept the address from the proxy";
    }
}

// A proxy that will not open the way to the server is named with what it answered, however Qt words
// its refusal; it is never taken for the server. Qt reads the answer to CONNECT, or the SOCKS reply,
// itself: its words for the refusal are what the message can give.
TEST_F(QtHttpClientTest, AProxyThatRefusesIsNamedWithWhatItAnswered)
{
    const QUrl secure("https://update.lorvan.example/tablet/update.txt");
    // Builds a whole HTTP answer with the given status line and an empty body.
    const auto refusal = [](const QByteArray& statusLine) {
        return "HTTP/1.1 " + statusLine + "\r\nContent-Length: 0\r\n\r\n";
    };
    const struct {
        QByteArray answer;
        const char* words;
    } httpCases[] = {
        {refusal("403 Forbidden"), "the proxy refused to connect there (Proxy denied connection)."},
        {refusal("404 Not Found"), "the proxy refused to connect there (Host not found)."},
        {refusal("405 Method Not Allowed"), "the proxy refused to connect there (Proxy denied connection)."},
        {refusal("503 Service Unavailable"), "the proxy refused to connect there (Connection refused)."},
        {"HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"proxy\"\r\n"
         "Content-Length: 0\r\n\r\n",
         "Authentication required"},
    };
    for (const auto& c : httpCases) {
        SCOPED_TRACE(c.answer.left(c.answer.indexOf('\r')).constData());
        ConnectProxy proxy(ConnectProxy::Mode::Refuse, c.answer);
        ProxyEnvironment settings;
        settings.set("https_proxy", proxy.address());
        const HttpClient::GetResult result = get(secure, 1 << 20);
        EXPECT_EQ(proxy.requestLines(), QList<QByteArray>{"CONNECT update.lorvan.example:443 HTTP/1.1"});
        // The error names the host, the proxy's address and its kind, then gives Qt's words for
        // the refusal.
        EXPECT_EQ(result.error, QStringLiteral("Cannot reach update.lorvan.example through the proxy %1 (HTTP): %2")
                                    .arg(proxy.hostAndPort(), QString::fromLatin1(c.words)));
        EXPECT_TRUE(result.body.isEmpty());
    }

    const struct {
        char replyCode;
        const char* words;
    } socksCases[] = {
        {0x02, "Host not found"},
        {0x04, "Host not found"},
        {0x05, "Connection refused"},
    };
    for (const auto& c : socksCases) {
        SCOPED_TRACE(int(c.replyCode));
        RefusingSocks5Proxy proxy(c.replyCode);
        ProxyEnvironment settings;
        settings.set("https_proxy", proxy.address());
        const HttpClient::GetResult result = get(secure, 1 << 20);
        // The proxy is given the host name, not an address looked up on this side.
        EXPECT_EQ(proxy.targets(), QList<QByteArray>{"update.lorvan.example:443"});
        EXPECT_EQ(result.error, QStringLiteral("Cannot reach update.lorvan.example through the proxy %1 (SOCKS 5): the "
                                               "proxy refused to connect there (%2).")
                                    .arg(proxy.hostAndPort(), QString::fromLatin1(c.words)));
    }

    // One that never answers is named when the time for an answer runs out.
    {
        ConnectProxy silent(ConnectProxy::Mode::Hold);
        ProxyEnvironment settings;
        settings.set("https_proxy", silent.address());
        // Hold leaves the CONNECT unanswered; after 200 ms the error says 0.2 s.
        QtHttpClient impatient({.stall = std::chrono::milliseconds(200)});
        EXPECT_EQ(get(secure, 1 << 20, &impatient).error,
                  QStringLiteral("Cannot reach update.lorvan.example through the proxy %1 (HTTP): it opened no "
                                 "connection there in 0.2 s; the request was given up.")
                      .arg(silent.hostAndPort()));
    }
    // Once the proxy has opened the way, a server that answers the TLS handshake with plain text is the
    // one named.
    QTcpServer notTls;
    notTls.listen(QHostAddress::LocalHost);
    QObject::connect(&notTls, &QTcpServer::newConnection, &notTls, [&notTls] {
        while (QTcpSocket* socket = notTls.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // Answers whatever arrives, here a TLS handshake, with a plain HTTP 400.
            socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
        }
    });
    ConnectProxy relaying(ConnectProxy::Mode::Relay);
    ProxyEnvironment settings;
    settings.set("https_proxy", relaying.address());
    // https to this machine goes through the relaying proxy, which opens the tunnel.
    const QUrl notTlsUrl(QStringLiteral("https://127.0.0.1:%1/update.txt").arg(notTls.serverPort()));
    const QString error = get(notTlsUrl, 1 << 20).error;
    EXPECT_EQ(relaying.requestLines(), QList<QByteArray>{"CONNECT " + notTlsUrl.authority().toLatin1() + " HTTP/1.1"});
    EXPECT_TRUE(error.contains(notTlsUrl.authority())) << qPrintable(error);
    // Once the tunnel is open, the failure is the server's, and the proxy must not be named.
    EXPECT_FALSE(error.contains("proxy")) << qPrintable(error);
}

// Of what the settings name, a socket takes what it can carry: an HTTP proxy (through CONNECT) or SOCKS 5.
// A caching proxy it cannot speak to is passed over with a log line, and plain HTTP, which goes only to
// this machine, never leaves it for a proxy elsewhere.
TEST(SystemProxyTest, ASocketTakesTheProxiesItCanUse)
{
    const QUrl secure("https://update.lorvan.example/tablet/update.txt");
    const QUrl local("http://127.0.0.1:8080/update.txt");
    // The FTP cache and the proxy elsewhere for plain HTTP are passed over, each with one log
    // line; the other cases log nothing.
    const struct {
        const char* label;
        const char* variable;
        const char* proxy;
        QUrl url;
        QNetworkProxy::ProxyType type;
        const char* logged;
    } cases[] = {
        {"an HTTP proxy for https", "https_proxy", "http://proxy.invalid:3128", secure, QNetworkProxy::HttpProxy, ""},
        {"SOCKS 5", "https_proxy", "socks5://127.0.0.1:1080", secure, QNetworkProxy::Socks5Proxy, ""},
        {"an HTTP proxy here for plain HTTP", "http_proxy", "http://127.0.0.1:3128", local, QNetworkProxy::HttpProxy,
         ""},
        {"an FTP cache", "https_proxy", "ftp://127.0.0.1:2121", secure, QNetworkProxy::NoProxy,
         "cannot carry a connection of its own"},
        {"a proxy elsewhere for plain HTTP", "http_proxy", "http://proxy.invalid:3128", local, QNetworkProxy::NoProxy,
         "is not on this machine"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ProxyEnvironment settings;
        settings.set(c.variable, QString::fromLatin1(c.proxy));
        // Records info messages while forUrl runs.
        const RecordedMessages info(QtInfoMsg);
        const QNetworkProxy proxy = SystemProxy::forUrl(c.url);
        EXPECT_EQ(proxy.type(), c.type);
        if (c.type != QNetworkProxy::NoProxy) {
            // The proxy's host and port must be the ones the setting named.
            EXPECT_EQ(QStringLiteral("%1:%2").arg(proxy.hostName()).arg(proxy.port()), QUrl(c.proxy).authority());
        }
        // Where `logged` is empty no line may match; otherwise exactly one must.
        EXPECT_EQ(info.linesWith(QString::fromLatin1(c.logged)).size(), QString(c.logged).isEmpty() ? 0 : 1)
            << qPrintable(info.lines().join("\n"));
    }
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
    // Having no refusal means the address is allowed.
    for (const auto& c : cases)
        EXPECT_EQ(!HttpAddressRule::refusal(QUrl(c.url)).has_value(), c.allowed) << c.url;
}

} // namespace
