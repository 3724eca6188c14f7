#pragma once

#include "platform/FileAside.h"
#include "platform/HttpClient.h"

#include <QObject>
#include <QUrl>

#include <chrono>
#include <memory>
#include <vector>

class QNetworkProxy;

namespace lv::platform {

struct QtHttpClientLimits {
    // A request fails when its answer's head is not complete this long after the request went out, or
    // when no byte of its body arrives for this long. Bytes of the head do not count: a server may
    // trickle those and never finish them.
    std::chrono::milliseconds stall{30000};
    // Whatever trickles in, a request has to be done by then: a list is small, an image takes
    // minutes on a slow line.
    std::chrono::milliseconds getDeadline{60000};
    std::chrono::milliseconds downloadDeadline{600000};
    int maxRedirects = 5;
    // What the socket may hold before it is read; it waits while this is full.
    qint64 readBufferBytes = 64 * 1024;
};

// The HTTP client over Qt's sockets: TCP, and TLS with the system's certificates for HTTPS. Only
// addresses HttpAddressRule allows are fetched, redirects included, and redirects are followed here, one
// checked hop at a time, each through the proxy the system's settings name for its address
// (SystemProxy). Certificate errors end the request. The answer is read by HttpResponseReader,
// which believes nothing the server says: Qt's own HTTP layer takes a chunk size it cannot read for the
// end of the body and reports success, and holds a head of any length, so it is not used. Only a 200
// is the answer asked for: any other success, a 206 part of a file above all, fails naming its status.
// Every body counts against the cap, whatever its status: error and redirect bodies are not read at all, and the
// transfer stops as soon as the cap is passed. Bodies are read in small pieces; a download streams them
// to a FileAside that replaces its destination only once the whole body is in, and only when the answer
// said where it ends (a length or chunks) and had a body at all. Made and used on the main thread;
// requests still under way when it goes end as cancelled.
class QtHttpClient final : public HttpClient {
public:
    using Limits = QtHttpClientLimits;

    explicit QtHttpClient(Limits limits = {}, std::shared_ptr<FileAside::Disk> disk = FileAside::realDisk());
    ~QtHttpClient() override;
    QtHttpClient(const QtHttpClient&) = delete;
    QtHttpClient& operator=(const QtHttpClient&) = delete;

    Request get(const QUrl& url, std::int64_t maxBytes, GetCompletion completion) override;
    Request download(const QUrl& url, const QString& destination, std::int64_t maxBytes,
                     DownloadCompletion completion) override;

private:
    class Transfer;

    Request start(const std::shared_ptr<Transfer>& transfer);
    // One hop of the transfer: the first address or a redirect's target. Its proxy is looked up first.
    void send(const std::shared_ptr<Transfer>& transfer, const QUrl& url);
    void connectHop(const std::shared_ptr<Transfer>& transfer, const QNetworkProxy& proxy);

    const Limits m_limits;
    const std::shared_ptr<FileAside::Disk> m_disk;
    // The transfers started, so that those still under way can be cancelled when the client goes.
    std::vector<std::weak_ptr<Transfer>> m_transfers;
    // Parent of the connections under way and context of deferred completions: both end with the client.
    QObject m_context;
};

} // namespace lv::platform
