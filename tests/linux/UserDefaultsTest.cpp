#include "linux/IniFileUserDefaults.h"
#include "platform/KeptAside.h"
#include "platform/SavesInFlight.h"
#include "platform/fake/FaultyDisk.h"
#include "platform/fake/MemoryUserDefaults.h"
#include "platform/fake/TemporarySettingsPaths.h"
#include "support/EndOfProgram.h"
#include "support/FileSizeLimit.h"
#include "support/HangGuard.h"
#include "support/HeldDisk.h"
#include "support/NoFreeDescriptors.h"
#include "support/PipeWithoutWriter.h"
#include "support/RecordedMessages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QProcess>
#include <QRect>
#include <QSettings>
#include <QTemporaryDir>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

using lv::platform::MemoryUserDefaults;
using lv::platform::IniFileUserDefaults;
using lv::platform::KeptAside;
using lv::platform::SavesInFlight;
using lv::platform::UserDefaults;

namespace {

// Both implementations keep the same promises; the file-backed one is reopened before each read, so
// what it returns is what the file holds.
struct Backend {
    std::string name;
    std::function<std::unique_ptr<UserDefaults>(const QString& file)> open;
    bool persists;
};

// Keeps the generated test names readable.
void PrintTo(const Backend& backend, std::ostream* out) { *out << backend.name; }

class UserDefaultsContract : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The folder does not exist yet: the first write creates it.
        file = dir.path() + "/config/lorvan-tablet/userDefaults.ini";
        defaults = GetParam().open(file);
    }

    // The same defaults as a later run of the program sees them, once this run has ended.
    UserDefaults& reopened()
    {
        if (GetParam().persists) {
            defaults.reset();
            defaults = GetParam().open(file);
        }
        return *defaults;
    }

    QTemporaryDir dir;
    QString file;
    std::unique_ptr<UserDefaults> defaults;
};

TEST_P(UserDefaultsContract, UnsetKeyIsInvalid) { EXPECT_FALSE(defaults->value("LVAppLanguage").isValid()); }

TEST_P(UserDefaultsContract, ValuesSurviveAsTheirKinds)
{
    defaults->setValue("LVAppLanguage", QStringLiteral("zh-Hans"));
    defaults->setValue("lorvan_pref_version", 3);
    defaults->setValue("flag", true);
    defaults->setValue("ratio", 0.25);
    defaults->setValue("words", QStringList{"a b", "c,d"});

    UserDefaults& later = reopened();
    EXPECT_EQ(later.value("LVAppLanguage").toString(), "zh-Hans");
    EXPECT_EQ(later.value("lorvan_pref_version").toInt(), 3);
    EXPECT_TRUE(later.value("flag").toBool());
    EXPECT_DOUBLE_EQ(later.value("ratio").toDouble(), 0.25);
    EXPECT_EQ(later.value("words").toStringList(), (QStringList{"a b", "c,d"}));
}

TEST_P(UserDefaultsContract, OverwriteRemoveAndInvalidValue)
{
    defaults->setValue("LVAppLanguage", QStringLiteral("en"));
    defaults->setValue("LVAppLanguage", QStringLiteral("ja"));
    defaults->setValue("lorvan_pref_version", 2);
    defaults->setValue("gone", 1);
    defaults->remove("gone");
    defaults->setValue("lorvan_pref_version", QVariant());

    UserDefaults& later = reopened();
    EXPECT_EQ(later.value("LVAppLanguage").toString(), "ja");
    EXPECT_FALSE(later.value("gone").isValid());
    EXPECT_FALSE(later.value("lorvan_pref_version").isValid());
}

TEST_P(UserDefaultsContract, RealsDoNotFollowTheUserLocale)
{
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no decimal-comma locale installed";
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    defaults->setValue("ratio", 1.5);
    const double read = reopened().value("ratio").toDouble();

    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_DOUBLE_EQ(read, 1.5);
}

INSTANTIATE_TEST_SUITE_P(
    Backends, UserDefaultsContract,
    ::testing::Values(Backend{"Memory", [](const QString&) { return std::make_unique<MemoryUserDefaults>(); }, false},
                      Backend{"IniFile",
                              [](const QString& file) { return std::make_unique<IniFileUserDefaults>(file); }, true}),
    [](const ::testing::TestParamInfo<Backend>& info) { return info.param.name; });

TEST(IniFileUserDefaults, EachWriteReachesTheFile)
{
    lv::platform::TemporarySettingsPaths paths;
    IniFileUserDefaults defaults(paths.userDefaultsFile());

    defaults.setValue("LVAppLanguage", QStringLiteral("zh-Hant"));
    EXPECT_EQ(defaults.value("LVAppLanguage").toString(), "zh-Hant") << "in memory at once";
    defaults.waitForSaves();

    QFile file(paths.userDefaultsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "[General]\nLVAppLanguage=zh-Hant\n");
}

// Values of every kind the program keeps, and texts that need quotes or escapes.
const QVariantMap& keptValues()
{
    static const QVariantMap values{
        {"LVAppLanguage", QStringLiteral("zh-Hans")},
        {"lorvan_pref_version", 100},
        {"flag", true},
        {"ratio", 0.25},
        {"earlier", QStringList{"org.example.Paint.desktop", "a, b", " spaced ", "quote\"d"}},
        {"single", QStringList{"only"}},
        {"server", QStringLiteral("https://example.com/fw?a=1;b=2")},
        {"words", QStringLiteral("\u4e2d\u6587 \u00e9t\u00e9\ttab\nline\\back")},
        {"at", QStringLiteral("@Variant(not one)")},
        {"control", QStringLiteral("\x01"
                                   "0f")},
        {"odd key/inner", QStringLiteral("in a section")},
    };
    return values;
}

