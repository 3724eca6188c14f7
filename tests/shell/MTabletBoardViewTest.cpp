/*
 * Checks selection on the tablet board. A click on a key or the wheel turns that button on and
 * every other button off at once, but keyAction only hears about it once the fake platform's
 * scheduler runs. Keys report kind 1 and the wheel reports kind 0, each followed by the button's
 * tag and state 1. The platform member is declared before the board, so it is built first and
 * destroyed last.
 */
#include "shell/MTabletBoardView.h"

#include "common/widgets/MHighlightedImageBtn.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using Pick = std::array<std::int64_t, 3>;
using State = MHighlightedImageBtn::State;

// The wheel's tag is 5, outside the key tags 1 to 4, so its report cannot be confused with a
// key's.
constexpr std::int64_t kWheelTag = 5;

// A board of four keys and a wheel whose page writes down what it hears.
class MTabletBoardViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        board.resize(300, 200);
        // The keys are stacked 40 px apart, so tag 3 sits at y = 10 + 40 × 2 = 90.
        for (std::int64_t tag = 1; tag <= 4; ++tag)
            keys.push_back(board.addKeyButton(tag, QRectF(10, 10 + 40 * (tag - 1), 44, 26)));
        wheel = board.addWheelButton(kWheelTag, QRectF(80, 10, 72, 72));
        // The callback only records each report, so a test can compare the reports and their order
        // after the scheduler has run.
        board.keyAction = [this](std::int64_t kind, std::int64_t number, std::int64_t state) {
            heard.push_back({kind, number, state});
        };
    }

    // Buttons are found by the object name "keyButton<n>", which also checks that addKeyButton
    // names each button after its tag.
    MHighlightedImageBtn* key(int number)
    {
        return board.findChild<MHighlightedImageBtn*>(QStringLiteral("keyButton%1").arg(number));
    }

    lv::platform::FakePlatform platform;
    MTabletBoardView board;
    std::vector<MHighlightedImageBtn*> keys;
    MHighlightedImageBtn* wheel = nullptr;
    std::vector<Pick> heard;
};

TEST_F(MTabletBoardViewTest, APickIsReportedInALaterTurn)
{
    // The state changes at once, but nothing has been heard until runUntilIdle.
    key(3)->click();
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(key(3)->state(), State::On);
    platform.scheduler().runUntilIdle();
    EXPECT_EQ(heard, (std::vector<Pick>{{1, 3, 1}}));
}

TEST_F(MTabletBoardViewTest, PickingKey3ThenTheWheelSwitchesKey3Off)
{
    key(3)->click();
    platform.scheduler().runUntilIdle();
    wheel->click();
    EXPECT_EQ(key(3)->state(), State::Off);
    EXPECT_EQ(wheel->state(), State::On);
    platform.scheduler().runUntilIdle();
    EXPECT_EQ(heard, (std::vector<Pick>{{1, 3, 1}, {0, kWheelTag, 1}}));
    // After the wheel is picked, lastSelectBtn and oldBtn both point at it.
    EXPECT_EQ(board.lastSelectBtn, wheel);
    EXPECT_EQ(board.oldBtn, wheel);
}

TEST_F(MTabletBoardViewTest, EveryOtherButtonIsOffAfterAPick)
{
    // Four clicks are queued before the scheduler runs. Each click is still reported, in click
    // order, but only the last button is left on.
    key(1)->click();
    key(2)->click();
    wheel->click();
    key(4)->click();
    platform.scheduler().runUntilIdle();
    for (MHighlightedImageBtn* button : keys)
        EXPECT_EQ(button->state(), button == key(4) ? State::On : State::Off) << button->mTag;
    EXPECT_EQ(wheel->state(), State::Off);
    EXPECT_EQ(heard, (std::vector<Pick>{{1, 1, 1}, {1, 2, 1}, {0, kWheelTag, 1}, {1, 4, 1}}));
}

TEST_F(MTabletBoardViewTest, ASecondPickOfTheSameButtonIsReportedAgain)
{
    // A second click on a button that is already on is not dropped; each click queues its own
    // report.
    key(2)->click();
    key(2)->click();
    platform.scheduler().runUntilIdle();
    EXPECT_EQ(heard, (std::vector<Pick>{{1, 2, 1}, {1, 2, 1}}));
    EXPECT_EQ(key(2)->state(), State::On);
}

TEST_F(MTabletBoardViewTest, APickWithoutAPageOrAfterTheBoardWentReachesNoOne)
{
    // With keyAction cleared, the queued report has nobody to reach.
    board.keyAction = nullptr;
    key(1)->click();
    platform.scheduler().runUntilIdle();
    EXPECT_TRUE(heard.empty());

    int calls = 0;
    // This board is deleted after the click but before the scheduler runs. The queued report must
    // therefore find the board gone and never call the callback.
    auto* doomed = new MTabletBoardView;
    MHighlightedImageBtn* button = doomed->addKeyButton(1, QRectF(0, 0, 10, 10));
    doomed->keyAction = [&](std::int64_t, std::int64_t, std::int64_t) { ++calls; };
    button->click();
    delete doomed;
    platform.scheduler().runUntilIdle();
    EXPECT_EQ(calls, 0);
}

} // namespace
