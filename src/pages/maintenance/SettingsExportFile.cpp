#include "pages/maintenance/SettingsExportFile.h"

#include "common/core/PropertyList.h"
#include "pages/PagesLog.h"
#include "pages/maintenance/ImportedOpenFunctions.h"
#include "prefs/MPrefGlobalSetting.h"
#include "prefs/MPrefHandler.h"
#include "prefs/MPrefManager.h"
#include "prefs/PrefDocumentCheck.h"

#include <QFileInfo>

namespace lv {
namespace {

std::optional<Dictionary> dictionaryEntry(const Dictionary& root, const char* key)
{
    const auto entry = root.find(QLatin1String(key));
    if (entry == root.end())
        return std::nullopt;
    if (!entry->second.isDictionary()) {
        qCWarning(lvPages, "the settings file's \"%s\" is no dictionary; it is not imported", key);
        return std::nullopt;
    }
    return entry->second.toDictionary();
}

} // namespace

std::optional<QString> SettingsExportFile::Contents::prefModelName() const
{
    if (!pref)
        return std::nullopt;
    const auto name = pref->find(QStringLiteral("modelName"));
    if (name == pref->end() || !name->second.isString())
        return std::nullopt;
    return name->second.toString();
}

bool SettingsExportFile::Contents::prefHoldsSettings() const
{
    return pref && PrefDocumentCheck::holdsAnySection(*pref);
}

bool SettingsExportFile::Contents::fitsModel(const QString& modelName) const
{
    const std::optional<QString> named = prefModelName();
    return !named || *named == modelName;
}

Dictionary SettingsExportFile::exportDictionary(const MPrefHandler& document, const MPrefGlobalSetting& global)
{
    return Dictionary{{QLatin1String(kPrefKey), document.dictionaryForFile()},
                      {QLatin1String(kSettingKey), global.toDictionaryOver(global.fileDictionary)}};
}

Result<void> SettingsExportFile::write(const QString& path, const MPrefHandler& document,
                                       const MPrefGlobalSetting& global)
{
    Result<void> written = PropertyList::writeFile(path, Value(exportDictionary(document, global)));
    if (!written)
        qCWarning(lvPages).noquote() << "cannot export the settings:" << written.error();
    return written;
}

std::optional<qint64> SettingsExportFile::oversizedBytes(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() <= PropertyList::kMaxFileBytes)
        return std::nullopt;
    return info.size();
}

Result<SettingsExportFile::Contents> SettingsExportFile::read(const QString& path, PropertyList::FileFault* fault)
{
    if (fault)
        *fault = PropertyList::FileFault::Damaged;
    const Result<Value> root = PropertyList::readFile(path, fault);
    if (!root)
        return Error{root.error()};
    if (!root->isDictionary())
        return Error{QStringLiteral("%1 holds no dictionary").arg(path)};
    Contents contents{dictionaryEntry(root->toDictionary(), kPrefKey),
                      dictionaryEntry(root->toDictionary(), kSettingKey)};
    if (!contents.pref && !contents.setting)
        return Error{QStringLiteral("%1 holds neither \"%2\" nor \"%3\" settings")
                         .arg(path, QLatin1String(kPrefKey), QLatin1String(kSettingKey))};
    if (contents.pref) {
        const auto name = contents.pref->find(QStringLiteral("modelName"));
        if (name != contents.pref->end() && !name->second.isString())
            return Error{QStringLiteral("%1 names its model with something other than text").arg(path)};
    }
    return contents;
}

QStringList SettingsExportFile::apply(const Contents& contents, const QString& path, MPrefManager& store,
                                      MPrefGlobalSetting& global)
{
    QStringList cleared;
    if (contents.pref) {
        const QString modelName = store.curDevice() ? store.curDevice()->modelName : QString();
        std::shared_ptr<MPrefHandler> document = MPrefManager::documentWithDictionary(*contents.pref, modelName, path);
        cleared = clearUntrustedOpenFunctions(*document);
        store.setMPrefHandler(std::move(document));
        store.savePref();
    }
    if (contents.setting) {
        const auto imported = objectWithDictionary<MPrefGlobalSetting>(*contents.setting);
        global.kjjEnable = imported->kjjEnable;
        global.wheelEnable = imported->wheelEnable;
        global.tipsEnable = imported->tipsEnable;
        global.pressureEnable = imported->pressureEnable;
        static_cast<void>(global.save());
    }
    return cleared;
}

} // namespace lv
