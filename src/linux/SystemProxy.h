#pragma once

#include <QFuture>
#include <QNetworkProxy>
#include <QUrl>

namespace lv::platform {

// The proxy a connection to an address goes through, as the system's proxy settings name it for the
// address's scheme: http_proxy, https_proxy and no_proxy (or what the desktop's settings say), read the
// way Qt's own HTTP layer reads them. Of the proxies the settings list, the first a socket can use is
// taken: none, an HTTP proxy (which tunnels with CONNECT) or SOCKS 5; a caching proxy, which only Qt's
// HTTP layer can speak to, is skipped with a log line. Plain HTTP is fetched only from this machine, and
// so never through a proxy on another one, which would reach its own loopback and carry the bytes
// unencrypted.
class SystemProxy {
public:
    // Any thread; it may take a while, since the settings may point to a script to fetch and run.
    static QNetworkProxy forUrl(const QUrl& url);
    // forUrl() on a worker thread, so the main thread never waits for the settings.
    static QFuture<QNetworkProxy> lookUp(const QUrl& url);
    // "proxy.example.com:3128 (HTTP)", for messages.
    static QString describe(const QNetworkProxy& proxy);
};

} // namespace lv::platform
