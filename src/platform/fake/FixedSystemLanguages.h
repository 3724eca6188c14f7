#pragma once

#include "platform/SystemLanguages.h"

namespace lv::platform {

// Preferred languages that the test sets; none at first.
class FixedSystemLanguages final : public SystemLanguages {
public:
    QStringList preferredLanguages() const override { return m_languages; }
    void setPreferredLanguages(const QStringList& languages) { m_languages = languages; }

private:
    QStringList m_languages;
};

} // namespace lv::platform
