#pragma once

#include "platform/ToolkitTranslations.h"

#include <QString>

#include <memory>

class QTranslator;

namespace lv::platform {

// Qt's own translation ("qtbase_<locale>.qm") of the interface language, installed on the application
// object. English is Qt's own language and needs none; a language without a file (the translations package
// is missing) leaves Qt's English texts, with a debug line.
class QtToolkitTranslations final : public ToolkitTranslations {
public:
    // Qt's translations folder of the system.
    QtToolkitTranslations();
    // Tests point it at a folder of their own.
    explicit QtToolkitTranslations(QString folder);
    ~QtToolkitTranslations() override;
    QtToolkitTranslations(const QtToolkitTranslations&) = delete;
    QtToolkitTranslations& operator=(const QtToolkitTranslations&) = delete;

    void useLanguage(const QString& language) override;

    // Whether a translation is installed now.
    bool translating() const { return m_translator != nullptr; }

private:
    void removeTranslation();

    QString m_folder;
    std::unique_ptr<QTranslator> m_translator;
};

} // namespace lv::platform
