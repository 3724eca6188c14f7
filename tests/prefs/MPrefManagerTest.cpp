/*
 * Tests MPrefManager, which keeps one document per device model. Each document is stored as a
 * hidden file named after the model in the settings folder, and the model's shipped bundle default
 * is the fallback. Loaded documents are cached in handlerPrefDict. The store also tracks a current
 * document, a separate default copy, a settings revision, a screen observer and an optional event
 * handler. FakePlatform supplies folders, user defaults, displays and a scheduler. The tests cover
 * loading and caching rules, unsafe model names, cleaning, unreadable, unopenable and read-only
 * files, revision changes, fitting defaults to displays and display-change callbacks.
 */
#include "prefs/MPrefManager.h"
#include "common/core/Bundle.h"
#include "common/core/PropertyList.h"
#include "platform/fake/FakePlatform.h"
#include "prefs/MPrefGlobalSetting.h"
#include "prefs/SettingsFile.h"
#include "support/Models.h"
#include "support/NoFreeDescriptors.h"
#include "support/RecordedMessages.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <sys/stat.h>

using lv::test::kModelKT201;
using lv::test::kModelKT202;
using lv::test::kModelKT203;
using lv::test::kModelKT205;

namespace {

using lv::Dictionary;
using lv::Value;

// Cut off mid-element, so it cannot parse as a property list.
const QByteArray garbage = "<plist><dict><key>tablet_kjj_pref</key><dict><key>mKJJs";

// A device that has only its model name set.
std::shared_ptr<MHIDDevice> device(const QString& modelName)
{
    auto result = std::make_shared<MHIDDevice>();
    result->modelName = modelName;
    return result;
}

// Without displays there is nothing to fit a default to, so a default is written as the bundle ships it.
struct MPrefManagerTest : ::testing::Test {
    // This runs before each test body, so a test that needs displays must set them again itself.
    MPrefManagerTest() { platform.displays().setDisplays({}); }

    QString folder() { return platform.paths().prefFolder(); }
    // For example fileOf("KT201") is the settings folder plus "/.KT201".
    QString fileOf(const QString& modelName) { return folder() + "/." + modelName; }

    // Gives nullopt for an unreadable file or a non-dictionary root, so comparisons with it fail
    // instead of stopping the test.
    static std::optional<Dictionary> readFile(const QString& path)
    {
        lv::Result<Value> value = lv::PropertyList::readFile(path);
        if (!value || !value->isDictionary())
            return std::nullopt;
        return value->toDictionary();
    }

    static Dictionary bundleDefault(const QString& modelName)
    {
        // The model's shipped default is the bundle property list named "MPref_" plus the model
        // name; a missing one is reported and treated as empty.
        const std::optional<Value> value = lv::Bundle::main().plist("MPref_" + modelName);
        EXPECT_TRUE(value && value->isDictionary()) << qPrintable(modelName);
        return value ? value->toDictionary() : Dictionary{};
    }

