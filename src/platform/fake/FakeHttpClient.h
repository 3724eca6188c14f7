#pragma once

#include "platform/FileAside.h"
#include "platform/HttpClient.h"

#include <QString>
#include <QUrl>

#include <map>
#include <memory>
#include <vector>

namespace lv::platform {

// A scripted server: each address answers what the test set for it, every request is recorded, and
// completions run in a later turn of the installed scheduler's main queue. A download that succeeds
// writes the body to its destination through a FileAside on the given disk; any failure leaves no file.
class FakeHttpClient final : public HttpClient {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
    };
    struct Request {
        QUrl url;
        std::int64_t maxBytes = 0;
        // Empty for get().
        QString destination;
    };

    // What every later request for `url` gets.
    void setAnswer(const QUrl& url, Answer answer);
    // Requests for `url` fail before any HTTP answer (as an unreachable host), with this text.
    void setFailure(const QUrl& url, const QString& error);
    // Where downloads are written; a test puts in one that fails.
    void setDisk(std::shared_ptr<FileAside::Disk> disk) { m_disk = std::move(disk); }
    const std::vector<Request>& requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

    void get(const QUrl& url, std::int64_t maxBytes, GetCompletion completion) override;
    void download(const QUrl& url, const QString& destination, std::int64_t maxBytes,
                  DownloadCompletion completion) override;

private:
    // The error text for `url` capped at `maxBytes`, empty when its body is delivered.
    QString outcome(const QUrl& url, std::int64_t maxBytes) const;

    std::map<QUrl, Answer> m_answers;
    std::map<QUrl, QString> m_failures;
    std::vector<Request> m_requests;
    std::shared_ptr<FileAside::Disk> m_disk = FileAside::realDisk();
};

} // namespace lv::platform
