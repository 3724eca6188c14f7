/*
 * Installs Qt's own qtbase translation of one language on the application object, keeping at most
 * one installed. Each useLanguage call and the destructor remove the previous translator first. A
 * new translator is kept only once loading and installing have both succeeded.
 */
#include "linux/QtToolkitTranslations.h"

#include "linux/LinuxLog.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <utility>

namespace lv::platform {

QtToolkitTranslations::QtToolkitTranslations()
    : QtToolkitTranslations(QLibraryInfo::path(QLibraryInfo::TranslationsPath))
{
}

QtToolkitTranslations::QtToolkitTranslations(QString folder) : m_folder(std::move(folder)) {}

QtToolkitTranslations::~QtToolkitTranslations() { removeTranslation(); }

void QtToolkitTranslations::useLanguage(const QString& language)
{
    removeTranslation();
    const QLocale locale(language);
    // An empty language, English or the C locale needs no file; the old translation is already
    // gone, so Qt's English texts show.
    if (language.isEmpty() || locale.language() == QLocale::English || locale.language() == QLocale::C)
        return;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), m_folder)) {
        qCDebug(lvLinux, "no Qt translation of %s in %s: Qt's own texts stay English", qPrintable(language),
                qPrintable(m_folder));
        return;
    }
    if (!QCoreApplication::installTranslator(translator.get())) {
        qCDebug(lvLinux, "Qt's translation of %s could not be installed", qPrintable(language));
        return;
    }
    // Holding it here keeps the installed translator alive; a translator that failed to load or
    // install is freed on return instead.
    m_translator = std::move(translator);
}

void QtToolkitTranslations::removeTranslation()
{
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
    m_translator.reset();
}

} // namespace lv::platform