    void writeBytes(const QString& path, const QByteArray& bytes) const
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QByteArray readBytes(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QStringList filesInFolder()
    {
        // Lists hidden files and folders sorted by name, so ".KT201", ".KT203", ".globalSetting"
        // always come in that order.
        return QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    lv::platform::FakePlatform platform;
};

TEST_F(MPrefManagerTest, FirstConnectionWritesTheDefaultAndCachesIt)
{
    MPrefManager store;
    // The settings folder is created only by the first write.
    EXPECT_FALSE(QFileInfo::exists(folder()));
    store.loadPrefWithDevice(device(kModelKT201));

    ASSERT_TRUE(store.mPrefHandler());
    EXPECT_EQ(store.curDevice()->modelName, kModelKT201);
    EXPECT_EQ(store.prefPath(), fileOf(kModelKT201));
    const std::optional<Dictionary> written = readFile(fileOf(kModelKT201));
    ASSERT_TRUE(written);
    // With no displays the default is written exactly as the bundle ships it.
    EXPECT_TRUE(*written == bundleDefault(kModelKT201));
    EXPECT_EQ(store.handlerPrefDict().at(kModelKT201), store.mPrefHandler());
    EXPECT_EQ(store.getPrefHandlerWithModelName(kModelKT201), store.mPrefHandler());
    ASSERT_TRUE(store.mDefaultPrefHandler());
    // The default is a separate object with equal content, so changes to the current document do
    // not reach it.
    EXPECT_NE(store.mDefaultPrefHandler(), store.mPrefHandler());
    EXPECT_TRUE(store.mDefaultPrefHandler()->toDictionary() == store.mPrefHandler()->toDictionary());
    EXPECT_EQ(filesInFolder(), QStringList{".KT201"});
}

TEST_F(MPrefManagerTest, TheVersionIsWrittenOnlyWhenAbsent)
{
    MPrefManager store;
    EXPECT_FALSE(platform.userDefaults().value("lorvan_pref_version").isValid());
    store.loadPrefWithDevice(device(kModelKT201));
    // With no stored version the current value 100 is written on load.
    EXPECT_EQ(platform.userDefaults().value("lorvan_pref_version").toLongLong(), 100);

    platform.userDefaults().setValue("lorvan_pref_version", 7);
    store.loadPrefWithDevice(device(kModelKT202));
    // An existing stored version, even an older one, is not overwritten.
    EXPECT_EQ(platform.userDefaults().value("lorvan_pref_version").toLongLong(), 7);
    EXPECT_EQ(MPrefManager::getPrefVersion(), 100);
}

TEST_F(MPrefManagerTest, AnExistingFileIsReadAndLeftAsItIs)
{
    const QByteArray userFile = R"(<plist version="1.0"><dict>
        <key>modelName</key><string>KT201</string>
        <key>pen_yg_pref</key><dict><key>mMode</key><integer>1</integer></dict>
        </dict></plist>)";
    writeBytes(fileOf(kModelKT201), userFile);
    MPrefManager store;
    store.loadPrefWithDevice(device(kModelKT201));

    ASSERT_TRUE(store.mPrefHandler());
    EXPECT_EQ(store.mPrefHandler()->pen_yg_pref->mMode, 1);
    // The file has no key section, so the model's shipped section fills that gap in memory.
    ASSERT_TRUE(store.mPrefHandler()->tablet_kjj_pref) << "a missing section takes the model's shipped one";
    EXPECT_EQ(store.mPrefHandler()->tablet_kjj_pref->toDictionary(),
              store.mDefaultPrefHandler()->tablet_kjj_pref->toDictionary());
    // The filled-in section is not written back; the user's file keeps its bytes.
    EXPECT_EQ(readBytes(fileOf(kModelKT201)), userFile) << "reading writes nothing";
    EXPECT_EQ(store.handlerPrefDict().at(kModelKT201), store.mPrefHandler());
    EXPECT_TRUE(store.mDefaultPrefHandler()->tablet_kjj_pref) << "the default is still the bundle's";
}

TEST_F(MPrefManagerTest, SavingWritesTheCurrentDocument)
{
    MPrefManager store;
    // With no current document, saving does nothing and does not even create the folder.
    store.savePref();
    EXPECT_FALSE(QFileInfo::exists(folder())) << "no current document yet";

    store.loadPrefWithDevice(device(kModelKT202));
    store.mPrefHandler()->tablet_kjj_pref->curWheelGroupIndex = 2;
    // calibration is a free dictionary that is saved as given.
    store.mPrefHandler()->calibration = Dictionary{{"a", 0.5}, {"ty", 1080.0}};
    store.savePref();

    const std::optional<Dictionary> written = readFile(fileOf(kModelKT202));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->at("tablet_kjj_pref")["curWheelGroupIndex"].toInteger(), 2);
    EXPECT_TRUE(written->at("calibration") == Value(Dictionary{{"a", 0.5}, {"ty", 1080.0}}));
}

TEST_F(MPrefManagerTest, ANonCurrentModelWithAFileIsReadAfreshEveryTime)
{
    // Another store writes the file, so this store starts with a file on disk but an empty cache.
    MPrefManager seed;
    seed.loadPrefWithDevice(device(kModelKT202));
    ASSERT_TRUE(QFileInfo::exists(fileOf(kModelKT202)));

    MPrefManager store;
    const auto first = store.getPrefHandlerWithModelName(kModelKT202);
    const auto second = store.getPrefHandlerWithModelName(kModelKT202);
    ASSERT_TRUE(first && second);
    // A model that is not current and already has a file is parsed anew on each call and never
    // cached.
    EXPECT_NE(first, second);
    EXPECT_FALSE(store.handlerPrefDict().contains(kModelKT202));
    EXPECT_TRUE(first->toDictionary() == bundleDefault(kModelKT202));
}

TEST_F(MPrefManagerTest, AModelWithoutAFileGetsItsDefaultSavedAndCached)
{
    MPrefManager store;
    const auto first = store.getPrefHandlerWithModelName(kModelKT203);
    ASSERT_TRUE(first);
    // Without a file, the shipped default is written, cached and returned as the same object on
    // later calls.
    EXPECT_TRUE(readFile(fileOf(kModelKT203)) == bundleDefault(kModelKT203));
    EXPECT_EQ(store.handlerPrefDict().at(kModelKT203), first);
    EXPECT_EQ(store.getPrefHandlerWithModelName(kModelKT203), first);
    EXPECT_FALSE(store.mPrefHandler()) << "asking does not make a model current";
}

TEST_F(MPrefManagerTest, NeitherFileNorDefaultGivesNoDocumentAndWritesNothing)
{
    MPrefManager store;
    // A model with neither a file nor a shipped default gives null at every step and leaves the
    // folder empty.
    EXPECT_FALSE(store.getPrefHandlerWithModelName("NO_SUCH_MODEL"));
    store.loadPrefWithDevice(device("NO_SUCH_MODEL"));
    EXPECT_FALSE(store.mPrefHandler());
    EXPECT_FALSE(store.mDefaultPrefHandler());
    EXPECT_TRUE(store.handlerPrefDict().empty());
    EXPECT_TRUE(filesInFolder().isEmpty());
}

TEST_F(MPrefManagerTest, UnsafeModelCodesHaveNoDocumentAndWriteNoFile)
{
    const QString parent = QFileInfo(folder()).absolutePath();
    // The empty name, parent and child references, a subfolder and an embedded NUL all count as
    // unsafe.
    const QString codes[] = {QString(), "../KT201", "KT201/..", "sub/KT201", "..", QString("KT2") + QChar(0) + "01"};
    for (const QString& code : codes) {
        SCOPED_TRACE(code.toStdString());
        MPrefManager store;
        EXPECT_TRUE(MPrefManager::prefPathWithKey(code).isEmpty());
        EXPECT_FALSE(store.getPrefHandlerWithModelName(code));
        store.savePrefWithHandler(std::make_shared<MPrefHandler>(), code);
        store.loadPrefWithDevice(device(code));
        EXPECT_FALSE(store.mPrefHandler());
        // Even with a document set, savePref for an unsafe current model writes nothing.
        store.setMPrefHandler(std::make_shared<MPrefHandler>());
        store.savePref();
        EXPECT_TRUE(store.handlerPrefDict().empty());
        // The parent of the settings folder does not exist, so nothing was written even outside
        // the settings folder.
        EXPECT_FALSE(QFileInfo::exists(parent)) << "nothing is written anywhere";
    }
}

TEST_F(MPrefManagerTest, CleaningRewritesTheCurrentModelButNotTheGlobalSettings)
{
    MPrefManager store;
    store.loadPrefWithDevice(device(kModelKT201));
    const auto other = store.getPrefHandlerWithModelName(kModelKT203);
    MPrefGlobalSetting::loadOrCreate();
    ASSERT_EQ(filesInFolder(), (QStringList{".KT201", ".KT203", ".globalSetting"}));
    const auto before = store.mPrefHandler();
    before->tablet_kjj_pref->curWheelGroupIndex = 2;

    // cleanPref removes the whole settings folder, then writes the current model's shipped default
    // again; the global settings file is not recreated.
    store.cleanPref();

    EXPECT_EQ(filesInFolder(), QStringList{".KT201"});
    EXPECT_TRUE(readFile(fileOf(kModelKT201)) == bundleDefault(kModelKT201));
    ASSERT_TRUE(store.mPrefHandler());
    // The current document is replaced by a fresh one, so the in-memory wheel change is gone.
    EXPECT_NE(store.mPrefHandler(), before);
    EXPECT_EQ(store.handlerPrefDict().at(kModelKT201), store.mPrefHandler());
    EXPECT_EQ(store.handlerPrefDict().at(kModelKT203), other) << "other cached documents stay in memory";

    QFile::remove(fileOf(kModelKT201));
    // A refit after a display change saves the current document again, recreating the removed
    // file.
    store.refreshWhenScreensChanged();
    EXPECT_EQ(filesInFolder(), QStringList{".KT201"});
}

TEST_F(MPrefManagerTest, CleaningRemovesOnlyTheSettingsFolder)
{
    // A sibling of the settings folder inside the config folder must survive cleaning.
    const QString beside = platform.paths().configFolder() + "/keep.txt";
    writeBytes(beside, "kept");
    writeBytes(folder() + "/nested/file", "gone");
    MPrefManager store;
    store.cleanPref();
    EXPECT_EQ(readBytes(beside), "kept");
    EXPECT_FALSE(QFileInfo::exists(folder() + "/nested"));
    // With no current model, cleaning leaves no settings folder behind at all.
    EXPECT_FALSE(QFileInfo::exists(folder())) << "no current model, nothing written again";
}

TEST_F(MPrefManagerTest, AnUnreadableFileIsKeptAsideAndReplacedByTheDefault)
{
    writeBytes(fileOf(kModelKT201), garbage);
    // This file parses, but its root is an array, so it is also handled as unreadable.
    writeBytes(fileOf(kModelKT202), R"(<plist version="1.0"><array><integer>1</integer></array></plist>)");
    MPrefManager store;

    store.loadPrefWithDevice(device(kModelKT201));
    ASSERT_TRUE(store.mPrefHandler());
    ASSERT_EQ(lv::SettingsFile::keptAsideCopies(fileOf(kModelKT201)).size(), 1);
    EXPECT_EQ(readBytes(lv::SettingsFile::keptAsideCopies(fileOf(kModelKT201)).last()), garbage);
    EXPECT_TRUE(readFile(fileOf(kModelKT201)) == bundleDefault(kModelKT201));

    const auto other = store.getPrefHandlerWithModelName(kModelKT202);
    ASSERT_TRUE(other);
    EXPECT_EQ(lv::SettingsFile::keptAsideCopies(fileOf(kModelKT202)).size(), 1);
    EXPECT_TRUE(readFile(fileOf(kModelKT202)) == bundleDefault(kModelKT202));
    // After its file is replaced by the default, a non-current model is cached like one that had
    // no file.
    EXPECT_EQ(store.handlerPrefDict().at(kModelKT202), other);

    writeBytes(fileOf(kModelKT201), "second");
    store.loadPrefWithDevice(device(kModelKT201));
    const QStringList copies = lv::SettingsFile::keptAsideCopies(fileOf(kModelKT201));
    // Each bad file gets its own copy, so the earlier copy is not overwritten; copies are listed
    // oldest first.
    ASSERT_EQ(copies.size(), 2) << "each unreadable file is kept";
    EXPECT_EQ(readBytes(copies.first()), garbage);
    EXPECT_EQ(readBytes(copies.last()), "second");
}

// A passing fault (here no descriptor is left) keeps the user's file from being read: it is neither kept
// aside nor replaced by the default, and the next load reads the user's settings again.
TEST_F(MPrefManagerTest, AFileThatCannotBeReadStaysAsItIs)
{
    // When descriptors cannot be used up under the sanitizers, the fault cannot be staged and the
    // test is skipped.
    if (!lv::test::kDescriptorsMayRunOut)
        GTEST_SKIP() << "the sanitizers' checks need free descriptors";
    Dictionary stored = bundleDefault(kModelKT201);
    // A key the default lacks tells the user's file apart from the shipped one.
    stored["fromTheUser"] = "kept";
    ASSERT_TRUE(lv::SettingsFile::write(fileOf(kModelKT201), stored));
    const QByteArray before = readBytes(fileOf(kModelKT201));
    MPrefManager store;
    {
        const lv::test::NoFreeDescriptors exhausted;
        ASSERT_TRUE(exhausted.exhausted());
        store.loadPrefWithDevice(device(kModelKT201));
        // Saving while the load has failed must not write over the file.
        store.savePref();
    }
    EXPECT_EQ(readBytes(fileOf(kModelKT201)), before);
    // An open that failed for a passing reason is not treated as unreadable content, so no copy is
    // kept aside.
    EXPECT_TRUE(lv::SettingsFile::keptAsideCopies(fileOf(kModelKT201)).isEmpty());

    store.loadPrefWithDevice(device(kModelKT201));
    ASSERT_TRUE(store.mPrefHandler());
    // fileDictionary holds the file as read, including keys no model field knows.
    EXPECT_EQ(store.mPrefHandler()->fileDictionary.at("fromTheUser").toString(), "kept");
}

// A settings file the user keeps private stays private after a save; one made read-only is not saved
// over at all: the change is logged and lives on in memory for the run.
TEST_F(MPrefManagerTest, ASaveKeepsTheFilesModeAndLeavesAReadOnlyFileAsItIs)
{
    const auto modeOf = [](const QString& path) {
        struct stat status {};
        // Only the permission bits are compared; a failed stat gives 0.
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
    };
    const auto setMode = [](const QString& path, mode_t mode) {
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    };
    MPrefManager store;
    store.loadPrefWithDevice(device(kModelKT202));
    ASSERT_TRUE(store.mPrefHandler());
    setMode(fileOf(kModelKT202), 0600);
    store.mPrefHandler()->tablet_kjj_pref->curWheelGroupIndex = 1;
    store.savePref();
    EXPECT_EQ(readFile(fileOf(kModelKT202))->at("tablet_kjj_pref")["curWheelGroupIndex"].toInteger(), 1);
    // The saved file keeps the 0600 it had, not a fresh mode.
    EXPECT_EQ(modeOf(fileOf(kModelKT202)), 0600u);

    setMode(fileOf(kModelKT202), 0444);
    const QByteArray before = readBytes(fileOf(kModelKT202));
    store.mPrefHandler()->tablet_kjj_pref->curWheelGroupIndex = 2;
    {
        const lv::test::RecordedMessages warnings(QtWarningMsg);
        store.savePref();
        // Exactly one warning naming the path and its read-only state is logged.
        const QStringList lines = warnings.linesWith("not saving over");
        ASSERT_EQ(lines.size(), 1) << qPrintable(warnings.lines().join("\n"));
        EXPECT_TRUE(lines.first().contains(fileOf(kModelKT202)) && lines.first().contains("read-only"))
            << qPrintable(lines.first());
    }
    EXPECT_EQ(readBytes(fileOf(kModelKT202)), before);
    EXPECT_EQ(modeOf(fileOf(kModelKT202)), 0444u);
    // A refused save leaves no temporary ".part-" file behind.
    EXPECT_EQ(filesInFolder().filter(".part-"), QStringList());
    const std::shared_ptr<MPrefHandler> inMemory = store.getPrefHandlerWithModelName(kModelKT202);
    ASSERT_TRUE(inMemory);
    // The unsaved change lives on in the cached document that lookups return.
    EXPECT_EQ(inMemory->tablet_kjj_pref->curWheelGroupIndex, 2);
}

TEST_F(MPrefManagerTest, ASaveKeepsUnknownKeysAndWritesAnUnusableFieldAsTheModelsDefault)
{
    Dictionary stored = bundleDefault(kModelKT202);
    stored["fromANewerVersion"] = "kept";
    Dictionary gzqy = stored["tablet_gzqy_pref"].toDictionary();
    // 45 is not a usable board rotation, and newerAreaKey is unknown to the area model.
    gzqy["mBoardDegrees"] = 45;
    gzqy["newerAreaKey"] = 1;
    stored["tablet_gzqy_pref"] = gzqy;
    ASSERT_TRUE(lv::SettingsFile::write(fileOf(kModelKT202), stored));

    MPrefManager store;
    store.loadPrefWithDevice(device(kModelKT202));
    ASSERT_TRUE(store.mPrefHandler());
    const std::int64_t shippedDegrees = bundleDefault(kModelKT202)["tablet_gzqy_pref"]["mBoardDegrees"].toInteger();
    // On load the unusable value is replaced by the model's shipped one.
    EXPECT_EQ(store.mPrefHandler()->tablet_gzqy_pref->mBoardDegrees, shippedDegrees);
    store.mPrefHandler()->tablet_gzqy_pref->boardLastDragIsMoved = true;
    store.savePref();

    const std::optional<Dictionary> saved = readFile(fileOf(kModelKT202));
    ASSERT_TRUE(saved);
    // Unlike MPrefHandler::toDictionary on its own, which drops unknown keys, a save by the store
    // keeps them at both depths.
    EXPECT_EQ(saved->at("fromANewerVersion").toString(), "kept");
    EXPECT_EQ(saved->at("tablet_gzqy_pref")["newerAreaKey"].toInteger(), 1);
    EXPECT_EQ(saved->at("tablet_gzqy_pref")["mBoardDegrees"].toInteger(), shippedDegrees);
    EXPECT_TRUE(saved->at("tablet_gzqy_pref")["boardLastDragIsMoved"].toBool());
}

TEST_F(MPrefManagerTest, LoadingAgainReplacesTheCachedObject)
{
    MPrefManager store;
    store.loadPrefWithDevice(device(kModelKT202));
    const auto first = store.mPrefHandler();
    // The change is made only in memory and never saved.
    first->pen_kjj_pref->mKJJs->front()->upKey->keycode = 14;

    store.loadPrefWithDevice(device(kModelKT202));
    ASSERT_TRUE(store.mPrefHandler());
    EXPECT_NE(store.mPrefHandler(), first);
    EXPECT_EQ(store.handlerPrefDict().at(kModelKT202), store.mPrefHandler());
    // Reloading rereads the file, so the unsaved 14 is lost and the shipped -1 returns.
    EXPECT_EQ(store.mPrefHandler()->pen_kjj_pref->mKJJs->front()->upKey->keycode, -1);
}

// Every report asks for its model's document; the answer follows the cache as saves and loads change it,
// and other models asked for in between get their own.
TEST_F(MPrefManagerTest, TheLookUpFollowsTheCachedDocumentAsItIsReplaced)
{
    MPrefManager store;
    store.loadPrefWithDevice(device(kModelKT202));
    const auto loaded = store.mPrefHandler();
    EXPECT_EQ(store.getPrefHandlerWithModelName(kModelKT202), loaded);
    EXPECT_EQ(store.getPrefHandlerWithModelName(kModelKT202), loaded) << "asked again";

    // Asking for another model gives it its own document and leaves the current model's lookup
    // unchanged.
    const auto other = store.getPrefHandlerWithModelName(kModelKT203);
    ASSERT_TRUE(other);
    EXPECT_NE(other, loaded);
    EXPECT_EQ(store.getPrefHandlerWithModelName(kModelKT202), loaded);

    auto replacement = std::make_shared<MPrefHandler>();
    store.savePrefWithHandler(replacement, kModelKT202);
    // savePrefWithHandler also replaces the cached document that lookups return.
    EXPECT_EQ(store.getPrefHandlerWithModelName(kModelKT202), replacement);

    store.loadPrefWithDevice(device(kModelKT202));
    EXPECT_NE(store.mPrefHandler(), replacement);
    EXPECT_EQ(store.getPrefHandlerWithModelName(kModelKT202), store.mPrefHandler());
}

// What is worked out once from the documents (the engine's pen mapping) is worked out again when the
// revision moves: at every save, load, replacement and refit after a display change.
TEST_F(MPrefManagerTest, EveryChangeOfTheDocumentsMovesTheSettingsRevision)
{
    MPrefManager store;
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"a load", [&] { store.loadPrefWithDevice(device(kModelKT202)); }},
        {"a save", [&] { store.savePref(); }},
        {"a save of another document",
         [&] { store.savePrefWithHandler(std::make_shared<MPrefHandler>(), kModelKT203); }},
        {"a reload of the file", [&] { store.loadPref(); }},
        {"the default loaded", [&] { store.loadDefaultPref(); }},
        {"a replacement", [&] { store.setMPrefHandler(std::make_shared<MPrefHandler>()); }},
        {"a refit after a display change", [&] { store.refreshWhenScreensChanged(); }},
        {"cleaning", [&] { store.cleanPref(); }},
    };
    for (const auto& change : changes) {
        const std::uint64_t before = store.settingsRevision();
        change.change();
        EXPECT_NE(store.settingsRevision(), before) << change.what;
    }
    const std::uint64_t settled = store.settingsRevision();
    // A lookup served from the cache does not move the revision.
    store.getPrefHandlerWithModelName(kModelKT202);
    EXPECT_EQ(store.settingsRevision(), settled) << "asking changes nothing";
}

