/*
 * Tests AppDelegate together with MWindowController over a fake single-instance session and a fake
 * tray icon. A test claims the session through the delegate where it needs to, then calls launch,
 * which builds the window controller and its root MViewController from the fixture's devices,
 * store and themes and finishes launching, autostarted or not. Quits are counted through the
 * delegate's callback and language setups through the root page's callback; the tests check window
 * visibility, tray menu titles and these counts.
 */
#include "ShellFixture.h"

#include "common/core/Bundle.h"
#include "common/core/LVLanguageHandler.h"
#include "platform/fake/FakeSingleInstance.h"
#include "platform/fake/FakeTrayIcon.h"
#include "shell/AppDelegate.h"
#include "shell/MWindowController.h"

namespace lv::test {
namespace {

using Claim = lv::platform::SingleInstance::Claim;

// The application as main() puts it together, over fakes of the session bus and the tray.
struct AppDelegateTest : ShellFixture {
    // The controller is created before launching finishes; the caller owns the returned
    // controller.
    std::unique_ptr<MWindowController> launch(bool autostart)
    {
        auto controller = std::make_unique<MWindowController>(
            delegate,
            std::make_unique<MViewController>(*devices, *store, themes, services(), [this] { ++languageSetups; }));
        delegate.applicationDidFinishLaunching(autostart);
        return controller;
    }

    lv::platform::FakeSingleInstance instance;
    lv::platform::FakeTrayIcon tray;
    int quits = 0;
    // Declared after instance and tray, so it is constructed after both; its quit callback only
    // counts.
    AppDelegate delegate{instance, tray, [this] { ++quits; }};
};

TEST_F(AppDelegateTest, ClosingTheWindowHidesItAndTheApplicationStays)
{
    // nullopt from claimSession means this copy goes on running.
    ASSERT_EQ(delegate.claimSession(), std::nullopt);
    const auto controller = launch(false);
    QWidget* const window = controller->window();
    ASSERT_EQ(delegate.mWindow, window);
    ASSERT_TRUE(window->isVisible());
    EXPECT_FALSE(delegate.applicationShouldTerminateAfterLastWindowClosed());

    // close returns false: the main window is hidden instead, and no quit follows.
    EXPECT_FALSE(window->close());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(quits, 0);
    // The root view controller stays a child of the hidden window.
    EXPECT_EQ(&controller->contentViewController(), window->findChild<MViewController*>());

    QWidget other;
    EXPECT_TRUE(controller->windowShouldClose(other)) << "only the main window refuses";
}

TEST_F(AppDelegateTest, ALaterLaunchShowsTheSameWindowAgain)
{
    ASSERT_EQ(delegate.claimSession(), std::nullopt);
    const auto controller = launch(false);
    QWidget* const window = controller->window();
    window->close();
    // A show request, as a later copy would send, brings back the same window.
    ASSERT_TRUE(instance.requestShow());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(controller->window(), window);
}

TEST_F(AppDelegateTest, AnAutostartKeepsTheWindowHiddenUntilAsked)
{
    ASSERT_EQ(delegate.claimSession(), std::nullopt);
    const auto controller = launch(true);
    EXPECT_FALSE(controller->window()->isVisible());
    EXPECT_EQ(languageSetups, 1) << "the root page loads hidden too";
    EXPECT_TRUE(controller->contentViewController().openHidSuc()) << "the tablet is driven at once";
    ASSERT_TRUE(instance.requestShow());
    EXPECT_TRUE(controller->window()->isVisible());
}

TEST_F(AppDelegateTest, TheSessionClaimDecidesWhetherThisCopyRuns)
{
    // Per case: the claim answer, whether the show request reaches the first copy, the expected
    // exit status (nullopt to run on) and how many show requests are sent. A later copy exits 0
    // when its request arrives and 1 when it does not.
    const struct {
        const char* name;
        Claim answer;
        bool showReachesFirst;
        std::optional<int> status;
        int showRequests;
    } cases[] = {
        {"first copy", Claim::First, true, std::nullopt, 0},
        {"no session bus", Claim::Alone, true, std::nullopt, 0},
        {"later copy", Claim::Second, true, 0, 1},
        {"later copy, the first hangs", Claim::Second, false, 1, 1},
    };
    for (const auto& c : cases) {
        lv::platform::FakeSingleInstance session;
        session.answer = c.answer;
        session.showReachesFirst = c.showReachesFirst;
        // A fresh delegate over its own session in each case; the fixture's tray is shared.
        AppDelegate later(session, tray, [] {});
        EXPECT_EQ(later.claimSession(), c.status) << c.name;
        EXPECT_EQ(session.showRequestsSent, c.showRequests) << c.name;
    }
}

TEST_F(AppDelegateTest, TheTrayShowsTheWindowQuitsAndFollowsTheLanguage)
{
    // The tray titles follow this handler's user language.
    LVLanguageHandler languages(platform.userDefaults(), platform.systemLanguages());
    languages.loadUserLanguageWithSupprotModels(LVLanguageModel::modelsFromBundle(lv::Bundle::main()),
                                                LVLanguageType::SimplifiedChinese);
    languages.setUserLanguage(QStringLiteral("zh-Hans"));
    ASSERT_EQ(delegate.claimSession(), std::nullopt);
    const auto controller = launch(true);
    ASSERT_TRUE(tray.menu);
    EXPECT_EQ(tray.menu->showTitle, "显示");
    EXPECT_EQ(tray.menu->quitTitle, "退出");

    ASSERT_TRUE(tray.chooseShow());
    EXPECT_TRUE(controller->window()->isVisible());

    // Switching language relabels the menu already put, without a relaunch.
    languages.setUserLanguage(QStringLiteral("en"));
    EXPECT_EQ(tray.menu->showTitle, "Show");
    EXPECT_EQ(tray.menu->quitTitle, "Quit");

    ASSERT_TRUE(tray.chooseQuit());
    EXPECT_EQ(quits, 1);
}

TEST_F(AppDelegateTest, WithoutATrayNoIconIsPut)
{
    // With no tray area, launching leaves tray.menu empty.
    tray.hasArea = false;
    const auto controller = launch(true);
    EXPECT_FALSE(tray.menu);
}

} // namespace
} // namespace lv::test
