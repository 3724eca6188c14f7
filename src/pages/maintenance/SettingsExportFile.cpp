/*
 * Reads, checks, writes and applies the settings export file: a property-list dictionary holding a
 * tablet settings document under kPrefKey and the application's settings under kSettingKey. write
 * serialises exportDictionary through PropertyList. read parses a file, refuses any overlong text
 * or key, takes out both entries with dictionaryEntry and returns them as Contents without
 * changing anything. The caller then tests Contents with fitsModel and prefHoldsSettings, and only
 * after that passes it to apply, which installs the document in MPrefManager, copies four switches
 * into MPrefGlobalSetting and saves both. oversizedBytes lets a caller tell an oversized file
 * apart from a damaged one.
 */
#include "pages/maintenance/SettingsExportFile.h"

#include "common/core/PropertyList.h"
#include "common/core/TextLimits.h"
#include "pages/PagesLog.h"
#include "pages/maintenance/ImportedOpenFunctions.h"
#include "prefs/MPrefGlobalSetting.h"
#include "prefs/MPrefHandler.h"
#include "prefs/MPrefManager.h"
#include "prefs/PrefDocumentCheck.h"

#include <QFileInfo>

namespace lv {
namespace {

// The entry under `key`: none when the file lacks it, an error naming it when it is no dictionary.
Result<std::optional<Dictionary>> dictionaryEntry(const Dictionary& root, const char* key, const QString& path)
{
    const auto entry = root.find(QLatin1String(key));
    // A missing entry is a success holding an empty optional, so it does not fail read by itself;
    // read refuses a file only when both entries are missing.
    if (entry == root.end())
        return std::optional<Dictionary>();
    if (!entry->second.isDictionary())
        return Error{QStringLiteral("%1: its \"%2\" is no dictionary").arg(path, QLatin1String(key))};
    return std::optional(entry->second.toDictionary());
}

// Where the first text or key longer than any name, path or address lies, as "pref.mKJJs.3.appName";
// none when every text is short enough.
std::optional<QString> overlongTextAt(const Value& value, const QString& where)
{
    const auto tooLong = [](const QString& text) { return text.size() > TextLimits::kMaxImportedText; };
    // A text is reported at the path that led to it; numbers, booleans and other values with no
    // text fall through to the final none.
    if (value.isString())
        return tooLong(value.toString()) ? std::optional(where) : std::nullopt;
    if (value.isArray()) {
        const Array& items = value.toArray();
        // Array elements join the path by position, so the fourth item of "mKJJs" under "pref" is
        // "pref.mKJJs.3".
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (std::optional<QString> found = overlongTextAt(items[i], where + QLatin1Char('.') + QString::number(i)))
                return found;
        }
    }
    if (value.isDictionary()) {
        for (const auto& [key, item] : value.toDictionary()) {
            // At the root `where` is empty, so the first key is used alone and the path never
            // starts with a dot; e.g. {"pref": {"mKJJs": [a, b, c, {"appName": <too long>}]}}
            // gives "pref.mKJJs.3.appName".
            const QString inner = where.isEmpty() ? key : where + QLatin1Char('.') + key;
            // A key is measured before its value is visited, and the walk stops at the first text
            // over the limit, so only one place is ever reported.
            if (tooLong(key))
                return inner;
            if (std::optional<QString> found = overlongTextAt(item, inner))
                return found;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> SettingsExportFile::Contents::prefModelName() const
{
    // With no document there is no name, and fitsModel then lets the contents fit any model.
    if (!pref)
        return std::nullopt;
    const auto name = pref->find(QStringLiteral("modelName"));
    // A name that is not text also gives none here, but read refuses such a file, so for Contents
    // that came from read, none means the name is absent.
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
    // Example: a document naming "X" fits "X" and nothing else, so it fails against an empty
    // `modelName` (no tablet). A document with no name fits every model, the empty one included.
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
    // A failure is logged here and still returned, so the caller only has to tell the user.
    Result<void> written = PropertyList::writeFile(path, Value(exportDictionary(document, global)));
    if (!written)
        qCWarning(lvPages).noquote() << "cannot export the settings:" << written.error();
    return written;
}

std::optional<qint64> SettingsExportFile::oversizedBytes(const QString& path)
{
    const QFileInfo info(path);
    // A folder, a pipe or a missing path gives none, as does a regular file of at most
    // PropertyList::kMaxFileBytes; only a regular file past that limit reports its byte count.
    if (!info.isFile() || info.size() <= PropertyList::kMaxFileBytes)
        return std::nullopt;
    return info.size();
}

Result<SettingsExportFile::Contents> SettingsExportFile::read(const QString& path, PropertyList::FileFault* fault)
{
    // Preset so that a file readFile could parse, but one the checks below refuse, leaves the
    // caller seeing Damaged unless readFile set another fault.
    if (fault)
        *fault = PropertyList::FileFault::Damaged;
    const Result<Value> root = PropertyList::readFile(path, fault);
    if (!root)
        return Error{root.error()};
    if (!root->isDictionary())
        return Error{QStringLiteral("%1 holds no dictionary").arg(path)};
    // The length check covers the whole tree before any entry is taken, so an overlong text under
    // either entry, or under any other key, refuses the file.
    if (const std::optional<QString> where = overlongTextAt(*root, QString()))
        return Error{QStringLiteral("%1 holds a text longer than %2 characters, longer than any name or address, at %3")
                         .arg(path, QString::number(TextLimits::kMaxImportedText), forLog(*where))};
    // Each malformed entry returns at once; when "pref" is malformed, "setting" is never examined.
    Result<std::optional<Dictionary>> pref = dictionaryEntry(root->toDictionary(), kPrefKey, path);
    if (!pref)
        return Error{pref.error()};
    Result<std::optional<Dictionary>> setting = dictionaryEntry(root->toDictionary(), kSettingKey, path);
    if (!setting)
        return Error{setting.error()};
    Contents contents{std::move(pref).value(), std::move(setting).value()};
    // Either entry alone is enough; a file holding only "setting" can be imported without a
    // document.
    if (!contents.pref && !contents.setting)
        return Error{QStringLiteral("%1 holds neither \"%2\" nor \"%3\" settings")
                         .arg(path, QLatin1String(kPrefKey), QLatin1String(kSettingKey))};
    if (contents.pref) {
        // Checked here so that prefModelName's none can only mean "no name". Without this check a
        // non-text name would make fitsModel accept the file for any model.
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
        // With no current device the document is built for an empty model name; the caller's
        // fitsModel check has already been made against that same name.
        const QString modelName = store.curDevice() ? store.curDevice()->modelName : QString();
        std::shared_ptr<MPrefHandler> document = MPrefManager::documentWithDictionary(*contents.pref, modelName, path);
        // Clearing runs on the document before it is installed, so the store never holds or saves
        // the functions that were cleared.
        cleared = clearUntrustedOpenFunctions(*document);
        store.setMPrefHandler(std::move(document));
        store.savePref();
    }
    if (contents.setting) {
        // A whole object is built from the dictionary, but only the four switches are copied;
        // skinIndex and every other field of `global` keep their values.
        const auto imported = objectWithDictionary<MPrefGlobalSetting>(*contents.setting);
        global.kjjEnable = imported->kjjEnable;
        global.wheelEnable = imported->wheelEnable;
        global.tipsEnable = imported->tipsEnable;
        global.pressureEnable = imported->pressureEnable;
        // The save result is dropped; the switches in memory have changed either way.
        static_cast<void>(global.save());
    }
    return cleared;
}

} // namespace lv
