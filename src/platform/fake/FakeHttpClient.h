#pragma once

#include "platform/Clock.h"
#include "platform/FileAside.h"
#include "platform/HttpClient.h"

#include <QString>
#include <QUrl>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace lv::platform {

// A scripted server: each address answers what the test set for it, every request is recorded, and
// completions run in a later turn of the installed scheduler's main queue, after the answer's time has
// passed. A download writes the body beside its destination through a FileAside on the given disk as
// soon as it starts, as a real one streams it, and renames it onto the destination when it completes; a
// failure, an empty body or a cancel leaves no file.
class FakeHttpClient final : public HttpClient {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        // How long the transfer is under way before it completes.
        Duration takes{};
    };
    // A request as it was made.
    struct Sent {
        QUrl url;
        std::int64_t maxBytes = 0;
        // Empty for get().
        QString destination;
        // Its holder let it go before it completed.
        bool cancelled = false;
    };

    // What every later request for `url` gets.
    void setAnswer(const QUrl& url, Answer answer);
    // Requests for `url` fail before any HTTP answer (as an unreachable host), with this text.
    void setFailure(const QUrl& url, const QString& error);
    // Where downloads are written; a test puts in one that fails.
    void setDisk(std::shared_ptr<FileAside::Disk> disk) { m_disk = std::move(disk); }
    const std::vector<Sent>& requests() const { return m_records->sent; }
    void clearRequests() { *m_records = {}; }

    Request get(const QUrl& url, std::int64_t maxBytes, GetCompletion completion) override;
    Request download(const QUrl& url, const QString& destination, std::int64_t maxBytes,
                     DownloadCompletion completion) override;

private:
    // One request from its start to its completion or cancel.
    struct UnderWay;

    // The error text for `url` capped at `maxBytes`, empty when its body is delivered.
    QString outcome(const QUrl& url, std::int64_t maxBytes, bool isDownload) const;
    Duration takes(const QUrl& url) const;
    // Records the request and answers its handle, which cancels `underWay`.
    Request record(Sent sent, const std::shared_ptr<UnderWay>& underWay);

    struct Records {
        std::vector<Sent> sent;
        // Beside each request, its state: a cancel marks the request it finds here.
        std::vector<std::weak_ptr<UnderWay>> underWay;
    };

    std::map<QUrl, Answer> m_answers;
    std::map<QUrl, QString> m_failures;
    // Shared with the requests' handles, which may outlive this client.
    std::shared_ptr<Records> m_records = std::make_shared<Records>();
    std::shared_ptr<FileAside::Disk> m_disk = FileAside::realDisk();
};

} // namespace lv::platform
