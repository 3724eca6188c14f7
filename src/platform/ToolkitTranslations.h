#pragma once

#include <QString>

namespace lv::platform {

// The texts the toolkit draws itself (the standard buttons of message boxes and button boxes, the file
// dialog) in the interface language. Main thread. A language the system has no translation of leaves the
// toolkit's own English texts.
class ToolkitTranslations {
public:
    virtual ~ToolkitTranslations() = default;
    // `language`: an interface language code of the bundle ("en", "zh-Hans"); the previous language's
    // translation goes.
    virtual void useLanguage(const QString& language) = 0;
};

} // namespace lv::platform