TEST_F(MPrefManagerTest, LoadingTheDefaultAndTheFileOnRequest)
{
    MPrefManager store;
    store.loadPrefWithDevice(device(kModelKT205));
    store.mPrefHandler()->pen_yg_pref->mMode = 1;
    store.savePref();
    // This change is unsaved, so the next line can show loadPref rereading the saved file.
    store.mPrefHandler()->pen_yg_pref->mMode = 0;

    store.loadPref();
    EXPECT_EQ(store.mPrefHandler()->pen_yg_pref->mMode, 1);
    store.loadDefaultPref();
    // loadDefaultPref makes the current document follow the default, which still holds the shipped
    // mode 0.
    EXPECT_EQ(store.mPrefHandler()->pen_yg_pref->mMode, 0);
    const auto defaults = store.mDefaultPrefHandler();
    store.setupDefaultPref();
    // setupDefaultPref builds a new default object, separate from the current document.
    EXPECT_NE(store.mDefaultPrefHandler(), defaults);
    EXPECT_NE(store.mDefaultPrefHandler(), store.mPrefHandler());
}

TEST_F(MPrefManagerTest, ADefaultIsFittedToTheDisplaysWhenRead)
{
    // A 3:2 tablet (30480 by 20320) on a 16:10 display of 1440 by 900.
    platform.displays().setDisplays(lv::platform::FakeDisplays::singleDisplay());
    MPrefManager store;
    const auto document = store.getPrefHandlerWithModelName(kModelKT201);
    ASSERT_TRUE(document);
    struct Case {
        std::int64_t degrees;
        double width;
        double height;
    };
    // Upright the area is 30480 by 19050; turned a quarter the tablet is drawn 20320 by 30480 and the
    // area is 20320 by 12700.
    for (const Case c :
         {Case{0, 1, 0.9375}, Case{180, 1, 0.9375}, Case{90, 1, 12700.0 / 30480}, Case{270, 1, 12700.0 / 30480}}) {
        const auto board = document->tablet_gzqy_pref->getBoardModelWithDegrees(c.degrees);
        ASSERT_TRUE(board) << c.degrees;
        EXPECT_EQ(board->offset_x_scale, 0.0) << c.degrees;
        EXPECT_EQ(board->offset_y_scale, 0.0) << c.degrees;
        // The width always fills, so it is 1. The height is the area height over the drawn tablet
        // height: 19050 / 20320 = 0.9375 upright, and 12700 / 30480 ≈ 0.4167 at 90 and 270. 180
        // matches 0.
        EXPECT_DOUBLE_EQ(board->offset_width_scale, c.width) << c.degrees;
        EXPECT_DOUBLE_EQ(board->offset_height_scale, c.height) << c.degrees;
    }
    const std::optional<Dictionary> written = readFile(fileOf(kModelKT201));
    ASSERT_TRUE(written);
    // The fitted values, not the bundle's, are what is written to the file.
    EXPECT_TRUE(*written == document->toDictionary()) << "the fitted default is what is saved";
}

