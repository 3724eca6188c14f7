/*
 * Checks LVAppChooser::chooseAppForWindow against the fake platform's app chooser. The call opens
 * a panel for the given window. Its ending reaches the Result callback as a response code and URL
 * only once the fake scheduler runs, never inside the call that ended it. A null callback leaves
 * nothing scheduled.
 */
#include "common/core/LVAppChooser.h"

#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using lv::platform::FakePlatform;

namespace {

struct Ending {
    long response;
    QUrl url;
};

class LVAppChooserTest : public ::testing::Test {
protected:
    // Hands out a callback that appends each ending to endings.
    LVAppChooser::Result record()
    {
        return [this](long response, const QUrl& url) { endings.push_back({response, url}); };
    }

    FakePlatform platform;
    QObject window;
    std::vector<Ending> endings;
};

TEST_F(LVAppChooserTest, EachEndingIsDeliveredAfterTheCallerReturns)
{
    const QString entry = QStringLiteral("/usr/share/applications/org.example.Editor.desktop");
    struct Case {
        const char* what;
        std::function<void(lv::platform::AppChooserPanel&)> end;
        long response;
        QUrl url;
    };
    // Choosing yields 1 and the entry's file URL, cancelling yields 0, and the panel's own abort
    // yields -1001, each with an empty URL except the first.
    const Case cases[] = {
        {"accepted", [&](auto&) { platform.appChooser().choose(entry); }, 1, QUrl::fromLocalFile(entry)},
        {"cancelled", [&](auto&) { platform.appChooser().cancel(); }, 0, QUrl()},
        {"ended by its page", [](auto& panel) { panel.end(LVAppChooser::modalResponseAbort); }, -1001, QUrl()},
    };
    for (const Case& c : cases) {
        // The fixture is shared by all cases, so earlier endings are dropped.
        endings.clear();
        const auto panel = LVAppChooser::chooseAppForWindow(&window, record());
        ASSERT_TRUE(panel);
        EXPECT_EQ(platform.appChooser().lastWindow(), &window);

        c.end(*panel);
        // Nothing arrives before the scheduler runs.
        EXPECT_TRUE(endings.empty()) << c.what;
        platform.scheduler().runUntilIdle();
        ASSERT_EQ(endings.size(), 1u) << c.what;
        EXPECT_EQ(endings[0].response, c.response) << c.what;
        EXPECT_EQ(endings[0].url, c.url) << c.what;
    }
}

TEST_F(LVAppChooserTest, AMissingResultIsNotCalled)
{
    LVAppChooser::chooseAppForWindow(&window, nullptr);
    platform.appChooser().cancel();
    // With no callback, cancelling schedules no work.
    EXPECT_EQ(platform.scheduler().pendingCount(), 0u);
}

} // namespace
