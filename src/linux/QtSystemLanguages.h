#pragma once

#include "platform/SystemLanguages.h"

namespace lv::platform {

// The session's interface languages (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) as Qt reads them.
class QtSystemLanguages final : public SystemLanguages {
public:
    QStringList preferredLanguages() const override;
};

} // namespace lv::platform