// The file keeps the form it has always had: what the earlier writer (QSettings' INI form) wrote is
// read as it was meant, and what is written now reads back the same there.
TEST(IniFileUserDefaults, TheFileKeepsItsFormInBothDirections)
{
    QTemporaryDir dir;
    const QString earlier = dir.filePath("earlier.ini");
    {
        QSettings settings(earlier, QSettings::IniFormat);
        for (auto value = keptValues().cbegin(); value != keptValues().cend(); ++value)
            settings.setValue(value.key(), value.value());
    }
    const IniFileUserDefaults read(earlier);
    for (auto value = keptValues().cbegin(); value != keptValues().cend(); ++value)
        EXPECT_EQ(read.value(value.key()).toString(), value.value().toString()) << qPrintable(value.key());
    EXPECT_EQ(read.value("earlier").toStringList(), keptValues()["earlier"].toStringList());
    EXPECT_EQ(read.value("single").toStringList(), QStringList{"only"});

    const QString now = dir.filePath("now.ini");
    {
        IniFileUserDefaults written(now);
        for (auto value = keptValues().cbegin(); value != keptValues().cend(); ++value)
            written.setValue(value.key(), value.value());
    }
    const QSettings settings(now, QSettings::IniFormat);
    ASSERT_EQ(settings.status(), QSettings::NoError);
    EXPECT_EQ(settings.allKeys().size(), keptValues().size());
    for (auto value = keptValues().cbegin(); value != keptValues().cend(); ++value)
        EXPECT_EQ(settings.value(value.key()).toString(), value.value().toString()) << qPrintable(value.key());
    EXPECT_EQ(settings.value("earlier").toStringList(), keptValues()["earlier"].toStringList());
}

