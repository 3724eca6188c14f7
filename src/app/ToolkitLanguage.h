#pragma once

#include "common/core/LVNotification.h"

namespace lv::platform {
class ToolkitTranslations;
class UserDefaults;
} // namespace lv::platform

// Keeps the toolkit's own texts (standard dialog buttons, the file dialog) in the interface language: the
// stored language at once, and each language the user switches to from then on. Main thread.
class ToolkitLanguage : public LVObserver {
public:
    // Both outlive this object.
    ToolkitLanguage(lv::platform::ToolkitTranslations& translations, const lv::platform::UserDefaults& userDefaults);

private:
    void useStoredLanguage();

    lv::platform::ToolkitTranslations& m_translations;
    const lv::platform::UserDefaults& m_userDefaults;
};
