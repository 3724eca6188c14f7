#include "linux/IniFileUserDefaults.h"
#include "platform/KeptAside.h"
#include "platform/fake/FaultyDisk.h"
#include "platform/fake/MemoryUserDefaults.h"
#include "platform/fake/TemporarySettingsPaths.h"
#include "support/NoFreeDescriptors.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>

#include <clocale>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include <sys/stat.h>

using lv::platform::MemoryUserDefaults;
using lv::platform::FaultyDisk;
using lv::platform::IniFileUserDefaults;
using lv::platform::KeptAside;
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

    // The same defaults as a later run of the program sees them.
    UserDefaults& reopened()
    {
        if (GetParam().persists)
            defaults = GetParam().open(file);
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

TEST(IniFileUserDefaults, EachWriteReachesTheFileAtOnce)
{
    lv::platform::TemporarySettingsPaths paths;
    IniFileUserDefaults defaults(paths.userDefaultsFile());

    defaults.setValue("LVAppLanguage", QStringLiteral("zh-Hant"));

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

class IniFileUserDefaultsFaults : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(QFileInfo(path()).absolutePath())); }
    QString path() const { return paths.userDefaultsFile(); }
    void writeFile(const QByteArray& bytes) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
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

    lv::platform::TemporarySettingsPaths paths;
};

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

TEST_F(IniFileUserDefaultsFaults, EachDamagedFileIsKeptAsideAndTheNewestFiveStay)
{
    const QList<QByteArray> damaged{QByteArray("\x00\xff[[[=\n", 7),
                                    "[General\nLVAppLanguage=en\n",
                                    "LVAppLanguage\n",
                                    "\xc3\x28=1\n",
                                    "=no key\n",
                                    "a=1\nstray line\n",
                                    QByteArray(1024 * 1024 + 1, 'x')};
    for (const QByteArray& bytes : damaged) {
        writeFile(bytes);
        IniFileUserDefaults defaults(path());
        EXPECT_FALSE(defaults.value("LVAppLanguage").isValid());
        defaults.setValue("LVAppLanguage", QStringLiteral("en"));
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

// On a full disk neither a first start nor a change leaves a torn or empty file.
TEST_F(IniFileUserDefaultsFaults, AFailedWriteLeavesWhatWasThere)
{
    for (const FaultyDisk::Step step : {FaultyDisk::Step::Create, FaultyDisk::Step::Write, FaultyDisk::Step::ShortWrite,
                                        FaultyDisk::Step::Flush, FaultyDisk::Step::Sync, FaultyDisk::Step::Rename}) {
        QFile::remove(path());
        const auto full = std::make_shared<FaultyDisk>(step);
        IniFileUserDefaults first(path(), full);
        first.setValue("lorvan_pref_version", 100);
        EXPECT_EQ(folderEntries(), QStringList{}) << "no file at all, not an empty one";

        writeFile("[General]\nLVAppLanguage=ja\n");
        IniFileUserDefaults later(path(), full);
        later.setValue("LVAppLanguage", QStringLiteral("en"));
        EXPECT_EQ(later.value("LVAppLanguage").toString(), "en");
        EXPECT_EQ(fileBytes(), "[General]\nLVAppLanguage=ja\n");
        EXPECT_EQ(folderEntries(), QStringList{"userDefaults.ini"});
    }
}

} // namespace
