#pragma once

#include "platform/HttpClient.h"

#include <QNetworkAccessManager>

#include <memory>

namespace lv::platform {

// The HTTP client over Qt Network. Only addresses HttpAddressRule allows are fetched, redirects
// included; certificate errors end the request. The body cap is checked against the announced length
// and again while the body arrives, and a download is written to a temporary file beside its
// destination that replaces it only once the whole body is in. Made and used on the main thread.
class QtHttpClient final : public HttpClient {
public:
    // A request that receives nothing for this long fails.
    static constexpr int kTransferTimeoutMs = 30000;
    static constexpr int kMaxRedirects = 5;

    QtHttpClient();
    ~QtHttpClient() override;
    QtHttpClient(const QtHttpClient&) = delete;
    QtHttpClient& operator=(const QtHttpClient&) = delete;

    void get(const QUrl& url, std::int64_t maxBytes, GetCompletion completion) override;
    void download(const QUrl& url, const QString& destination, std::int64_t maxBytes,
                  DownloadCompletion completion) override;

private:
    class Transfer;

    void start(const std::shared_ptr<Transfer>& transfer);

    QNetworkAccessManager m_manager;
};

} // namespace lv::platform
