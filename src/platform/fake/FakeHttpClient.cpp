/*
 * Answers HTTP requests from a table a test fills, in which each URL holds either an answer
 * (status, body, delay) or a failure text. get() and download() settle the outcome at once,
 * schedule the completion on the main queue after the answer's delay, and record the request; the
 * returned handle cancels it. A download writes its body to a file aside at the start and commits
 * it in the completion.
 */
#include "platform/fake/FakeHttpClient.h"

#include "platform/Scheduler.h"
#include "platform/Services.h"

#include <utility>

namespace lv::platform {

struct FakeHttpClient::UnderWay {
    TimerHandle completion;
    // A download's file aside, written at the start.
    std::unique_ptr<FileAside> file;
    bool finished = false;
};

void FakeHttpClient::setAnswer(const QUrl& url, Answer answer)
{
    // Setting an answer clears any failure for the URL, and setting a failure clears any answer,
    // so the later call wins.
    m_failures.erase(url);
    m_answers[url] = std::move(answer);
}

void FakeHttpClient::setFailure(const QUrl& url, const QString& error)
{
    m_answers.erase(url);
    m_failures[url] = error;
}

QString FakeHttpClient::outcome(const QUrl& url, std::int64_t maxBytes, bool isDownload) const
{
    // The checks run in order: scripted failure, unknown URL, a status other than 200, a body over
    // maxBytes, then an empty body for a download. The first check that holds gives the error, and
    // an empty string means success. For example, a 200 with 2048 bytes and maxBytes 1024 gives
    // the size error, while a 404 gives the status error whatever its size.
    if (const auto failure = m_failures.find(url); failure != m_failures.end())
        return failure->second;
    const auto answer = m_answers.find(url);
    if (answer == m_answers.end())
        return QStringLiteral("Cannot reach %1: Connection refused").arg(url.host());
    // As the real client: only a 200 is the whole answer.
    if (answer->second.status != 200)
        return QStringLiteral("The server %1 answered HTTP %2.").arg(url.host()).arg(answer->second.status);
    if (answer->second.body.size() > maxBytes)
        return QStringLiteral("The answer from %1 is larger than %2 bytes; the transfer was stopped.")
            .arg(url.host())
            .arg(maxBytes);
    if (isDownload && answer->second.body.isEmpty())
        return QStringLiteral("The answer from %1 (HTTP %2) has an empty body: there is no file to save.")
            .arg(url.host())
            .arg(answer->second.status);
    return {};
}

Duration FakeHttpClient::takes(const QUrl& url) const
{
    const auto answer = m_answers.find(url);
    return answer == m_answers.end() ? Duration{} : answer->second.takes;
}

HttpClient::Request FakeHttpClient::record(Sent sent, const std::shared_ptr<UnderWay>& underWay)
{
    // sent and underWay grow together, so index i in one matches index i in the other; the cancel
    // handle relies on this to mark the right record cancelled.
    m_records->sent.push_back(std::move(sent));
    m_records->underWay.push_back(underWay);
    // The handle only stops the request: the scheduler's task holds it until it completes.
    return Request([records = std::weak_ptr(m_records), weak = std::weak_ptr(underWay)] {
        const std::shared_ptr<UnderWay> state = weak.lock();
        // Cancelling twice, or after the completion ran, does nothing; otherwise the timer is
        // cancelled and the file aside is dropped without being committed.
        if (!state || state->finished)
            return;
        state->finished = true;
        state->completion.cancel();
        state->file.reset();
        const std::shared_ptr<Records> held = records.lock();
        for (std::size_t i = 0; held && i < held->underWay.size(); ++i) {
            if (held->underWay[i].lock() == state)
                held->sent[i].cancelled = true;
        }
    });
}

HttpClient::Request FakeHttpClient::get(const QUrl& url, std::int64_t maxBytes, GetCompletion completion)
{
    GetResult result;
    result.error = outcome(url, maxBytes, false);
    if (result.error.isEmpty())
        result.body = m_answers.at(url).body;
    auto underWay = std::make_shared<UnderWay>();
    underWay->completion = Services::scheduler().mainQueue().asyncAfter(
        takes(url), [completion = std::move(completion), result, underWay] {
            // Set before the completion runs, so a cancel made from inside the completion does
            // nothing.
            underWay->finished = true;
            if (completion)
                completion(result);
        });
    return record({url, maxBytes, {}}, underWay);
}

HttpClient::Request FakeHttpClient::download(const QUrl& url, const QString& destination, std::int64_t maxBytes,
                                             DownloadCompletion completion)
{
    const QString error = outcome(url, maxBytes, true);
    auto underWay = std::make_shared<UnderWay>();
    std::optional<QString> failure = error.isEmpty() ? std::nullopt : std::optional(error);
    if (!failure) {
        underWay->file = std::make_unique<FileAside>(destination, m_disk);
        failure = underWay->file->open();
        if (!failure)
            failure = underWay->file->write(m_answers.at(url).body);
    }
    // The file is renamed into place when the transfer ends, as a real one's is.
    underWay->completion = Services::scheduler().mainQueue().asyncAfter(
        takes(url), [completion = std::move(completion), failure, underWay] {
            underWay->finished = true;
            DownloadResult result{.error = failure.value_or(QString())};
            if (underWay->file) {
                // The file is committed only after a clean open and write, so an earlier error
                // stands; diskFull is read from the file aside either way.
                if (!failure)
                    result.error = underWay->file->commit().value_or(QString());
                result.diskFull = underWay->file->outOfSpace();
                underWay->file.reset();
            }
            if (completion)
                completion(result);
        });
    return record({url, maxBytes, destination}, underWay);
}

} // namespace lv::platform
