/*
 * Tests the About page MCommonAboutVC on the maintenance tab fixture. open builds the page with
 * app version 1.2.3, build 45, and an updater callback that records the window it is asked to open
 * over. The helpers read the link bar's item titles and buttons. Tests use them to check which
 * links show, which carry a QR code image, and what a click opens through the fake workspace.
 */
#include "MaintenanceTabFixture.h"

#include "support/Models.h"

#include "common/widgets/GHightlightedPopoverButton.h"
#include "common/widgets/MURLBarView.h"
#include "pages/maintenance/tabs/MCommonAboutVC.h"
#include "shell/ThemeSource.h"

namespace lv::test {
namespace {

struct AboutPageTest : MaintenanceTabFixture<MCommonAboutVC> {
    MCommonAboutVC& open()
    {
        return load(std::make_unique<MCommonAboutVC>(
            *devices, themes, languages, platform.workspace(),
            MCommonAboutVC::AppVersion{.shortVersion = QStringLiteral("1.2.3"), .build = QStringLiteral("45")},
            [this](QWidget& window) { updaterOpenedOver.push_back(&window); }));
    }
    QStringList linkTitles() const
    {
        QStringList titles;
        for (const MURLBarItemModel& item : child<MURLBarView>("urlBarView").items())
            titles << item.title;
        return titles;
    }
    GHightlightedPopoverButton& link(int index) const
    {
        return *child<MURLBarView>("urlBarView").buttons().at(std::size_t(index));
    }
    void clickLink(int index)
    {
        // didClick stands for the user's click, and settle lets the page finish what the click
        // queued.
        link(index).didClick();
        settle();
    }

    std::vector<QWidget*> updaterOpenedOver;
};

TEST_F(AboutPageTest, SimplifiedChineseShowsTheFiveLinksWithTheirQrCodes)
{
    plugAndFollow(kVpIdKT202);
    open();
    // In Simplified Chinese the bar shows five links, in this order.
    EXPECT_EQ(linkTitles(), (QStringList{"进入官网", "微信公众号", "官方客服", "小红书", "哔哩哔哩"}));
    EXPECT_TRUE(link(0).popoverImage().isNull()) << "the web site has no QR code";
    for (int index = 1; index < 5; ++index)
        EXPECT_FALSE(link(index).popoverImage().isNull()) << index;
    // Four separators, one between each pair of the five links.
    EXPECT_EQ(child<MURLBarView>("urlBarView").separators().size(), 4U);
}

TEST_F(AboutPageTest, AnyOtherLanguageShowsTheWebSiteAloneInThatLanguage)
{
    useLanguage("en");
    plugAndFollow(kVpIdKT202);
    open();
    EXPECT_EQ(linkTitles(), QStringList{"Visit the website"});
    EXPECT_EQ(button("checkBtn").text(), "Check for updates");
}

TEST_F(AboutPageTest, ALinkOpensItsWebAddressAndAQrCodeOnlyLinkOpensNothing)
{
    plugAndFollow(kVpIdKT202);
    open();
    // Links 1 and 2 only show a QR code, so nothing opens for them. Links 0 and 4 then each open
    // one web address, recorded in click order.
    clickLink(1);
    clickLink(2);
    EXPECT_TRUE(platform.workspace().opened().isEmpty());
    clickLink(0);
    clickLink(4);
    EXPECT_EQ(platform.workspace().opened(),
              (QList<QUrl>{QUrl("https://www.lorvan.com/"), QUrl("https://search.bilibili.com/all?keyword=Lorvan")}));
}

TEST_F(AboutPageTest, TheVersionsOfTheApplicationAndTheTablet)
{
    plugAndFollow(kVpIdKT202);
    open();
    // The label joins the short version and the build as shortVersion(build).
    EXPECT_EQ(text("versionLab"), "1.2.3(45)");
    EXPECT_EQ(text("firmwareLab"), "1.05");
    EXPECT_EQ(text("deviceLab"), "2.00");
}

TEST_F(AboutPageTest, ATabletThatHasNotToldItsVersionsShowsDashes)
{
    // The empty profile change plugs an ordinary tablet. Replugging it silent leaves a current
    // device that never answers with its versions.
    SimulatedTablet& silent = plugWith(kVpIdKT202, [](SimulatedTabletProfile&) {});
    silent.unplug();
    settle();
    silent.setSilent(true);
    silent.plugIn();
    settle();
    ASSERT_TRUE(devices->curDevice());
    open();
    EXPECT_EQ(text("firmwareLab"), "-");
    EXPECT_EQ(text("deviceLab"), "-");

    silent.unplug();
    settle();
    open();
    EXPECT_EQ(text("firmwareLab"), "-") << "no tablet at all";
    EXPECT_EQ(text("deviceLab"), "-");
    EXPECT_EQ(text("versionLab"), "1.2.3(45)");
}

TEST_F(AboutPageTest, CheckingForUpdatesOpensTheUpdaterOverThePagesWindow)
{
    plugAndFollow(kVpIdKT202);
    open();
    click("checkBtn");
    ASSERT_EQ(updaterOpenedOver.size(), 1U);
    // The updater is asked to open over the page's own top-level window.
    EXPECT_EQ(updaterOpenedOver[0], page->window());
    EXPECT_EQ(button("checkBtn").text(), "检查更新");
}

TEST_F(AboutPageTest, TheCheckButtonsTitleReadsInEveryStateAndSkin)
{
    expectButtonTitlesReadInEveryState([this] { open(); }, {"checkBtn"});
}

TEST_F(AboutPageTest, TheTextsAndLinksTakeTheSkinsColours)
{
    // Both the stored skin index and the theme source are set, so the page built afterwards reads
    // skin 1.
    global.skinIndex = 1;
    themes.switchThemeWithType(1);
    plugAndFollow(kVpIdKT202);
    open();
    EXPECT_EQ(page->backgroundColor().name(), "#ffffff");
    for (const char* label : {"versionLab", "firmwareTitleLab", "copyrightLab", "tipLab"})
        EXPECT_EQ(child<LVLanguageTextField>(label).palette().color(QPalette::WindowText).name(), "#1f2937") << label;
    for (const MURLBarItemModel& item : child<MURLBarView>("urlBarView").items())
        EXPECT_EQ(item.titleColor.name(), "#1f2937") << item.title.toStdString();
}

TEST_F(AboutPageTest, EveryTextHasItsTranslation)
{
    plugAndFollow(kVpIdKT202);
    open();
    expectTranslated(QStringList{"进入官网", "进入官网URL"});
}

} // namespace
} // namespace lv::test
