#pragma once

#include "platform/ToolkitTranslations.h"

#include <QStringList>

namespace lv::platform {

// Keeps every language the toolkit was asked to speak, in order; translates nothing.
class RecordingToolkitTranslations final : public ToolkitTranslations {
public:
    void useLanguage(const QString& language) override { m_languages.append(language); }
    const QStringList& languages() const { return m_languages; }

private:
    QStringList m_languages;
};

} // namespace lv::platform
