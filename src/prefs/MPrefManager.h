#pragma once

#include "common/core/LVScreenObserver.h"
#include "common/core/Result.h"
#include "common/core/SameText.h"
#include "common/core/Value.h"
#include "device/MHIDDevice.h"
#include "platform/LifeToken.h"
#include "prefs/MPrefHandler.h"
#include "prefs/PrefEventHandler.h"
#include "prefs/SettingsFileCache.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// The store of settings documents: the current device and its document, the bundle default of the
// current model, and one cached document per model code that the pages and the input engine share.
// Every change of a setting reaches the disk through it. Everything runs on the main thread.
class MPrefManager {
public:
    // Makes the input engine that the store owns; the engine lives in a layer above the store.
    using EventHandlerFactory = std::function<std::shared_ptr<lv::PrefEventHandler>(MPrefManager&)>;

    static constexpr const char* kVersionKey = "lorvan_pref_version";
    static constexpr std::int64_t kPrefVersion = 100;
    static constexpr const char* kBundlePrefPrefix = "MPref_";
    static constexpr const char* kKeycodeCharactersName = "MVirtualKeycodeCharacters";

    // Makes the screen observer, and the event handler when there is a factory.
    explicit MPrefManager(const EventHandlerFactory& makeEventHandler = {});
    MPrefManager(const MPrefManager&) = delete;
    MPrefManager& operator=(const MPrefManager&) = delete;

    // The store of the process, made on first use with the factory set before. Only main() reaches it;
    // everything else is handed it through its constructor.
    static MPrefManager& shareInstance();
    // The event handler factory of the shared store; takes effect only before the first shareInstance().
    static void setSharedEventHandlerFactory(EventHandlerFactory makeEventHandler);

    const std::shared_ptr<MHIDDevice>& curDevice() const { return m_curDevice; }
    const std::map<QString, std::shared_ptr<MPrefHandler>>& handlerPrefDict() const { return m_handlerPrefDict; }
    const std::shared_ptr<lv::PrefEventHandler>& eventHandler() const { return m_eventHandler; }
    // The current document, the one the pages edit.
    const std::shared_ptr<MPrefHandler>& mPrefHandler() const { return m_mPrefHandler; }
    void setMPrefHandler(std::shared_ptr<MPrefHandler> handler)
    {
        m_mPrefHandler = std::move(handler);
        ++m_settingsRevision;
    }
    // The current model's bundle default, read afresh at each load; pages copy parts of it to reset.
    const std::shared_ptr<MPrefHandler>& mDefaultPrefHandler() const { return m_mDefaultPrefHandler; }
    // Key names by the decimal key code; empty when the bundle has no table.
    const lv::Dictionary& keycodeCharacters_dict() const { return m_keycodeCharacters_dict; }
    const std::shared_ptr<LVScreenObserver>& mScreenObserver() const { return m_mScreenObserver; }
    // Called after every display change, before the current document is saved.
    void setScreensChanged(std::function<void()> screensChanged) { m_screensChanged = std::move(screensChanged); }

    void loadKeycodeCharacters();
    // Makes the device current and loads its document: its file, or its bundle default written at once.
    void loadPrefWithDevice(std::shared_ptr<MHIDDevice> device);
    // Loads the device's document unless it is the current device already, so the document the engine
    // and the pages share in memory is never read again behind their backs; true when it loaded.
    bool followDevice(const std::shared_ptr<MHIDDevice>& device);
    void savePref();
    // Writes the document as the model's file and caches it; nothing for no document or a model
    // code that cannot name a file.
    void savePrefWithHandler(const std::shared_ptr<MPrefHandler>& handler, const QString& modelName);
    // The cached document; else a fresh read of the file, not cached; else the bundle default,
    // saved and cached; else none.
    // Every report asks, mostly for the document found last: that answer is given here.
    std::shared_ptr<MPrefHandler> getPrefHandlerWithModelName(const QString& modelName)
    {
        if (m_lastLookUp.document && m_lastLookUp.settingsRevision == m_settingsRevision
            && lv::sameText(m_lastLookUp.modelName, modelName))
            return m_lastLookUp.document;
        return lookUpPrefHandlerWithModelName(modelName);
    }
    void loadPref();
    void loadDefaultPref();
    void setupDefaultPref();
    // Removes the settings folder with every model's file and the global settings, then writes the
    // current model's bundle default anew. Cached documents of other models stay in memory.
    void cleanPref();
    // Refits the screen-proportional tablet areas of every cached document, calls screensChanged and
    // saves the current document; the other documents keep their refit in memory until their next save.
    void refreshWhenScreensChanged();
    // Fits the current document's calibration to the current device's own display, its tablet range
    // spread over the whole display, and saves the document. Fails, changing and writing nothing, without
    // a current document, without a display of the device's screen name or when the fit fails.
    lv::Result<void> createDefaultCalibration();

