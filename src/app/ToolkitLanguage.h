#pragma once

#include "common/core/LVNotification.h"

class LVLanguageHandler;

namespace lv::platform {
class ToolkitTranslations;
} // namespace lv::platform

// Keeps the toolkit's own texts (standard dialog buttons, the file dialog) in the interface language: the
// handler's language at once, and each language the user switches to from then on. Main thread.
class ToolkitLanguage : public LVObserver {
public:
    // Both outlive this object.
    ToolkitLanguage(lv::platform::ToolkitTranslations& translations, const LVLanguageHandler& languages);

private:
    void useCurrentLanguage();

    lv::platform::ToolkitTranslations& m_translations;
    const LVLanguageHandler& m_languages;
};
