/*
 * Switches the interface language on every tab of a connected tablet and scans what the user can
 * read. shownTexts collects every visible text along with the widget it came from.
 * englishOnlyPieces turns the English strings table into whole-word patterns found nowhere in the
 * Chinese table. The parameterized LanguageRoad fixture runs per model, with helpers that open
 * tabs by clicking their rows and pick a language through the settings pull-down. Two further
 * tests check that Qt's own button texts follow the chosen language through ToolkitLanguage.
 */
#include "support/Models.h"
#include "support/TabPagesRoad.h"

#include "app/ToolkitLanguage.h"
#include "common/core/LVLanguageHandler.h"
#include "common/core/LVLocalizedString.h"
#include "common/core/LVNibRegistry.h"
#include "common/core/StringsTable.h"
#include "common/widgets/LVPopUpButton.h"
#include "linux/QtToolkitTranslations.h"
#include "platform/fake/FakeDisplays.h"
#include "platform/fake/FakePlatform.h"
#include "shell/MContentTabDataSection.h"
#include "shell/MContentTabItemView.h"
#include "shell/MContentTabVC.h"
#include "shell/MContentVC.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The user switches the interface language on the settings tab of a connected tablet and then looks at every tab:
// nothing of the language left behind may remain, neither in the texts the controls hold as keys nor in those the
// pages compose themselves (device labels, the stability result, pull-down titles), nor in Qt's own buttons.

namespace lv::test {
namespace {

// Texts that are Chinese in both languages: the language's own name, and the names of the links offered in
// Chinese only.
const QStringList kChineseInBothLanguages = {QStringLiteral("简体中文"), QStringLiteral("微信公众号"),
                                             QStringLiteral("官方客服"), QStringLiteral("小红书"),
                                             QStringLiteral("哔哩哔哩")};

// Where the text was found, as objectName/className, paired with the text itself so a failure
// names its widget.
struct ShownText {
    QString where;
    QString text;
};

// Every text a user can read now: the titles of the visible windows, and the visible labels, buttons, line edits,
// pull-down entries and list entries in them.
std::vector<ShownText> shownTexts()
{
    std::vector<ShownText> texts;
    // Empty texts are dropped, so widgets without text never reach the checks.
    const auto add = [&texts](const QWidget& widget, const QString& text) {
        if (!text.isEmpty())
            texts.push_back({widget.objectName() + '/' + QString::fromLatin1(widget.metaObject()->className()), text});
    };
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Hidden windows and hidden widgets are skipped, because only what is on screen counts.
        if (!window->isVisible())
            continue;
        add(*window, window->windowTitle());
        for (const QWidget* widget : window->findChildren<QWidget*>()) {
            if (!widget->isVisible())
                continue;
            // Each widget is read through its most specific kind. A combo box contributes every
            // entry, not only the current one, and an item view contributes column 0 of every row.
            if (const auto* label = qobject_cast<const QLabel*>(widget))
                add(*label, label->text());
            else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
                add(*button, button->text());
            else if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
                add(*edit, edit->text());
            else if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
                for (int i = 0; i < combo->count(); ++i)
                    add(*combo, combo->itemText(i));
            } else if (const auto* view = qobject_cast<const QAbstractItemView*>(widget); view && view->model()) {
                for (int row = 0; row < view->model()->rowCount(); ++row)
                    add(*view, view->model()->index(row, 0).data().toString());
            }
        }
    }
    return texts;
}