// The file as the user meets it: written by hand, read and changed by the program, looked at again.
class IniFileUserDefaultsFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(QFileInfo(path()).absolutePath())); }
    QString path() const { return paths.userDefaultsFile(); }
    void writeFile(const QByteArray& bytes) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // As an editor or another copy of the program does: the new text replaces the file in one step.
    void replaceFile(const QByteArray& bytes) const
    {
        const QString aside = path() + ".edit";
        QFile file(aside);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        ASSERT_EQ(::rename(QFile::encodeName(aside).constData(), QFile::encodeName(path()).constData()), 0);
    }
    QByteArray fileBytes() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    QStringList folderEntries() const
    {
        return QDir(QFileInfo(path()).absolutePath())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    mode_t fileMode() const
    {
        struct stat status {};
        return ::stat(QFile::encodeName(path()).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
    }

    lv::platform::TemporarySettingsPaths paths;
};

using IniFileUserDefaultsFaults = IniFileUserDefaultsFile;

// The update server is set by hand while the program runs, and read again at each use.
TEST_F(IniFileUserDefaultsFile, AKeyAddedByHandIsReadAtItsUseAndSurvivesTheNextChange)
{
    IniFileUserDefaults defaults(path());
    defaults.setValue("LVAppLanguage", QStringLiteral("ja"));
    defaults.waitForSaves();
    ASSERT_EQ(fileBytes(), "[General]\nLVAppLanguage=ja\n");

    writeFile("[General]\nLVAppLanguage=ja\nLVFirmwareServer=https://fw.example.com/a/\n");
    EXPECT_EQ(defaults.freshValue("LVFirmwareServer").toString(), "https://fw.example.com/a/");
    replaceFile("[General]\nLVAppLanguage=ja\nLVFirmwareServer=https://fw.example.com/beta/\n");
    EXPECT_EQ(defaults.freshValue("LVFirmwareServer").toString(), "https://fw.example.com/beta/");

    writeFile("[General]\nLVAppLanguage=ja\nLVFirmwareServer=https://fw.example.com/beta/\nLVHandNote=kept\n");
    defaults.setValue("lorvan_pref_version", 100);
    defaults.waitForSaves();
    EXPECT_EQ(fileBytes(), "[General]\nLVAppLanguage=ja\nLVFirmwareServer=https://fw.example.com/beta/\n"
                           "LVHandNote=kept\nlorvan_pref_version=100\n");
    EXPECT_EQ(defaults.value("LVHandNote").toString(), "kept");
}

// Two copies of the program (the application and a simulation beside it) on one file.
TEST_F(IniFileUserDefaultsFile, TwoStoresOnOneFileBothKeepTheirKeys)
{
    IniFileUserDefaults running(path());
    IniFileUserDefaults simulation(path());
    running.setValue("LVAppLanguage", QStringLiteral("en"));
    simulation.setValue("lorvan_pref_version", 100);
    running.remove("LVAppLanguage");
    running.setValue("LVAppLanguage", QStringLiteral("ja"));
    simulation.setValue("LVEarlierApplicationIDs", QStringList{"org.example.Paint.desktop"});
    running.waitForSaves();
    simulation.waitForSaves();

    EXPECT_EQ(fileBytes(), "[General]\nLVAppLanguage=ja\nLVEarlierApplicationIDs=org.example.Paint.desktop\n"
                           "lorvan_pref_version=100\n");
}

TEST_F(IniFileUserDefaultsFile, CharactersBeyondTheBasicPlaneSurvive)
{
    const QString server = QStringLiteral("https://fw.example.com/\U00020000/");
    const QStringList earlier{QStringLiteral("\U0001F3A8paint.desktop"), QStringLiteral("org.example.Draw.desktop")};
    {
        IniFileUserDefaults defaults(path());
        defaults.setValue("LVFirmwareServer", server);
        defaults.setValue("LVEarlierApplicationIDs", earlier);
    }
    EXPECT_EQ(fileBytes(), "[General]\n"
                           "LVEarlierApplicationIDs=\xF0\x9F\x8E\xA8paint.desktop, org.example.Draw.desktop\n"
                           "LVFirmwareServer=https://fw.example.com/\xF0\xA0\x80\x80/\n");

    IniFileUserDefaults later(path());
    later.setValue("LVAppLanguage", QStringLiteral("en"));
    later.waitForSaves();
    EXPECT_EQ(later.value("LVFirmwareServer").toString(), server);
    EXPECT_EQ(later.value("LVEarlierApplicationIDs").toStringList(), earlier);
    EXPECT_TRUE(fileBytes().contains("LVFirmwareServer=https://fw.example.com/\xF0\xA0\x80\x80/\n"));
}

// Files users and other programs write, each read as QSettings reads it and none taken for damaged. A
// change reaches the file, which is saved as any program that changed it through QSettings saves it, also
// where QSettings writes a key in another form than it reads it.
TEST_F(IniFileUserDefaultsFile, FilesQSettingsReadsAreReadAndKept)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        QString language;
        QByteArray saved;
    };
    const QList<Case> cases{
        {"a comment after a section header", "[General] ; note\nLVAppLanguage=ja\n", "ja",
         "[General]\nLVAppLanguage=ja\nLVEarlierApplicationIDs=org.example.Paint.desktop\n"},
        {"a comment after a value", "[General]\nLVAppLanguage=ja ; note\n", "ja",
         "[General]\nLVAppLanguage=ja\nLVEarlierApplicationIDs=org.example.Paint.desktop\n"},
        {"lines ending in CR only", "[General]\rLVAppLanguage=ja\rlorvan_pref_version=100\r", "ja",
         "[General]\nLVAppLanguage=ja\nLVEarlierApplicationIDs=org.example.Paint.desktop\nlorvan_pref_version=100\n"},
        {"a quoted value over two lines", "[General]\nLVAppLanguage=\"ja\nJP\"\n", "ja\nJP",
         "[General]\nLVAppLanguage=ja\\nJP\nLVEarlierApplicationIDs=org.example.Paint.desktop\n"},
        {"a Latin-1 byte", "[General]\nLVHandNote=caf\xE9\nLVAppLanguage=ja\n", "ja",
         "[General]\nLVAppLanguage=ja\nLVEarlierApplicationIDs=org.example.Paint.desktop\nLVHandNote=caf\n"},
        {"no section header", "LVAppLanguage=ja\n", "ja",
         "[General]\nLVAppLanguage=ja\nLVEarlierApplicationIDs=org.example.Paint.desktop\n"},
        {"an escaped slash", "[General]\nLVAppLanguage=ja\n%2Fx=1\n", "ja",
         "[General]\nLVAppLanguage=ja\nLVEarlierApplicationIDs=org.example.Paint.desktop\nx=1\n"},
        {"a doubled backslash", "[General]\nLVAppLanguage=ja\na\\\\b=2\n", "ja",
         "[General]\nLVAppLanguage=ja\nLVEarlierApplicationIDs=org.example.Paint.desktop\n\n[a]\n\\b=2\n"},
        {"an empty key", "[General]\nLVAppLanguage=ja\n=5\n", "ja",
         "[General]\n=5\nLVAppLanguage=ja\nLVEarlierApplicationIDs=org.example.Paint.desktop\n"},
        {"an empty section", "[General]\nLVAppLanguage=ja\n[]\nk=3\n", "ja",
         "[General]\nLVAppLanguage=ja\nLVEarlierApplicationIDs=org.example.Paint.desktop\nk=3\n"},
        {"a section ending in a doubled backslash", "[General]\nLVAppLanguage=ja\n[a\\\\]\nk=4\n", "ja",
         "[General]\nLVAppLanguage=ja\nLVEarlierApplicationIDs=org.example.Paint.desktop\n\n[a]\n\\\\k=4\n"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        writeFile(each.bytes);
        {
            IniFileUserDefaults defaults(path());
            EXPECT_EQ(defaults.value("LVAppLanguage").toString(), each.language);
            EXPECT_EQ(fileBytes(), each.bytes) << "reading changes nothing";

            const lv::test::RecordedMessages warnings(QtWarningMsg);
            defaults.setValue("LVEarlierApplicationIDs", QStringList{"org.example.Paint.desktop"});
            defaults.waitForSaves();
            EXPECT_TRUE(warnings.lines().isEmpty()) << warnings.lines().join('\n').toStdString();
            EXPECT_EQ(fileBytes(), each.saved);
            EXPECT_TRUE(KeptAside::copies(path()).isEmpty());
        }
        EXPECT_EQ(IniFileUserDefaults(path()).value("LVAppLanguage").toString(), each.language);
        ASSERT_TRUE(QFile::remove(path()));
    }
}

TEST_F(IniFileUserDefaultsFile, TypedValuesSurvive)
{
    writeFile("[General]\nLVWindowFrame=@Rect(10 20 640 480)\n");
    {
        IniFileUserDefaults defaults(path());
        EXPECT_EQ(defaults.value("LVWindowFrame").toRect(), QRect(10, 20, 640, 480));
        defaults.setValue("LVOtherFrame", QRect(1, 2, 3, 4));
    }
    EXPECT_EQ(fileBytes(), "[General]\nLVOtherFrame=@Rect(1 2 3 4)\nLVWindowFrame=@Rect(10 20 640 480)\n");
    EXPECT_EQ(IniFileUserDefaults(path()).value("LVOtherFrame").toRect(), QRect(1, 2, 3, 4));
}

