#pragma once

#include <QStringList>

namespace lv::platform {

// The languages the user prefers for the interface, most preferred first, as BCP 47 names
// ("de-CH", "zh-Hant-TW"); empty when the system names none.
class SystemLanguages {
public:
    virtual ~SystemLanguages() = default;
    virtual QStringList preferredLanguages() const = 0;
};

} // namespace lv::platform
