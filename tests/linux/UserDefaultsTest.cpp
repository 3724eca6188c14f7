#include "linux/QSettingsUserDefaults.h"
#include "platform/fake/MemoryUserDefaults.h"
#include "platform/fake/TemporarySettingsPaths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <clocale>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

using lv::platform::MemoryUserDefaults;
using lv::platform::QSettingsUserDefaults;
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
                              [](const QString& file) { return std::make_unique<QSettingsUserDefaults>(file); }, true}),
    [](const ::testing::TestParamInfo<Backend>& info) { return info.param.name; });

TEST(QSettingsUserDefaults, EachWriteReachesTheFileAtOnce)
{
    lv::platform::TemporarySettingsPaths paths;
    QSettingsUserDefaults defaults(paths.userDefaultsFile());

    defaults.setValue("LVAppLanguage", QStringLiteral("zh-Hant"));

    QFile file(paths.userDefaultsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("LVAppLanguage=zh-Hant\n")) << text.constData();
}

TEST(QSettingsUserDefaults, UnreadableFileGivesEmptyDefaults)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/userDefaults.ini";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\x00\xff[[[=\n", 7));
    file.close();

    QSettingsUserDefaults defaults(path);
    EXPECT_FALSE(defaults.value("LVAppLanguage").isValid());
    defaults.setValue("LVAppLanguage", QStringLiteral("en"));
    EXPECT_EQ(QSettingsUserDefaults(path).value("LVAppLanguage").toString(), "en");
}

} // namespace