TEST_F(IniFileUserDefaultsFile, ASaveKeepsTheFilesPermissions)
{
    for (const mode_t mode : {mode_t(0600), mode_t(0640)}) {
        writeFile("[General]\nLVAppLanguage=ja\n");
        ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), mode), 0);
        IniFileUserDefaults(path()).setValue("LVAppLanguage", QStringLiteral("en"));
        EXPECT_EQ(fileBytes(), "[General]\nLVAppLanguage=en\n");
        EXPECT_EQ(fileMode(), mode);
    }
}

// The owner's missing write bit stops the save, also for root, whom the system would let write.
TEST_F(IniFileUserDefaultsFile, AReadOnlyFileIsReadButNotSavedOver)
{
    writeFile("[General]\nLVAppLanguage=ja\n");
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0444), 0);
    IniFileUserDefaults defaults(path());
    EXPECT_EQ(defaults.value("LVAppLanguage").toString(), "ja");

    defaults.setValue("LVAppLanguage", QStringLiteral("en"));
    defaults.setValue("lorvan_pref_version", 100);
    defaults.waitForSaves();
    EXPECT_EQ(defaults.value("LVAppLanguage").toString(), "en") << "kept in memory";
    EXPECT_EQ(defaults.freshValue("lorvan_pref_version").toInt(), 100);
    EXPECT_EQ(fileBytes(), "[General]\nLVAppLanguage=ja\n");
    EXPECT_EQ(fileMode(), mode_t(0444));
    EXPECT_EQ(folderEntries(), QStringList{"userDefaults.ini"});
    EXPECT_EQ(IniFileUserDefaults(path()).value("LVAppLanguage").toString(), "ja");
}

