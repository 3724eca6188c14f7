#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <utility>

namespace lv::platform {

// HTTPS requests for the firmware updater. Plain HTTP is refused except to loopback addresses;
// certificate errors are never ignored. Nothing waits for ever: a request that stalls or outlives its
// deadline (short for get(), long enough for an image for download()) fails, and no body is read past
// its cap. Completions run on the main queue, at most once per request and never inside the call that
// made it. Made and used on the main thread.
class HttpClient {
public:
    struct GetResult {
        // Empty when the server answered 200 with a body of at most the cap; otherwise what failed, in
        // words the status line can show.
        QString error;
        QByteArray body;
    };
    using GetCompletion = std::function<void(const GetResult& result)>;
    struct DownloadResult {
        // Empty when the file is in place; otherwise what failed, in words the status line can show.
        QString error;
        // The file could not be saved for want of room on the disk.
        bool diskFull = false;
    };
    using DownloadCompletion = std::function<void(const DownloadResult& result)>;

    // A request under way, held by whoever waits for its completion. Letting it go, or cancel(), stops
    // the request: its completion is never called, the connection is dropped, nothing it wrote is left
    // behind and the destination stays as it was. A cancel is no failure and is reported as none. Once
    // the completion has run there is nothing left to stop. Main thread.
    class [[nodiscard]] Request {
    public:
        Request() = default;
        explicit Request(std::function<void()> stop) : m_stop(std::move(stop)) {}
        ~Request() { cancel(); }
        Request(Request&& other) noexcept : m_stop(std::exchange(other.m_stop, nullptr)) {}
        Request& operator=(Request&& other) noexcept
        {
            if (this != &other) {
                cancel();
                m_stop = std::exchange(other.m_stop, nullptr);
            }
            return *this;
        }
        Request(const Request&) = delete;
        Request& operator=(const Request&) = delete;

        void cancel()
        {
            if (const std::function<void()> stop = std::exchange(m_stop, nullptr))
                stop();
        }

    private:
        std::function<void()> m_stop;
    };

    virtual ~HttpClient() = default;
    // GET with no parameters or headers; a body longer than maxBytes is an error. A body without a
    // length may end with the connection: what is read of it has to be checked by the caller.
    virtual Request get(const QUrl& url, std::int64_t maxBytes, GetCompletion completion) = 0;
    // GET into `destination`: the body is written beside it and renamed onto it only when it is
    // complete, not empty, at most maxBytes long, answered 200 and on the disk; on any error (a full disk
    // included, named with the file) nothing is left behind. Its end must be certain: an answer that
    // gives neither a length nor chunked framing, which a cut connection would end just the same, fails.
    virtual Request download(const QUrl& url, const QString& destination, std::int64_t maxBytes,
                             DownloadCompletion completion) = 0;
};

} // namespace lv::platform