// The pieces of the English table's texts that the Chinese table does not have, as whole words (a format's
// pieces between its placeholders, each of two letters or more).
std::vector<QRegularExpression> englishOnlyPieces()
{
    const std::optional<StringsTable> english = Bundle::main().strings(QStringLiteral("en"));
    const std::optional<StringsTable> chinese = Bundle::main().strings(QStringLiteral("zh-Hans"));
    // A missing table fails the test here, and the empty result also makes the first test's
    // emptiness assertion stop it.
    EXPECT_TRUE(english && chinese);
    if (!english || !chinese)
        return {};
    QStringList chineseTexts;
    for (const QString& key : chinese->keys())
        chineseTexts.append(chinese->value(key));
    // Matches format placeholders such as %@, %1$d, %% and %2, so the text between them splits
    // into literal pieces.
    const QRegularExpression placeholder(QStringLiteral("%(\\d+\\$)?[@dsf%]|%\\d"));
    // Greedy from the first letter to the last, so "Connected: " gives "Connected"; a piece with a
    // single letter gives no match.
    const QRegularExpression letters(QStringLiteral("[A-Za-z].*[A-Za-z]"));
    std::vector<QRegularExpression> pieces;
    for (const QString& key : english->keys()) {
        const QString text = english->value(key);
        // An English text that also appears verbatim among the Chinese values shows up in both
        // languages, so it is not a sign of English.
        if (chineseTexts.contains(text))
            continue;
        for (const QString& piece : text.split(placeholder, Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch word = letters.match(piece);
            if (word.hasMatch())
                pieces.emplace_back(
                    QStringLiteral("(?<![A-Za-z])%1(?![A-Za-z])").arg(QRegularExpression::escape(word.captured())));
        }
    }
    return pieces;
}

class LanguageRoad : public ::testing::TestWithParam<QString>, public TabPagesRoad {
protected:
    void SetUp() override
    {
        platform.displays().setDisplays(
            {platform::FakeDisplays::display(1, QStringLiteral("eDP-1"), {0, 0, 1600, 1000}, true)});
        // GetParam() is the model name, so each instantiation connects a different tablet.
        ASSERT_NO_FATAL_FAILURE(connect(GetParam()));
        registerPages();
        // Each later switch starts from Chinese.
        ASSERT_EQ(languages.handler.getUserLanguage(), QStringLiteral("zh-Hans")) << "a first start is in Chinese";
        content = std::make_unique<MContentVC>(*manager, *store, themes);
        content->resize(1100, 760);
        content->show();
        content->viewDidLoad();
        settle();
    }
    void TearDown() override
    {
        content.reset();
        settle();
    }

    void settle()
    {
        platform.scheduler().runUntilIdle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // processEvents also delivers the queued events, so text changes caused by a language
        // switch are on screen before anything is read.
        QCoreApplication::processEvents();
    }
    // The tabs of the list, in list order.
    std::vector<MContentVC::IndexPath> tabs() const
    {
        // Lists every (section, row) pair of the tab list's data source, section by section.
        std::vector<MContentVC::IndexPath> paths;
        const auto& sections = content->dataSource().sections;
        for (int s = 0; s < int(sections.size()); ++s) {
            for (int r = 0; r < int(sections[std::size_t(s)]->rows.size()); ++r)
                paths.emplace_back(s, r);
        }
        return paths;
    }
    // The user clicks the tab's row in the list.
    void openTab(MContentVC::IndexPath path)
    {
        // Each row's item view has the object name MContentTabItemView-section-row, and a real
        // mouse click on it selects the tab the way a user would.
        auto* item = content->findChild<MContentTabItemView*>(
            QStringLiteral("MContentTabItemView-%1-%2").arg(path.first).arg(path.second));
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(item, Qt::LeftButton);
        settle();
        // Checking the selection after the click makes sure the texts read next belong to this
        // tab.
        ASSERT_EQ(content->selectIndexPath(), path);
    }
    void openTabOfType(ContentTabType type)
    {
        for (const MContentVC::IndexPath& path : tabs()) {
            // Opens the first tab whose row has the given type and fails the test if none has it.
            if (content->dataSource().rowAt(path.first, path.second)->mType == type)
                return openTab(path);
        }
        FAIL() << "no tab of type " << int(type);
    }
    void openSettingsTab() { openTabOfType(ContentTabType::CommonSetting); }
    void openAboutTab() { openTabOfType(ContentTabType::CommonAbout); }
    // The user picks the language by its name in the settings tab's language pull-down.
    void chooseLanguage(const QString& title)
    {
        ASSERT_NO_FATAL_FAILURE(openSettingsTab());
        auto* pop = content->findChild<LVPopUpButton*>(QStringLiteral("languagePop"));
        ASSERT_NE(pop, nullptr);
        // findText looks the language up by its shown name, and the assertion prints that name if
        // it is missing.
        const int index = pop->findText(title);
        ASSERT_GE(index, 0) << qPrintable(title);
        pop->setCurrentIndex(index);
        // setCurrentIndex only moves the shown entry, so the helper also emits activated itself,
        // as a user's pick would.
        emit pop->activated(index);
        settle();
    }
    // Opens every tab in list order and checks every text shown while it is open.
    template <class Check>
    void onEveryTab(const char* language, Check check)
    {
        for (const MContentVC::IndexPath& path : tabs()) {
            ASSERT_NO_FATAL_FAILURE(openTab(path));
            for (const ShownText& shown : shownTexts())
                check(shown, QStringLiteral("%1, tab %2-%3, %4")
                                 .arg(GetParam())
                                 .arg(path.first)
                                 .arg(path.second)
                                 .arg(QString::fromLatin1(language)));
        }
    }
    static void expectNoChinese(const ShownText& shown, const QString& where)
    {
        static const QRegularExpression han(QStringLiteral("\\p{Han}"));
        // Only a text equal to one of those names is exempt. A longer text that merely contains
        // one is still checked.
        if (kChineseInBothLanguages.contains(shown.text))
            return;
        EXPECT_FALSE(han.match(shown.text).hasMatch())
            << qPrintable(where) << ": " << qPrintable(shown.where) << " shows \"" << qPrintable(shown.text) << '"';
    }
    void expectNoEnglish(const ShownText& shown, const QString& where) const
    {
        for (const QRegularExpression& piece : m_englishOnly) {
            // Every English-only piece is tried, so one text can fail several times, once for each
            // English word it holds.
            EXPECT_FALSE(piece.match(shown.text).hasMatch())
                << qPrintable(where) << ": " << qPrintable(shown.where) << " shows \"" << qPrintable(shown.text)
                << "\", English \"" << qPrintable(piece.pattern()) << '"';
        }
    }
    void checkSettingsTabThenEveryTab(const char* language, bool english)
    {
        const auto check = [this, english](const ShownText& shown, const QString& where) {
            if (english)
                expectNoChinese(shown, where);
            else
                expectNoEnglish(shown, where);
        };
        // The settings tab is checked before any other tab is opened, which catches stale texts on
        // the page that made the switch.
        for (const ShownText& shown : shownTexts())
            check(shown, QStringLiteral("%1, settings tab just after the switch to %2")
                             .arg(GetParam(), QString::fromLatin1(language)));
        onEveryTab(language, check);
    }

    std::unique_ptr<MContentVC> content;
    // Built once for each fixture instance, from the bundle's tables.
    const std::vector<QRegularExpression> m_englishOnly = englishOnlyPieces();
};

TEST_P(LanguageRoad, ASwitchOnTheSettingsTabLeavesNoTextOfTheOtherLanguageOnAnyTab)
{
    // With no patterns, every English check would pass trivially.
    ASSERT_FALSE(m_englishOnly.empty());
    onEveryTab("Chinese from the start",
               [this](const ShownText& shown, const QString& where) { expectNoEnglish(shown, where); });

    // The test switches to English and then back to Chinese, checking every tab after each switch.
    ASSERT_NO_FATAL_FAILURE(chooseLanguage(QStringLiteral("English")));
    ASSERT_EQ(languages.handler.getUserLanguage(), QStringLiteral("en"));
    checkSettingsTabThenEveryTab("English", true);

    ASSERT_NO_FATAL_FAILURE(chooseLanguage(QStringLiteral("简体中文")));
    ASSERT_EQ(languages.handler.getUserLanguage(), QStringLiteral("zh-Hans"));
    checkSettingsTabThenEveryTab("Chinese", false);
}

// The user writes the other language into the user defaults file by hand while the application runs, the program
// reads that file again for another value (as the firmware updater does for its server), and the user opens the
// updater over the window and moves the pen under its readout: the window, the updater's labels, buttons and list
// description all stay in the language the application is in. Both ways round.
TEST_P(LanguageRoad, AHandEditOfTheLanguageLeavesTheWindowAndTheUpdaterInTheApplicationsLanguage)
{
    ASSERT_TRUE(manager->curDevice());
    // The update list maps the device's display name to its entries, each with a title and a
    // description in each language.
    const QJsonObject entry{
        {"title", "V2.05"}, {"info", QStringLiteral("修复笔尖抖动")}, {"info_en", "Fixes a jittering pen tip"}};
    const QJsonObject list{{manager->curDevice()->displayName, QJsonArray{entry}}};
    // The fake HTTP client answers the updater's list request with status 200 and this JSON.
    platform.http().setAnswer(QUrl(QStringLiteral("https://update.lorvan.com/tablet/update.txt")),
                              {200, QJsonDocument(list).toJson()});
    // Each case picks one language on the settings tab, writes the other into the defaults by
    // hand, and expects the description in the picked language, shown as the title, a newline and
    // the info.
    const struct {
        const char* chosen;
        const char* written;
        bool english;
        const char* description;
    } cases[] = {
        {"English", "zh-Hans", true, "V2.05\nFixes a jittering pen tip"},
        {"简体中文", "en", false, "V2.05\n修复笔尖抖动"},
    };
    for (const auto& c : cases) {
        const QString language = QString::fromUtf8(c.chosen);
        SCOPED_TRACE(language.toStdString());
        ASSERT_NO_FATAL_FAILURE(chooseLanguage(language));
        platform.userDefaults().setByHand(LVAppLanguageKey, QString::fromLatin1(c.written));
        platform.userDefaults().freshValue(QStringLiteral("LVFirmwareServer"));
        // The defaults really report the hand-written language, so the stored value and the
        // language in use now differ.
        ASSERT_EQ(platform.userDefaults().value(LVAppLanguageKey).toString(), QString::fromLatin1(c.written));
        ASSERT_NO_FATAL_FAILURE(openAboutTab());
        auto* check = content->findChild<QAbstractButton*>(QStringLiteral("checkBtn"));
        ASSERT_NE(check, nullptr);
        check->click();
        settle();
        QWidget* updater = nullptr;
        // The updater is found among the visible top-level windows by its object name.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window->objectName() == QStringLiteral("MCommonFirmwareUpgradeWC"))
                updater = window;
        }
        ASSERT_NE(updater, nullptr);
        // The pen moves to 500, 400 so that a report arrives while the updater is open.
        pen.hover(500, 400);
        settle();

        auto* description = updater->findChild<QLabel*>(QStringLiteral("fimwareDetailInfo"));
        ASSERT_NE(description, nullptr);
        EXPECT_EQ(description->text().toStdString(), c.description);
        for (const ShownText& shown : shownTexts()) {
            const QString where = QStringLiteral("%1, in %2 with %3 written by hand")
                                      .arg(GetParam(), language, QString::fromLatin1(c.written));
            if (c.english)
                expectNoChinese(shown, where);
            else
                expectNoEnglish(shown, where);
        }
        // Closing the updater and settling leaves no updater window for the next case.
        updater->close();
        settle();
    }
}

