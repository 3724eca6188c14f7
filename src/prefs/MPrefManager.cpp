/*
 * Keeps the settings documents of tablet models: reading each model's user file through a parse
 * cache and a check against the shipped default, falling back on the bundle default, and writing
 * files back. loadPrefWithDevice makes a device current, reads its bundle default, then its file
 * or the default, and caches the result by model code. getPrefHandlerWithModelName serves reports
 * from that cache. Every load, save and display refit advances the settings revision, which
 * invalidates the last look-up and tells derived state to rebuild. Display changes arrive through
 * the screen observer's callback and refit every cached document.
 */
#include "prefs/MPrefManager.h"

#include "common/core/Bundle.h"
#include "common/core/SameText.h"
#include "platform/LifeToken.h"
#include "platform/Services.h"
#include "platform/SettingsPaths.h"
#include "platform/UserDefaults.h"
#include "prefs/CalibrationTools.h"
#include "prefs/MPrefGlobalSetting.h"
#include "prefs/PrefDocumentCheck.h"
#include "prefs/PrefsLog.h"
#include "prefs/SettingsFile.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPointF>

#include <array>

namespace {

// Held in a function-local static, so the factory exists before shareInstance builds the store,
// whatever the order of static initialisation.
MPrefManager::EventHandlerFactory& sharedEventHandlerFactory()
{
    static MPrefManager::EventHandlerFactory factory;
    return factory;
}

} // namespace

// The observer is made first, because readBundleDocument and the refit rely on it.
MPrefManager::MPrefManager(const EventHandlerFactory& makeEventHandler)
    : m_mScreenObserver(std::make_shared<LVScreenObserver>())
{
    loadKeycodeCharacters();
    // Readers may keep the observer beyond the store's life.
    m_mScreenObserver->screensChanged =
        lv::platform::whileAlive(m_life.weak(this), [](MPrefManager& store) { store.refreshWhenScreensChanged(); });
    // The handler is made last, so the factory sees a store with its observer and key table ready.
    // An empty factory leaves eventHandler() null.
    if (makeEventHandler)
        m_eventHandler = makeEventHandler(*this);
}

MPrefManager& MPrefManager::shareInstance()
{
    // Built on the first call, with the factory as it is at that moment.
    static MPrefManager shared(sharedEventHandlerFactory());
    return shared;
}

void MPrefManager::setSharedEventHandlerFactory(EventHandlerFactory makeEventHandler)
{
    sharedEventHandlerFactory() = std::move(makeEventHandler);
}

void MPrefManager::loadKeycodeCharacters()
{
    // Cleared first, so a bundle without the table leaves the table empty rather than stale.
    m_keycodeCharacters_dict.clear();
    const std::optional<lv::Value> names = lv::Bundle::main().plist(QLatin1String(kKeycodeCharactersName));
    if (!names || !names->isDictionary()) {
        qCWarning(lvPrefs) << "no key-name table" << kKeycodeCharactersName << "in the bundle";
        return;
    }
    m_keycodeCharacters_dict = names->toDictionary();
}

bool MPrefManager::followDevice(const std::shared_ptr<MHIDDevice>& device)
{
    // Compares pointers: a different device object of the same model reloads. Two nulls count as
    // the same device.
    if (device == m_curDevice)
        return false;
    loadPrefWithDevice(device);
    return true;
}

void MPrefManager::loadPrefWithDevice(std::shared_ptr<MHIDDevice> device)
{
    // Set before anything else, because every following step finds the model code through the
    // current device.
    m_curDevice = std::move(device);
    const QString modelName = currentModelName();
    // An unusable model code is only logged. The reads and saves that follow all refuse it, so the
    // current document becomes none.
    if (m_curDevice && !lv::Bundle::isSafeName(modelName))
        qCWarning(lvPrefs) << "the model code" << modelName << "names no settings";
    // The bundle default is read afresh before the user file, so pages can reset from it.
    setupDefaultPref();
    checkToNeedRemovePref();
    m_mPrefHandler = readUserDocument(modelName);
    // With no usable user file, the bundle default becomes the document and is written at once.
    if (!m_mPrefHandler) {
        loadDefaultPref();
        savePref();
    }
    // Cached only when there is a document, so the cache never holds none.
    if (m_mPrefHandler)
        m_handlerPrefDict.insert_or_assign(modelName, m_mPrefHandler);
    // Advancing the revision makes getPrefHandlerWithModelName ignore its remembered answer.
    ++m_settingsRevision;
}

void MPrefManager::savePref()
{
    if (!m_mPrefHandler)
        return;
    savePrefWithHandler(m_mPrefHandler, currentModelName());
}

