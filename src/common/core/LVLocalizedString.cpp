/*
 * Looks up interface texts by key in the main bundle's strings table for the current application
 * language. Every table read is kept in a process-wide cache shared by all threads.
 */
#include "common/core/LVLocalizedString.h"

#include "common/core/Bundle.h"
#include "common/core/CoreLog.h"
#include "common/core/LVLanguageHandler.h"
#include "common/core/TextLimits.h"

#include <QDebug>

#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace {

// The bundle does not change while the application runs, so each table is read once. A missing table
// is remembered as none and logged once.
std::shared_ptr<const lv::StringsTable> tableFor(const QString& root, const QString& language)
{
    static std::mutex mutex;
    // A table that could not be read is cached as null, so the bundle is not read again and the
    // warning appears once per root and language.
    static std::map<std::pair<QString, QString>, std::shared_ptr<const lv::StringsTable>> tables;
    const std::lock_guard lock(mutex);
    const auto key = std::make_pair(root, language);
    if (const auto found = tables.find(key); found != tables.end())
        return found->second;
    std::shared_ptr<const lv::StringsTable> table;
    if (std::optional<lv::StringsTable> read = lv::Bundle(root).strings(language))
        table = std::make_shared<const lv::StringsTable>(std::move(*read));
    else
        qCWarning(lvCore) << "no strings table for the language" << lv::forLog(language) << "in" << root
                          << "; texts show their keys";
    tables.emplace(key, table);
    return table;
}

} // namespace

QString LVLocalizedString(const QString& key)
{
    const QString language = LVLanguageHandler::applicationLanguage();
    // With no language set, the key is returned without touching the bundle or the cache.
    if (language.isEmpty())
        return key;
    const std::shared_ptr<const lv::StringsTable> table = tableFor(lv::Bundle::main().root(), language);
    return table && table->contains(key) ? table->value(key) : key;
}
