#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>

namespace lv::platform {

// HTTPS requests for the firmware updater. Plain HTTP is refused except to loopback addresses;
// certificate errors are never ignored. Nothing waits for ever: a request that stalls or outlives its
// deadline (short for get(), long enough for an image for download()) fails, and no body is read past
// its cap. Completions run on the main queue, once per request.
class HttpClient {
public:
    struct GetResult {
        // Empty when the server answered 2xx with a body of at most the cap; otherwise what failed, in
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

    virtual ~HttpClient() = default;
    // GET with no parameters or headers; a body longer than maxBytes is an error.
    virtual void get(const QUrl& url, std::int64_t maxBytes, GetCompletion completion) = 0;
    // GET into `destination`: the body is written beside it and renamed onto it only when it is
    // complete, at most maxBytes long, answered 2xx and on the disk; on any error (a full disk
    // included, named with the file) nothing is left behind.
    virtual void download(const QUrl& url, const QString& destination, std::int64_t maxBytes,
                          DownloadCompletion completion) = 0;
};

} // namespace lv::platform