TEST_F(MPrefManagerTest, TheKeyNameTableIsLoaded)
{
    MPrefManager store;
    // The table is keyed by the key code as a decimal string; 56 names Shift, matching the
    // key-code list used for the event rules.
    EXPECT_EQ(store.keycodeCharacters_dict().at("14").toString(), "E");
    EXPECT_EQ(store.keycodeCharacters_dict().at("56").toString(), "Shift");
    EXPECT_FALSE(store.keycodeCharacters_dict().contains("-1"));
}

class RecordingEventHandler : public lv::PrefEventHandler {
public:
    // Keeps the store it was built with, so the test can check that the factory was handed the
    // constructing store itself.
    explicit RecordingEventHandler(MPrefManager& store) : store(&store) {}
    void recvDataWithModel(std::shared_ptr<const MHIDTabletDataModel>, std::shared_ptr<MPrefHandler>) override {}
    MPrefManager* store;
};

TEST_F(MPrefManagerTest, TheStoreMakesItsScreenObserverAndEventHandler)
{
    platform.displays().setDisplays(lv::platform::FakeDisplays::singleDisplay());
    std::shared_ptr<RecordingEventHandler> handler;
    // The factory runs during construction and receives the store being built.
    MPrefManager store([&](MPrefManager& owner) { return handler = std::make_shared<RecordingEventHandler>(owner); });
    ASSERT_TRUE(handler);
    EXPECT_EQ(store.eventHandler(), handler);
    EXPECT_EQ(handler->store, &store);
    ASSERT_TRUE(store.mScreenObserver());
    EXPECT_EQ(store.mScreenObserver()->mScreens().size(), 1u) << "the fake's single display";
    // A store built without a factory has no event handler.
    EXPECT_FALSE(MPrefManager().eventHandler());
}

