#include "platform/fake/FakeHttpClient.h"

#include "platform/FileAside.h"
#include "platform/Scheduler.h"
#include "platform/Services.h"

#include <utility>

namespace lv::platform {

void FakeHttpClient::setAnswer(const QUrl& url, Answer answer)
{
    m_failures.erase(url);
    m_answers[url] = std::move(answer);
}

void FakeHttpClient::setFailure(const QUrl& url, const QString& error)
{
    m_answers.erase(url);
    m_failures[url] = error;
}

QString FakeHttpClient::outcome(const QUrl& url, std::int64_t maxBytes) const
{
    if (const auto failure = m_failures.find(url); failure != m_failures.end())
        return failure->second;
    const auto answer = m_answers.find(url);
    if (answer == m_answers.end())
        return QStringLiteral("Cannot reach %1: Connection refused").arg(url.host());
    if (answer->second.status < 200 || answer->second.status > 299)
        return QStringLiteral("The server %1 answered HTTP %2.").arg(url.host()).arg(answer->second.status);
    if (answer->second.body.size() > maxBytes)
        return QStringLiteral("The answer from %1 is larger than %2 bytes; the transfer was stopped.")
            .arg(url.host())
            .arg(maxBytes);
    return {};
}

void FakeHttpClient::get(const QUrl& url, std::int64_t maxBytes, GetCompletion completion)
{
    m_requests.push_back({url, maxBytes, {}});
    GetResult result;
    result.error = outcome(url, maxBytes);
    if (result.error.isEmpty())
        result.body = m_answers.at(url).body;
    Services::scheduler().mainQueue().async([completion = std::move(completion), result] {
        if (completion)
            completion(result);
    });
}

void FakeHttpClient::download(const QUrl& url, const QString& destination, std::int64_t maxBytes,
                              DownloadCompletion completion)
{
    m_requests.push_back({url, maxBytes, destination});
    const QString error = outcome(url, maxBytes);
    const QByteArray body = error.isEmpty() ? m_answers.at(url).body : QByteArray();
    // The file appears when the transfer ends, as a real one's does.
    Services::scheduler().mainQueue().async(
        [completion = std::move(completion), error, body, destination, disk = m_disk] {
            DownloadResult result{.error = error};
            if (error.isEmpty()) {
                FileAside file(destination, disk);
                std::optional<QString> failure = file.open();
                if (!failure)
                    failure = file.write(body);
                if (!failure)
                    failure = file.commit();
                result = DownloadResult{.error = failure.value_or(QString()), .diskFull = file.outOfSpace()};
            }
            if (completion)
                completion(result);
        });
}

} // namespace lv::platform