// Each model's test name is the model string itself.
INSTANTIATE_TEST_SUITE_P(Models, LanguageRoad, ::testing::Values(kModelKT202, kModelKT220, kModelTD156),
                         [](const ::testing::TestParamInfo<QString>& info) { return info.param.toStdString(); });

// Qt's own buttons follow the language the user picks, as the application wires them.
class ToolkitLanguageRoad : public ::testing::Test, public TabPagesRoad {};

TEST_F(ToolkitLanguageRoad, QtsStandardButtonsSpeakTheLanguageChosenOnTheSettingsTab)
{
    platform.displays().setDisplays(
        {platform::FakeDisplays::display(1, QStringLiteral("eDP-1"), {0, 0, 1600, 1000}, true)});
    ASSERT_NO_FATAL_FAILURE(connect(kModelKT202));
    registerPages();
    // These are the real Qt translations, not the fake platform's.
    platform::QtToolkitTranslations translations;
    const ToolkitLanguage toolkitLanguage(translations, languages.handler);
    // Each call builds a fresh button box, so the text reflects the translation installed at that
    // moment.
    const auto okText = [] {
        const QDialogButtonBox box(QDialogButtonBox::Ok);
        return box.button(QDialogButtonBox::Ok)->text();
    };
    // The Chinese expectations hold only where Qt's Chinese translation file is installed. The
    // English "OK" is checked either way.
    const bool installed =
        QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_zh_CN.qm"));
    if (installed) {
        EXPECT_EQ(okText(), QStringLiteral("确定")) << "the stored language at start";
    }

    // The settings page is loaded on its own from its form, outside the content view, so only the
    // ToolkitLanguage wiring can carry the switch to Qt.
    auto page = LVNibRegistry::loadFormNibWithName<MContentTabVC>(QStringLiteral("MCommonSettingVC"));
    ASSERT_TRUE(page);
    page->viewDidLoad();
    auto* pop = page->findChild<LVPopUpButton*>(QStringLiteral("languagePop"));
    ASSERT_NE(pop, nullptr);
    // Emitting activated with the index of the entry named English stands in for the user's pick.
    emit pop->activated(pop->findText(QStringLiteral("English")));
    EXPECT_EQ(okText(), QStringLiteral("OK"));
    emit pop->activated(pop->findText(QStringLiteral("简体中文")));
    if (!installed)
        GTEST_SKIP() << "Qt's Chinese translation (qt6-translations-l10n) is not installed";
    EXPECT_EQ(okText(), QStringLiteral("确定"));
}

