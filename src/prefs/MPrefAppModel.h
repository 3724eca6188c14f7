#pragma once

#include "common/core/ObjectMapper.h"

#include <QString>
#include <QUrl>

#include <cstdint>
#include <memory>
#include <optional>

// The application a profile belongs to.
class MPrefAppModel : public lv::Mapped<MPrefAppModel> {
public:
    // An application the user added; other types come from bundle defaults (0 the default profile).
    static constexpr std::int64_t kAppTypeUserAdded = 1;

    static const lv::FieldTable& fields();

    std::optional<QString> appName;
    // Matched against the foreground application.
    std::optional<QString> bundleID;
    std::int64_t appType = 0;
    // The path of the application's desktop entry.
    std::optional<QString> appPath;

    // The application of the desktop entry at `url`: its desktop-file id as bundle identifier and
    // its display name; none when the address has no path.
    static std::shared_ptr<MPrefAppModel> modelAddWithAppPathUrl(const QUrl& url);
};