TEST_F(MPrefManagerTest, ADisplayChangeCallsBackThenSavesTheCurrentDocument)
{
    auto store = std::make_unique<MPrefManager>();
    int calls = 0;
    std::optional<bool> fileExistedDuringCallback;
    store->setScreensChanged([&] {
        ++calls;
        fileExistedDuringCallback = QFileInfo::exists(fileOf(kModelKT201));
    });
    const auto displayChange = [&] {
        // Alternating the layout makes each call a real change: the first call gives the
        // three-display layout, the next one the single display.
        platform.displays().setDisplays(calls % 2 ? lv::platform::FakeDisplays::singleDisplay()
                                                  : lv::platform::FakeDisplays::mainWithLeftAndAbove());
        platform.displays().noteChange();
        // Moving the fake clock lets the reaction to the display change that the store scheduled
        // run now.
        platform.scheduler().advance(std::chrono::seconds(1));
    };

    displayChange();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(store->mScreenObserver()->mScreens().size(), 3u);
    // The callback still runs with no device, but nothing is saved.
    EXPECT_FALSE(QFileInfo::exists(folder())) << "no current device, nothing written";

    store->loadPrefWithDevice(device(kModelKT201));
    // Removing the file makes the save that follows the callback visible.
    ASSERT_TRUE(QFile::remove(fileOf(kModelKT201)));
    displayChange();
    EXPECT_EQ(calls, 2);
    // The file was still missing while the callback ran, so the callback comes before the save.
    EXPECT_EQ(fileExistedDuringCallback, false);
    EXPECT_TRUE(QFileInfo::exists(fileOf(kModelKT201)));

    const std::shared_ptr<LVScreenObserver> observer = store->mScreenObserver();
    store.reset();
    displayChange();
    // After the store is destroyed, a display change no longer reaches its callback.
    EXPECT_EQ(calls, 2) << "a store that is gone is not called back";
}

} // namespace