// A pipe with no writer would block a plain open for ever, before the program says anything.
TEST_F(IniFileUserDefaultsFaults, APipeOrFolderAtThePathIsNeitherReadNorReplaced)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
    {
        IniFileUserDefaults defaults(path());
        EXPECT_FALSE(defaults.value("LVAppLanguage").isValid());
        defaults.setValue("LVAppLanguage", QStringLiteral("en"));
        EXPECT_EQ(defaults.value("LVAppLanguage").toString(), "en") << "kept in memory";
    }
    struct stat status {};
    ASSERT_EQ(::lstat(QFile::encodeName(path()).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_EQ(folderEntries(), QStringList{"userDefaults.ini"});

    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(QDir().mkpath(path() + "/inside"));
    IniFileUserDefaults defaults(path());
    defaults.setValue("LVAppLanguage", QStringLiteral("en"));
    EXPECT_TRUE(QFileInfo::exists(path() + "/inside"));
    EXPECT_EQ(folderEntries(), QStringList{"userDefaults.ini"});
}

// The file is checked before every read, not only at start: a pipe put in its place later is not opened
// either, and what the run knew stays in memory.
TEST_F(IniFileUserDefaultsFaults, APipePutInThePlaceOfTheFileLaterIsNotOpened)
{
    writeFile("[General]\nLVAppLanguage=ja\n");
    IniFileUserDefaults defaults(path());
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);

    EXPECT_EQ(defaults.freshValue("LVAppLanguage").toString(), "ja");
    defaults.setValue("lorvan_pref_version", 100);
    EXPECT_EQ(defaults.value("lorvan_pref_version").toInt(), 100);
    struct stat status {};
    ASSERT_EQ(::lstat(QFile::encodeName(path()).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

// A good file that cannot be read for a moment (here no descriptor is left) is not damaged: it stays
// as it is, also when a value changes, and the next run reads it.
TEST_F(IniFileUserDefaultsFaults, AFileThatCannotBeReadIsKeptAsItIs)
{
    if (!lv::test::kDescriptorsMayRunOut)
        GTEST_SKIP() << "the sanitizers' checks need free descriptors";
    writeFile("[General]\nLVAppLanguage=ja\n");
    std::unique_ptr<IniFileUserDefaults> defaults;
    {
        const lv::test::NoFreeDescriptors exhausted;
        ASSERT_TRUE(exhausted.exhausted());
        defaults = std::make_unique<IniFileUserDefaults>(path());
    }
    EXPECT_FALSE(defaults->value("LVAppLanguage").isValid());
    defaults->setValue("LVAppLanguage", QStringLiteral("en"));
    EXPECT_EQ(defaults->value("LVAppLanguage").toString(), "en");
    EXPECT_EQ(fileBytes(), "[General]\nLVAppLanguage=ja\n");
    EXPECT_TRUE(KeptAside::copies(path()).isEmpty());
    EXPECT_EQ(IniFileUserDefaults(path()).value("LVAppLanguage").toString(), "ja");
}

// Files QSettings finds badly formed (a section header that never closes), and one far too large.
TEST_F(IniFileUserDefaultsFaults, EachDamagedFileIsKeptAsideAndTheNewestFiveStay)
{
    const QList<QByteArray> damaged{"[General\nLVAppLanguage=ja\n",
                                    "[\n",
                                    "LVAppLanguage=ja\n[General\n",
                                    "[General]\nLVAppLanguage=ja\n[Other\n",
                                    "[x]\n[y\nz=1\n",
                                    QByteArray("[\x00\xff\n", 4),
                                    QByteArray(1024 * 1024 + 1, 'x')};
    for (const QByteArray& bytes : damaged) {
        writeFile(bytes);
        IniFileUserDefaults defaults(path());
        EXPECT_FALSE(defaults.value("LVAppLanguage").isValid());
        defaults.setValue("LVAppLanguage", QStringLiteral("en"));
        defaults.waitForSaves();
        EXPECT_EQ(fileBytes(), "[General]\nLVAppLanguage=en\n");
    }
    const QStringList copies = KeptAside::copies(path());
    ASSERT_EQ(copies.size(), KeptAside::kMaxCopies);
    for (int i = 0; i < copies.size(); ++i) {
        QFile copy(copies[i]);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), damaged[i + 2]) << "oldest first, the first two gone";
    }
}

// A file damaged while the program runs is found at its next read and kept aside as well.
TEST_F(IniFileUserDefaultsFaults, AFileDamagedWhileRunningIsKeptAside)
{
    writeFile("[General]\nLVAppLanguage=ja\n");
    IniFileUserDefaults defaults(path());
    replaceFile("[General\nLVFirmwareServer=https://fw.example.com/\n");

    EXPECT_FALSE(defaults.freshValue("LVFirmwareServer").isValid());
    EXPECT_FALSE(defaults.value("LVAppLanguage").isValid());
    defaults.waitForSaves();
    ASSERT_EQ(KeptAside::copies(path()).size(), 1);
    defaults.setValue("LVAppLanguage", QStringLiteral("en"));
    defaults.waitForSaves();
    EXPECT_EQ(fileBytes(), "[General]\nLVAppLanguage=en\n");
}

// On a full disk neither a first start nor a change leaves a torn, empty or stray file; the change
// lives in memory and is saved with the next one once there is room again. QSettings commits a file a
// full disk cut short, in the middle of a line or at its end, and says nothing: the save checks what it
// wrote.
TEST_F(IniFileUserDefaultsFaults, AFailedSaveLeavesWhatWasThere)
{
    const QString server = QStringLiteral("https://fw.example.com/") + QString(8192, QLatin1Char('a')) + '/';
    {
        IniFileUserDefaults first(path());
        {
            const lv::test::FileSizeLimit full(4096);
            ASSERT_TRUE(full.active());
            first.setValue("LVFirmwareServer", server);
            first.waitForSaves();
        }
        EXPECT_EQ(first.value("LVFirmwareServer").toString(), server);
        EXPECT_EQ(folderEntries(), QStringList{}) << "no file at all, not an empty one";
    }

    QByteArray manyKeys = "[General]\n";
    for (int i = 0; i < 300; ++i)
        manyKeys += QStringLiteral("k%1=v\n").arg(i, 3, 10, QLatin1Char('0')).toLatin1();
    struct Case {
        const char* what;
        QByteArray before;
        QString key;
        QString value;
        // The lock file, written first, stays below it.
        rlim_t roomLeft;
    };
    const QList<Case> cases{
        {"cut in a line", "[General]\nLVAppLanguage=ja\n", "LVFirmwareServer", server, 4096},
        {"cut at a line end", manyKeys, "k300", "v", rlim_t(manyKeys.size())},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        writeFile(each.before);
        IniFileUserDefaults defaults(path());
        {
            const lv::test::FileSizeLimit full(each.roomLeft);
            ASSERT_TRUE(full.active());
            defaults.setValue(each.key, each.value);
            defaults.waitForSaves();
        }
        EXPECT_EQ(defaults.value(each.key).toString(), each.value);
        EXPECT_EQ(fileBytes(), each.before);
        EXPECT_EQ(folderEntries(), QStringList{"userDefaults.ini"});

        defaults.setValue("lorvan_pref_version", 100);
        defaults.waitForSaves();
        const IniFileUserDefaults next(path());
        EXPECT_EQ(next.value(each.key).toString(), each.value);
        EXPECT_EQ(next.value("lorvan_pref_version").toInt(), 100);
        ASSERT_TRUE(QFile::remove(path()));
    }
}

// Each failure is named where it happened and why: the lock file the disk has no room for, the scratch
// copy of the temporary folder, QSettings' copy that the room cut short, never the user's file.
TEST_F(IniFileUserDefaultsFaults, EachFailureNamesWhatFailedWhere)
{
    const QString server = QStringLiteral("https://fw.example.com/") + QString(8192, QLatin1Char('a')) + '/';
    struct Case {
        const char* what;
        rlim_t roomLeft;
        std::function<void(IniFileUserDefaults&)> use;
        QString named;
    };
    const QList<Case> cases{
        {"the lock", 1, [](IniFileUserDefaults& defaults) { defaults.setValue("LVAppLanguage", "en"); },
         path() + ".lock cannot be made: File too large"},
        {"the copy QSettings reads", 16, [](IniFileUserDefaults& defaults) { defaults.freshValue("LVAppLanguage"); },
         " in the temporary folder could not be written: File too large"},
        {"the copy QSettings writes", 4096,
         [&](IniFileUserDefaults& defaults) { defaults.setValue("LVFirmwareServer", server); },
         " QSettings wrote was cut short: it is as long as this process may make a file (4096 bytes)"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        writeFile("[General]\nLVAppLanguage=ja\nlorvan_pref_version=100\n");
        IniFileUserDefaults defaults(path());
        const lv::test::RecordedMessages warnings(QtWarningMsg);
        {
            const lv::test::FileSizeLimit full(each.roomLeft);
            ASSERT_TRUE(full.active());
            each.use(defaults);
            defaults.waitForSaves();
        }
        EXPECT_EQ(warnings.linesWith(each.named).size(), 1) << warnings.lines().join('\n').toStdString();
        EXPECT_TRUE(warnings.linesWith(path() + " could not be read").isEmpty());
        EXPECT_EQ(fileBytes(), "[General]\nLVAppLanguage=ja\nlorvan_pref_version=100\n");
    }
}

// A signal that ends the program lets a save of the defaults finish; each case ends its process, so it
// runs as a death test, in a child forked off the test that sees the test's folder.
class IniFileUserDefaultsEnding : public IniFileUserDefaultsFile {
protected:
    void SetUp() override
    {
        IniFileUserDefaultsFile::SetUp();
        GTEST_FLAG_SET(death_test_style, "fast");
    }
};

// SIGXFSZ comes from inside the save, from the write the size limit refuses: a signal in the middle of
// the save, whatever the machine's speed.
void endProgramBySigterm(int /*signal*/) { SavesInFlight::endProgram(SIGTERM); }

TEST_F(IniFileUserDefaultsEnding, ASignalDuringASaveEndsTheProgramOnceTheSaveIsOver)
{
    writeFile("[General]\nLVAppLanguage=ja\n");
    const QString server = QStringLiteral("https://fw.example.com/") + QString(8192, QLatin1Char('a')) + '/';
    EXPECT_EXIT(
        {
            IniFileUserDefaults defaults(path());
            const lv::test::FileSizeLimit full(4096);
            struct sigaction action {};
            action.sa_handler = endProgramBySigterm;
            sigemptyset(&action.sa_mask);
            ::sigaction(SIGXFSZ, &action, nullptr);
            defaults.setValue("LVFirmwareServer", server);
            defaults.waitForSaves();
            std::fprintf(stderr, "[survived]");
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), ::testing::Not(::testing::HasSubstr("[survived]")));
    // The lock and the scratch copies went with the save; killed within it, the lock would stay.
    EXPECT_EQ(folderEntries(), QStringList{"userDefaults.ini"});
    EXPECT_EQ(fileBytes(), "[General]\nLVAppLanguage=ja\n");
}

TEST_F(IniFileUserDefaultsEnding, AChangeOnceTheProgramIsEndingStaysInMemory)
{
    writeFile("[General]\nLVAppLanguage=ja\n");
    EXPECT_EXIT(
        {
            {
                IniFileUserDefaults defaults(path());
                // The default action of SIGWINCH is to carry on: the program stays alive in its ending.
                SavesInFlight::endProgram(SIGWINCH);
                defaults.setValue("LVAppLanguage", QStringLiteral("en"));
                defaults.remove("LVFirmwareServer");
                if (defaults.value("LVAppLanguage").toString() == "en"
                    && defaults.freshValue("LVAppLanguage").toString() == "en")
                    std::fprintf(stderr, "[kept in memory]");
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), ::testing::HasSubstr("[kept in memory]"));
    EXPECT_EQ(folderEntries(), QStringList{"userDefaults.ini"});
    EXPECT_EQ(fileBytes(), "[General]\nLVAppLanguage=ja\n") << "neither the change nor the store's end saved it";
}

// The program quits while another writer holds the lock: the save waiting for it gives up at once, and
// says why, so the end stays within its bound; the change has its last try as the store ends, which saves
// it once the lock is free.
TEST_F(IniFileUserDefaultsEnding, AChangeWaitingForTheLockWhenTheProgramQuitsHasALastTry)
{
    writeFile("[General]\nLVAppLanguage=ja\n");
    EXPECT_EXIT(
        {
            lv::test::holdBackTheEndsAlarm();
            QLockFile held(path() + ".lock");
            if (!held.tryLock())
                std::_Exit(3);
            const lv::test::RecordedMessages warnings(QtWarningMsg);
            {
                IniFileUserDefaults defaults(path(), {.lockWait = lv::test::kHangGuard});
                defaults.setValue("LVAppLanguage", QStringLiteral("en"));
                SavesInFlight::quitInOrder(SIGTERM);
                defaults.waitForSaves();
                std::fprintf(stderr, "[%s]", qPrintable(warnings.lines().join('|')));
                held.unlock();
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), ::testing::HasSubstr("the program is ending while another program"));
    EXPECT_EQ(fileBytes(), "[General]\nLVAppLanguage=en\n");
    EXPECT_EQ(folderEntries(), QStringList{"userDefaults.ini"});
}

// Another writer holds the lock, or left an empty lock file behind (a script killed while it wrote): the
// change takes effect in memory at once, the log says why it is not saved, and the next change after the
// lock has gone saves both.
TEST_F(IniFileUserDefaultsFile, AChangeWhileTheLockIsHeldStaysInMemoryUntilTheNextSave)
{
    const QString lockPath = path() + ".lock";
    struct Case {
        const char* what;
        std::function<std::function<void()>()> hold;
    };
    const QList<Case> cases{
        {"a writer holding the lock",
         [lockPath] {
             auto lock = std::make_shared<QLockFile>(lockPath);
             EXPECT_TRUE(lock->tryLock());
             return std::function<void()>([lock] { lock->unlock(); });
         }},
        {"an empty lock file left behind",
         [lockPath] {
             QFile empty(lockPath);
             EXPECT_TRUE(empty.open(QIODevice::WriteOnly));
             return std::function<void()>([lockPath] { QFile::remove(lockPath); });
         }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        writeFile("[General]\nLVAppLanguage=ja\n");
        IniFileUserDefaults defaults(path(), {.lockWait = std::chrono::milliseconds(100)});
        const std::function<void()> release = each.hold();
        {
            const lv::test::RecordedMessages warnings(QtWarningMsg);
            defaults.setValue("LVAppLanguage", QStringLiteral("en"));
            EXPECT_EQ(defaults.value("LVAppLanguage").toString(), "en");
            defaults.waitForSaves();
            EXPECT_EQ(fileBytes(), "[General]\nLVAppLanguage=ja\n");
            EXPECT_EQ(warnings.linesWith("userDefaults.ini.lock").size(), 1)
                << warnings.lines().join('\n').toStdString();
        }
        release();
        defaults.setValue("lorvan_pref_version", 100);
        defaults.waitForSaves();
        EXPECT_EQ(fileBytes(), "[General]\nLVAppLanguage=en\nlorvan_pref_version=100\n");
        EXPECT_EQ(folderEntries(), QStringList{"userDefaults.ini"});
        ASSERT_TRUE(QFile::remove(path()));
    }
}

// QLockFile reads a lock file it finds, to learn who holds it: a pipe there would hold the save, and the
// program's end, for ever, and a folder or a link is no lock anybody holds. Each is named in the log and
// left as it is, the change stays in memory, and once the user has taken it away the next change saves both.
TEST_F(IniFileUserDefaultsFaults, ALockPathThatIsNoFileIsNeverOpened)
{
    const QString lockPath = path() + ".lock";
    const auto kindAtLockPath = [&] {
        struct stat status {};
        return ::lstat(QFile::encodeName(lockPath).constData(), &status) == 0 ? status.st_mode & S_IFMT : 0;
    };
    const auto removeLink = [&] { ASSERT_TRUE(QFile::remove(lockPath)); };
    std::optional<lv::test::PipeWithoutWriter> pipe;
    struct Case {
        const char* what;
        std::function<void()> make;
        QString named;
        std::function<void()> takeAway;
    };
    const QList<Case> cases{
        {"a named pipe",
         [&] {
             pipe.emplace(lockPath);
             ASSERT_TRUE(pipe->made());
         },
         "is a named pipe",
         [&] {
             EXPECT_FALSE(pipe->hadToStepIn()) << "the save waited in the pipe's open";
             pipe.reset();
             ASSERT_TRUE(QFile::remove(lockPath));
         }},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(lockPath + "/inside")); }, "is a folder",
         [&] { ASSERT_TRUE(QDir(lockPath).removeRecursively()); }},
        {"a link that names nothing", [&] { ASSERT_TRUE(QFile::link(path() + ".gone", lockPath)); }, "is a link",
         removeLink},
        {"a link to a file", [&] { ASSERT_TRUE(QFile::link(path(), lockPath)); }, "is a link", removeLink},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        writeFile("[General]\nLVAppLanguage=ja\n");
        each.make();
        const mode_t made = kindAtLockPath();
        IniFileUserDefaults defaults(path());
        {
            const lv::test::RecordedMessages warnings(QtWarningMsg);
            defaults.setValue("LVAppLanguage", QStringLiteral("en"));
            defaults.waitForSaves();
            EXPECT_EQ(warnings.linesWith(lockPath + " " + each.named).size(), 1)
                << warnings.lines().join('\n').toStdString();
        }
        EXPECT_EQ(defaults.value("LVAppLanguage").toString(), "en");
        EXPECT_EQ(fileBytes(), "[General]\nLVAppLanguage=ja\n");
        EXPECT_EQ(kindAtLockPath(), made);

        each.takeAway();
        defaults.setValue("lorvan_pref_version", 100);
        defaults.waitForSaves();
        EXPECT_EQ(fileBytes(), "[General]\nLVAppLanguage=en\nlorvan_pref_version=100\n");
    }
}

// The lock is waited for by the store's own thread: the caller, the main thread that also carries the
// pen, goes on at once. Were the wait the caller's, this test would hold its own lock against itself for
// the whole wait and find the change unsaved.
TEST_F(IniFileUserDefaultsFile, NoCallerWaitsForTheLock)
{
    IniFileUserDefaults defaults(path(), {.lockWait = std::chrono::minutes(1)});
    QLockFile held(path() + ".lock");
    ASSERT_TRUE(held.tryLock());
    defaults.setValue("LVAppLanguage", QStringLiteral("en"));
    held.unlock();
    defaults.waitForSaves();
    EXPECT_EQ(fileBytes(), "[General]\nLVAppLanguage=en\n");
}

// Sets the language to "en" and holds its save where it has read the file and is about to put the new
// one in its place; false when the save never got there.
bool languageSaveHeldAtItsRename(UserDefaults& defaults, lv::test::HeldDisk& disk)
{
    disk.holdNext(lv::test::HeldDisk::Call::Rename);
    defaults.setValue("LVAppLanguage", QStringLiteral("en"));
    return disk.waitUntilHeld(lv::test::HeldDisk::Call::Rename);
}

// A change made again while its save is under way (the save has read the file and is about to replace
// it) is saved by the next pass, whatever the change: another value, a removal, the value from before.
TEST_F(IniFileUserDefaultsFile, AChangeMadeAgainWhileItsSaveRunsIsSavedByTheNextPass)
{
    struct Case {
        const char* what;
        std::function<void(UserDefaults&)> changeAgain;
        QByteArray saved;
    };
    const QList<Case> cases{
        {"set again", [](UserDefaults& defaults) { defaults.setValue("LVAppLanguage", QStringLiteral("de")); },
         "[General]\nLVAppLanguage=de\n"},
        {"removed", [](UserDefaults& defaults) { defaults.remove("LVAppLanguage"); }, ""},
        {"set back", [](UserDefaults& defaults) { defaults.setValue("LVAppLanguage", QStringLiteral("ja")); },
         "[General]\nLVAppLanguage=ja\n"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        writeFile("[General]\nLVAppLanguage=ja\n");
        const auto disk = std::make_shared<lv::test::HeldDisk>();
        IniFileUserDefaults defaults(path(), {.disk = disk});
        ASSERT_TRUE(languageSaveHeldAtItsRename(defaults, *disk));
        each.changeAgain(defaults);
        disk->letGo(lv::test::HeldDisk::Call::Rename);
        defaults.waitForSaves();
        EXPECT_EQ(fileBytes(), each.saved);
        EXPECT_EQ(IniFileUserDefaults(path()).value("LVAppLanguage").toString(),
                  defaults.value("LVAppLanguage").toString());
    }
}

// The firmware server is read afresh while the language is saved: a read that found the file before the
// save's rename and is taken after the save ended leaves the language saved, in memory as on the disk.
TEST_F(IniFileUserDefaultsFile, AReadThatBeganBeforeASaveEndedNeverUndoesIt)
{
    writeFile("[General]\nLVAppLanguage=ja\nLVFirmwareServer=https://fw.example.com/\n");
    const auto disk = std::make_shared<lv::test::HeldDisk>();
    IniFileUserDefaults defaults(path(), {.disk = disk});
    ASSERT_TRUE(languageSaveHeldAtItsRename(defaults, *disk));

    // The read has the file from before the rename and waits for its scratch copy.
    disk->holdNext(lv::test::HeldDisk::Call::Create);
    QString server;
    std::thread updater([&] { server = defaults.freshValue("LVFirmwareServer").toString(); });
    EXPECT_TRUE(disk->waitUntilHeld(lv::test::HeldDisk::Call::Create));
    disk->letGo(lv::test::HeldDisk::Call::Rename);
    defaults.waitForSaves();
    disk->letGo(lv::test::HeldDisk::Call::Create);
    updater.join();

    EXPECT_EQ(server, "https://fw.example.com/");
    EXPECT_EQ(defaults.value("LVAppLanguage").toString(), "en");
    EXPECT_EQ(defaults.freshValue("LVAppLanguage").toString(), "en");
    EXPECT_EQ(fileBytes(), "[General]\nLVAppLanguage=en\nLVFirmwareServer=https://fw.example.com/\n");
}

// After a save that failed for want of room, what the user sets by hand is still what is read, and the
// log says the disk is full. The disk that holds the file is full, the temporary folder is not: the file
// aside is what the disk refuses to keep (a full disk may answer so only at the fsync).
TEST_F(IniFileUserDefaultsFaults, AFailedSaveNamesAFullDiskAndHidesNoValueSetByHand)
{
    writeFile("[General]\nLVAppLanguage=ja\n");
    IniFileUserDefaults defaults(
        path(), {.disk = std::make_shared<lv::platform::FaultyDisk>(lv::platform::FaultyDisk::Step::Sync)});
    {
        const lv::test::RecordedMessages warnings(QtWarningMsg);
        defaults.setValue("LVAppLanguage", QStringLiteral("en"));
        defaults.waitForSaves();
        EXPECT_EQ(warnings.linesWith("the disk is full").size(), 1) << warnings.lines().join('\n').toStdString();
    }
    EXPECT_EQ(fileBytes(), "[General]\nLVAppLanguage=ja\n");
    EXPECT_EQ(folderEntries(), QStringList{"userDefaults.ini"});

    replaceFile("[General]\nLVAppLanguage=ja\nLVFirmwareServer=https://fw.example.com/beta/\n");
    EXPECT_EQ(defaults.freshValue("LVFirmwareServer").toString(), "https://fw.example.com/beta/");
    EXPECT_EQ(defaults.value("LVAppLanguage").toString(), "en") << "the unsaved change stays in memory";
}

// Two copies of the program save different keys into one file at the same time, round after round:
// every save reads the file under the lock and merges into what is there, so no key is lost.
TEST_F(IniFileUserDefaultsFile, TwoProcessesSavingAtOnceLoseNoKey)
{
    constexpr int kRounds = 300;
    const QString writer = QCoreApplication::applicationDirPath() + "/lorvan-user-defaults-writer";
    ASSERT_TRUE(QFileInfo(writer).isExecutable()) << qPrintable(writer);
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const char* prefix : {"first", "second"}) {
        auto& process = processes.emplace_back(std::make_unique<QProcess>());
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(writer, {path(), QString::fromLatin1(prefix), QString::number(kRounds)});
        ASSERT_TRUE(process->waitForStarted());
    }
    for (const auto& process : processes) {
        // Far beyond what the rounds take; only a hang reaches it.
        ASSERT_TRUE(process->waitForFinished(600000));
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 0);
    }
    const QSettings saved(path(), QSettings::IniFormat);
    ASSERT_EQ(saved.status(), QSettings::NoError);
    QStringList lost;
    for (const char* prefix : {"first", "second"}) {
        for (int round = 0; round < kRounds; ++round) {
            const QString key = QString::fromLatin1(prefix) + QString::number(round);
            if (saved.value(key).toInt() != round || !saved.contains(key))
                lost << key;
        }
    }
    EXPECT_TRUE(lost.isEmpty()) << lost.size() << " keys lost, among them " << lost.mid(0, 10).join(' ').toStdString();
    EXPECT_EQ(saved.allKeys().size(), 2 * kRounds);
    EXPECT_EQ(folderEntries(), QStringList{"userDefaults.ini"});
}

} // namespace
