/*
 * Chooses the proxy a connection to a URL should use, from Qt's system proxy lookup. forUrl walks
 * the listed proxies in order and returns the first usable one, or NoProxy when none is usable.
 * lookUp runs forUrl on Qt's global thread pool and delivers the result through a QFuture.
 * describe formats a proxy for log lines.
 */
#include "linux/SystemProxy.h"

#include "common/core/TextLimits.h"
#include "linux/HttpAddressRule.h"
#include "linux/LinuxLog.h"

#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QPromise>
#include <QThreadPool>

#include <memory>

namespace lv::platform {
namespace {

// DefaultProxy, and any value the switch does not name, read "default".
QString kindName(QNetworkProxy::ProxyType type)
{
    switch (type) {
    case QNetworkProxy::HttpProxy:
        return QStringLiteral("HTTP");
    case QNetworkProxy::Socks5Proxy:
        return QStringLiteral("SOCKS 5");
    case QNetworkProxy::HttpCachingProxy:
        return QStringLiteral("HTTP caching");
    case QNetworkProxy::FtpCachingProxy:
        return QStringLiteral("FTP caching");
    case QNetworkProxy::NoProxy:
        return QStringLiteral("none");
    case QNetworkProxy::DefaultProxy:
        break;
    }
    return QStringLiteral("default");
}

bool isPlainHttp(const QUrl& url) { return url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0; }

} // namespace

QNetworkProxy SystemProxy::forUrl(const QUrl& url)
{
    const QList<QNetworkProxy> listed = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url));
    // An empty list, or one holding only skipped proxies, ends in NoProxy after the loop.
    for (const QNetworkProxy& proxy : listed) {
        switch (proxy.type()) {
        case QNetworkProxy::NoProxy:
            return proxy;
        case QNetworkProxy::HttpProxy:
        case QNetworkProxy::Socks5Proxy:
            if (isPlainHttp(url) && !HttpAddressRule::isLoopbackHost(proxy.hostName())) {
                qCInfo(lvLinux, "the proxy %s is not on this machine; %s is fetched without it",
                       qPrintable(describe(proxy)), qPrintable(forLog(url.toDisplayString())));
                return QNetworkProxy(QNetworkProxy::NoProxy);
            }
            return proxy;
        case QNetworkProxy::HttpCachingProxy:
        case QNetworkProxy::FtpCachingProxy:
        case QNetworkProxy::DefaultProxy:
            // These types are logged, and the loop moves on to the next listed proxy.
            qCInfo(lvLinux, "the proxy %s set for %s cannot carry a connection of its own; skipped",
                   qPrintable(describe(proxy)), qPrintable(forLog(url.toDisplayString())));
            break;
        }
    }
    return QNetworkProxy(QNetworkProxy::NoProxy);
}

QFuture<QNetworkProxy> SystemProxy::lookUp(const QUrl& url)
{
    // The task shares ownership of the promise, so the promise lives until the task finishes, even
    // after lookUp has returned.
    auto promise = std::make_shared<QPromise<QNetworkProxy>>();
    QFuture<QNetworkProxy> future = promise->future();
    // The promise is started before the task is queued, so the returned future already reads as
    // running.
    promise->start();
    QThreadPool::globalInstance()->start([promise, url] {
        promise->addResult(forUrl(url));
        promise->finish();
    });
    return future;
}

QString SystemProxy::describe(const QNetworkProxy& proxy)
{
    if (proxy.type() == QNetworkProxy::NoProxy)
        return kindName(proxy.type());
    return QStringLiteral("%1:%2 (%3)").arg(proxy.hostName()).arg(proxy.port()).arg(kindName(proxy.type()));
}

} // namespace lv::platform
