#pragma once

#include "common/core/PropertyList.h"
#include "common/core/Result.h"
#include "common/core/Value.h"

#include <QString>
#include <QStringList>

#include <optional>

class MPrefGlobalSetting;
class MPrefHandler;
class MPrefManager;

namespace lv {

// The settings export file: one property list whose root dictionary holds a tablet model's settings
// document under "pref" and the application's settings under "setting", each the dictionary its own
// settings file holds. Written as XML; read as XML or binary. The file names no model itself; a document
// names its model in its own "modelName".
class SettingsExportFile {
public:
    static constexpr const char* kExtension = "lorvan";
    static constexpr const char* kPrefKey = "pref";
    static constexpr const char* kSettingKey = "setting";

    // What a file read for import holds.
    struct Contents {
        // The settings document; none when the file has no "pref".
        std::optional<Dictionary> pref;
        // The application's settings; none when the file has no "setting".
        std::optional<Dictionary> setting;

        // The model the document names; none when it names none.
        std::optional<QString> prefModelName() const;
        // Whether the document holds at least one of its sections: one without any would only put the
        // model's shipped defaults in place of the user's settings.
        bool prefHoldsSettings() const;
        // Whether the document may replace the settings of `modelName`: it names that model or none.
        bool fitsModel(const QString& modelName) const;
    };

    static Dictionary exportDictionary(const MPrefHandler& document, const MPrefGlobalSetting& global);
    // Writes aside and renames over `path`; a failed write leaves what was there.
    static Result<void> write(const QString& path, const MPrefHandler& document, const MPrefGlobalSetting& global);

    // Fails, naming the file and the reason, when it cannot be read as a property list, its root is no
    // dictionary, it holds a text or key longer than TextLimits::kMaxImportedText anywhere, its "pref" or
    // its "setting" is there but no dictionary, it holds neither, or its "pref" names its model with
    // something other than text. A file refused is refused whole: nothing of it is applied. Read as
    // PropertyList reads files, so a pipe or folder is refused unread; `fault`, when given, says why the
    // file gave nothing.
    static Result<Contents> read(const QString& path, PropertyList::FileFault* fault = nullptr);
    // The size of a file refused unread for being far larger than any settings file; none otherwise.
    static std::optional<qint64> oversizedBytes(const QString& path);

    // Applies what the file holds to the running application: the document, checked as the model's own
    // file is, becomes the store's current document and is saved as the current model's; the four switches
    // take the file's values (one it lacks, or that is neither a boolean nor a number, is off) and are
    // saved. The skin and the rest of "setting" stay as they are. The document's open functions whose
    // target is neither an installed application nor a web address are cleared first; returns the keys
    // cleared, named for the user (clearUntrustedOpenFunctions). The caller has made sure the document
    // fits the store's current model.
    static QStringList apply(const Contents& contents, const QString& path, MPrefManager& store,
                             MPrefGlobalSetting& global);
};

} // namespace lv