    // The settings folder.
    static QString getPrefDocPath();
    // The current model's file.
    QString prefPath() const;
    // A model's hidden file; empty for a model code that cannot name a file.
    static QString prefPathWithKey(const QString& modelName);
    // The names of every file the store and the global settings write in the settings folder: the
    // hidden file of each of `models`, and ".globalSetting".
    static QStringList prefFileNames(const std::vector<std::shared_ptr<MHIDDevice>>& models);
    static std::int64_t getPrefVersion() { return kPrefVersion; }
    // Writes the version to the user defaults when it is absent.
    static void checkToNeedRemovePref();

    // A model's document from a dictionary read from `source` (a file), its values checked against the
    // model's shipped default as the model's own file is; the dictionary is kept for the next save.
    static std::shared_ptr<MPrefHandler> documentWithDictionary(const lv::Dictionary& read, const QString& modelName,
                                                                const QString& source);

    // The parsed copies of the model files read so far.
    const lv::SettingsFileCache& settingsFileCache() const { return m_settingsFiles; }

    // Counts the changes of the documents the store hands out: every save, load and replacement, and
    // the refit after a display change. What is worked out from a document once rather than for every
    // report (the engine's pen mapping) is worked out again when it moves, so a setting takes effect on
    // the next report once it is saved.
    std::uint64_t settingsRevision() const { return m_settingsRevision; }

private:
    QString currentModelName() const;
    static lv::Dictionary checkedDocumentDictionary(const lv::Dictionary& read, const QString& modelName,
                                                    const QString& source);
    static std::shared_ptr<MPrefHandler> documentKeeping(lv::Dictionary dictionary);
    // A fresh document from the model's file; the file is parsed again only when it changed.
    std::shared_ptr<MPrefHandler> readUserDocument(const QString& modelName);
    // The model's bundle default, readied for the displays the observer counts now.
    std::shared_ptr<MPrefHandler> readBundleDocument(const QString& modelName) const;

    std::shared_ptr<MHIDDevice> m_curDevice;
    std::map<QString, std::shared_ptr<MPrefHandler>> m_handlerPrefDict;
    std::shared_ptr<lv::PrefEventHandler> m_eventHandler;
    std::shared_ptr<MPrefHandler> m_mPrefHandler;
    std::shared_ptr<MPrefHandler> m_mDefaultPrefHandler;
    lv::Dictionary m_keycodeCharacters_dict;
    std::shared_ptr<LVScreenObserver> m_mScreenObserver;
    std::function<void()> m_screensChanged;
    lv::SettingsFileCache m_settingsFiles;
    std::uint64_t m_settingsRevision = 0;
    // What the last look-up found among the cached documents, by the model code asked for; every
    // report asks for the same one, which is then no search of the table by text. Good while the
    // settings revision stands.
    std::shared_ptr<MPrefHandler> lookUpPrefHandlerWithModelName(const QString& modelName);

    struct LookUp {
        QString modelName;
        std::shared_ptr<MPrefHandler> document;
        std::uint64_t settingsRevision = 0;
    };
    LookUp m_lastLookUp;
    lv::platform::LifeToken m_life;
};