void MPrefManager::savePrefWithHandler(const std::shared_ptr<MPrefHandler>& handler, const QString& modelName)
{
    if (!handler)
        return;
    // An empty path means the model code cannot name a file, so nothing is written or cached.
    const QString path = prefPathWithKey(modelName);
    if (path.isEmpty()) {
        qCWarning(lvPrefs) << "not saving the settings of the model" << modelName;
        return;
    }
    lv::SettingsFile::write(path, handler->dictionaryForFile());
    // Forgets the cached parse, so the next read of this path parses the file just written.
    m_settingsFiles.forget(path);
    // The saved document becomes the cached one for its model, whether or not it is current.
    m_handlerPrefDict.insert_or_assign(modelName, handler);
    ++m_settingsRevision;
}

std::shared_ptr<MPrefHandler> MPrefManager::lookUpPrefHandlerWithModelName(const QString& modelName)
{
    // Only safe names are ever cached, so the look-up every report makes needs no check first.
    const auto cached = m_handlerPrefDict.find(modelName);
    if (cached != m_handlerPrefDict.end()) {
        // A hit is remembered with the current revision; the inline look-up in the header answers
        // from it until the revision moves.
        m_lastLookUp = {modelName, cached->second, m_settingsRevision};
        return cached->second;
    }
    // An unsafe name reaches neither the file system nor the bundle.
    if (!lv::Bundle::isSafeName(modelName))
        return nullptr;
    // A document read from the user file is returned without being cached or remembered, so the
    // next call reads it again.
    if (std::shared_ptr<MPrefHandler> stored = readUserDocument(modelName))
        return stored;
    std::shared_ptr<MPrefHandler> defaults = readBundleDocument(modelName);
    // Saving also caches the bundle default. When there is none, the save does nothing and none is
    // returned.
    savePrefWithHandler(defaults, modelName);
    return defaults;
}

void MPrefManager::loadPref()
{
    // No fallback here: a missing or unusable file leaves no current document.
    m_mPrefHandler = readUserDocument(currentModelName());
    ++m_settingsRevision;
}

void MPrefManager::loadDefaultPref()
{
    m_mPrefHandler = readBundleDocument(currentModelName());
    ++m_settingsRevision;
}

// Unlike the loads, this does not advance the settings revision.
void MPrefManager::setupDefaultPref() { m_mDefaultPrefHandler = readBundleDocument(currentModelName()); }

void MPrefManager::cleanPref()
{
    // Only the folder computed here is removed, never a relative or unexpected path.
    const QString folder = getPrefDocPath();
    const QFileInfo info(folder);
    // cleanPath has already removed any trailing slash, so fileName() is the folder's own name;
    // anything else is refused and nothing is deleted.
    if (!info.isAbsolute() || info.fileName() != QLatin1String(lv::platform::SettingsPaths::prefFolderName)) {
        qCWarning(lvPrefs) << "refusing to remove" << folder;
    } else if (info.isSymLink()) {
        if (!QFile::remove(folder))
            qCWarning(lvPrefs) << "cannot remove the link" << folder;
    } else if (info.exists() && !QDir(folder).removeRecursively()) {
        qCWarning(lvPrefs) << "cannot remove all of" << folder;
    }
    // The cached parses describe files that are now gone.
    m_settingsFiles.clear();
    loadDefaultPref();
    savePref();
}

void MPrefManager::refreshWhenScreensChanged()
{
    // Refits each cached document in memory; only the current one is saved below.
    for (const auto& [modelName, handler] : m_handlerPrefDict) {
        if (handler)
            handler->refreshBoardGZQYScaleForScreenBoardType(*m_mScreenObserver);
    }
    // Advanced before the callback, so listeners see the new revision.
    ++m_settingsRevision;
    if (m_screensChanged)
        m_screensChanged();
    savePref();
}

lv::Result<void> MPrefManager::createDefaultCalibration()
{
    // Each failure returns before the calibration or the file is touched.
    if (!m_curDevice || !m_mPrefHandler)
        return lv::Error{QStringLiteral("default calibration: no current device or document")};
    const QString& screenName = m_curDevice->screenName;
    // Looks up the device's screen name, not the document's screenName.
    const std::shared_ptr<LVScreen> display = m_mScreenObserver->screenNamed(screenName);
    if (!display)
        return lv::Error{QStringLiteral("default calibration: no display named \"%1\"").arg(screenName)};

    const double screenWidth = display->oriFrame.width();
    const double screenHeight = display->oriFrame.height();
    const std::shared_ptr<MTabletInfoPref>& info = m_mPrefHandler->tabletInfo_pref;
    const double tabletWidth = info ? info->maxWidth : 0;
    const double tabletHeight = info ? info->maxHeight : 0;
    // The tablet's corners on the display's corners: its top edge (raw y = 0) on the display's top edge,
    // display y counted upward.
    const std::array<QPointF, 6> tabletPoints = {QPointF(0, tabletHeight),
                                                 QPointF(tabletWidth, tabletHeight),
                                                 QPointF(tabletWidth, 0),
                                                 QPointF(0, 0),
                                                 QPointF(tabletWidth / 2, tabletHeight / 2),
                                                 QPointF(0, tabletHeight / 2)};
    // Paired index by index with tabletPoints: the corners first, then the centre and the middle
    // of the left edge, all six going to the fit.
    const std::array<QPointF, 6> screenPoints = {QPointF(0, 0),
                                                 QPointF(screenWidth, 0),
                                                 QPointF(screenWidth, screenHeight),
                                                 QPointF(0, screenHeight),
                                                 QPointF(screenWidth / 2, screenHeight / 2),
                                                 QPointF(0, screenHeight / 2)};
    const lv::Result<lv::AffineTransform> fit =
        CalibrationTools::calculateAffineTransformFrom(tabletPoints, screenPoints, std::int32_t(tabletPoints.size()));
    // The fit's own message is kept, behind a prefix.
    if (!fit)
        return lv::Error{QStringLiteral("default calibration: ") + fit.error()};
    // Replaces the whole calibration dictionary, then writes the current document.
    m_mPrefHandler->setCalibrationTransform(*fit);
    savePref();
    return {};
}

