#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace lv::platform {

// Which addresses the HTTP client may fetch: HTTPS anywhere, plain HTTP only on this machine
// (127.0.0.0/8, ::1, "localhost"), where nobody on the way can change the firmware.
class HttpAddressRule {
public:
    // None when the address may be fetched; else why not, in plain words.
    static std::optional<QString> refusal(const QUrl& url);
    static bool isLoopbackHost(const QString& host);
};

} // namespace lv::platform