// The wiring follows every switch, however it is made, and starts from the stored language.
TEST(ToolkitLanguage, TellsTheToolkitTheStoredLanguageAndEachNewOne)
{
    platform::FakePlatform platform;
    platform.userDefaults().setValue(LVAppLanguageKey, QStringLiteral("en"));
    LVLanguageHandler handler(platform.userDefaults(), platform.systemLanguages());
    handler.loadUserLanguageWithSupprotModels(LVLanguageModel::modelsFromBundle(Bundle::main()),
                                              LVLanguageType::SimplifiedChinese);
    // The ToolkitLanguage tells the fake translations the stored "en" on construction. Of the
    // three switches that follow, the repeated zh-Hans adds nothing, so the record is en, zh-Hans,
    // en.
    const ToolkitLanguage toolkitLanguage(platform.toolkitTranslations(), handler);
    handler.setUserLanguage(QStringLiteral("zh-Hans"));
    handler.setUserLanguage(QStringLiteral("zh-Hans"));
    handler.setUserLanguage(QStringLiteral("en"));
    EXPECT_EQ(platform.toolkitTranslations().languages(),
              (QStringList{QStringLiteral("en"), QStringLiteral("zh-Hans"), QStringLiteral("en")}));
}

} // namespace
} // namespace lv::test