// Normalised so that cleanPref's name check and the joined file paths work on one form of the
// path.
QString MPrefManager::getPrefDocPath() { return QDir::cleanPath(lv::platform::Services::settingsPaths().prefFolder()); }

QString MPrefManager::prefPath() const { return prefPathWithKey(currentModelName()); }

QString MPrefManager::prefPathWithKey(const QString& modelName)
{
    if (!lv::Bundle::isSafeName(modelName))
        return {};
    // The model file is hidden, with a leading dot: the folder plus "/." plus the code.
    return getPrefDocPath() + QStringLiteral("/.") + modelName;
}

QStringList MPrefManager::prefFileNames(const std::vector<std::shared_ptr<MHIDDevice>>& models)
{
    // The global settings file is always listed first.
    QStringList names{QLatin1String(MPrefGlobalSetting::kFileName)};
    for (const std::shared_ptr<MHIDDevice>& model : models) {
        // Null devices and unusable model codes add no name.
        if (model && lv::Bundle::isSafeName(model->modelName))
            names << QLatin1Char('.') + model->modelName;
    }
    // Several devices of one model give one name.
    names.removeDuplicates();
    return names;
}

void MPrefManager::checkToNeedRemovePref()
{
    lv::platform::UserDefaults& defaults = lv::platform::Services::userDefaults();
    // Writes only when no version is stored; an existing value is never replaced.
    if (!defaults.value(QLatin1String(kVersionKey)).isValid())
        defaults.setValue(QLatin1String(kVersionKey), qint64(kPrefVersion));
}

QString MPrefManager::currentModelName() const { return m_curDevice ? m_curDevice->modelName : QString(); }

std::shared_ptr<MPrefHandler> MPrefManager::readUserDocument(const QString& modelName)
{
    const QString path = prefPathWithKey(modelName);
    if (path.isEmpty())
        return nullptr;
    // The check is handed to the cache with the model and the path, so its messages name the file.
    std::optional<lv::Dictionary> stored = m_settingsFiles.read(path, [&modelName, &path](const lv::Dictionary& read) {
        return checkedDocumentDictionary(read, modelName, path);
    });
    if (!stored)
        return nullptr;
    return documentKeeping(std::move(*stored));
}

std::shared_ptr<MPrefHandler> MPrefManager::documentWithDictionary(const lv::Dictionary& read, const QString& modelName,
                                                                   const QString& source)
{
    return documentKeeping(checkedDocumentDictionary(read, modelName, source));
}

lv::Dictionary MPrefManager::checkedDocumentDictionary(const lv::Dictionary& read, const QString& modelName,
                                                       const QString& source)
{
    // The shipped default is found as the prefix plus the model code. Without one, the check runs
    // with no reference.
    const std::optional<lv::Value> shipped = lv::Bundle::main().plist(QLatin1String(kBundlePrefPrefix) + modelName);
    return PrefDocumentCheck::repaired(read, shipped ? std::optional(shipped->toDictionary()) : std::nullopt, source);
}

std::shared_ptr<MPrefHandler> MPrefManager::documentKeeping(lv::Dictionary dictionary)
{
    // Mapped before the dictionary is moved into the document; moving first would leave the
    // mapping an empty dictionary.
    auto document = lv::objectWithDictionary<MPrefHandler>(dictionary);
    document->fileDictionary = std::move(dictionary);
    return document;
}

std::shared_ptr<MPrefHandler> MPrefManager::readBundleDocument(const QString& modelName) const
{
    if (!lv::Bundle::isSafeName(modelName))
        return nullptr;
    const std::optional<lv::Value> defaults = lv::Bundle::main().plist(QLatin1String(kBundlePrefPrefix) + modelName);
    if (!defaults)
        return nullptr;
    // A bundle default keeps no file dictionary, so its first save writes only the mapped fields.
    std::shared_ptr<MPrefHandler> document = lv::objectWithValue<MPrefHandler>(*defaults);
    // Readied for the current displays only when the mapping gave a document.
    if (document)
        document->setupForScreens(*m_mScreenObserver);
    return document;
}
