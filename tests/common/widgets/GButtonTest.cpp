/*
 * Exercises GButton with a fake platform whose scheduler is advanced by hand, so long-press timing
 * is exact. The fixture gives each state its own title, so the shown text tells the state. It also
 * counts clicks and records the virtual time of each long press. The tests cover state changes
 * from hovering, clicking and owner calls, and which parts a model replaces. They also cover the
 * click on mouse-down, the repeating long press and what stops it, timer cleanup when the button
 * is destroyed, disabled buttons, double clicks, and the mouse grab during a press.
 */
#include "common/widgets/GButton.h"

#include "WidgetTestSupport.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using lv::platform::seconds;

// Builds a model that sets only the title and leaves its colours unset.
GButtonModel titled(const QString& title)
{
    GButtonModel model;
    model.title = title;
    return model;
}

// A button in an active window, counting clicks and noting the virtual time of each long press.
class GButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(200, 100);
        button = new GButton(&window);
        button->setObjectName("button");
        button->setGeometry(10, 10, 80, 30);
        button->setNormalModel(titled("normal"));
        button->setSelectedModel(titled("selected"));
        button->setHighlightedModel(titled("highlighted"));
        button->setLongPressModel(titled("long press"));
        button->buttonDidClick = [this](GButton*) { ++clicks; };
        // Each long press is recorded as the scheduler's now(), so a test can check when every
        // repeat fired.
        button->buttonLongPress = [this](GButton*) { longPresses.push_back(platform.scheduler().now()); };
        // An ASSERT in SetUp stops the test before its body if the window cannot be made active.
        ASSERT_TRUE(lv::test::activate(window));
    }

    void press() { lv::test::mouse(button, QEvent::MouseButtonPress); }
    // The release is sent with no buttons held, as Qt reports once the last button is let go.
    void release() { lv::test::mouse(button, QEvent::MouseButtonRelease, Qt::NoButton); }

    lv::platform::FakePlatform platform;
    QWidget window;
    GButton* button = nullptr;
    int clicks = 0;
    std::vector<lv::platform::Duration> longPresses;
};

TEST_F(GButtonTest, StatesFollowThePointerTheClickAndTheOwner)
{
    std::vector<bool> hoverCalls;
    button->buttonHightlightedBlock = [&](GButton*, bool entered) { hoverCalls.push_back(entered); };
    button->buttonLongPress = nullptr;

    lv::test::enter(button);
    EXPECT_EQ(button->f_State(), GButtonState::Highlighted);
    EXPECT_EQ(button->text(), "highlighted");
    lv::test::leave(button);
    EXPECT_EQ(button->f_State(), GButtonState::Normal);
    EXPECT_EQ(button->text(), "normal");

    press();
    release();
    // Without isAutoSelect a click leaves the state alone; this is the first of the three clicks
    // counted at the end.
    EXPECT_EQ(button->f_State(), GButtonState::Normal) << "a click without isAutoSelect keeps the state";

    button->isAutoSelect = true;
    lv::test::enter(button);
    press();
    release();
    EXPECT_EQ(button->f_State(), GButtonState::Selected) << "a highlighted button becomes selected";
    EXPECT_EQ(button->text(), "selected");
    lv::test::leave(button);
    lv::test::enter(button);
    EXPECT_EQ(button->f_State(), GButtonState::Selected) << "a selected button keeps its look under the pointer";
    press();
    release();
    EXPECT_EQ(button->f_State(), GButtonState::Normal);

    button->setF_State(GButtonState::LongPress);
    EXPECT_EQ(button->text(), "long press");
    // The block heard the first enter and leave and the enter after isAutoSelect was set; leaving
    // and entering while selected added nothing.
    EXPECT_EQ(hoverCalls, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(clicks, 3);
    // The window's end would tell the block that the pointer left.
    button->buttonHightlightedBlock = nullptr;
}

TEST_F(GButtonTest, AModelChangesOnlyWhatItHas)
{
    GButtonModel coloured;
    coloured.titleColor = Qt::red;
    coloured.backgroundColor = Qt::blue;
    button->setSelectedModel(coloured);
    button->setF_State(GButtonState::Selected);
    EXPECT_EQ(button->text(), "normal") << "no title in the model: the title stays";
    EXPECT_EQ(button->shownTitleColor(), QColor(Qt::red));
    EXPECT_EQ(button->shownBackgroundColor(), QColor(Qt::blue));
    button->setF_State(GButtonState::Normal);
    EXPECT_EQ(button->shownTitleColor(), QColor(Qt::red)) << "the normal model has no colour";
}

TEST_F(GButtonTest, AShortPressClicksOnceWithoutALongPress)
{
    press();
    EXPECT_EQ(clicks, 1) << "the click fires on mouse-down";
    // The release comes at 0.3 s, before a long press would start at 0.5 s, so two more seconds
    // bring none.
    platform.scheduler().advance(seconds(0.3));
    release();
    platform.scheduler().advance(seconds(2.0));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(longPresses.empty());
    EXPECT_EQ(button->f_State(), GButtonState::Normal);
}

TEST_F(GButtonTest, AHoldOfOneSecondRepeatsTheLongPressFromHalfASecond)
{
    press();
    platform.scheduler().advance(seconds(0.6));
    EXPECT_EQ(button->f_State(), GButtonState::LongPress);
    EXPECT_EQ(button->text(), "long press");
    platform.scheduler().advance(seconds(0.4));
    release();
    EXPECT_EQ(button->f_State(), GButtonState::Normal);
    platform.scheduler().advance(seconds(2.0));
    EXPECT_EQ(clicks, 1);
    // A hold of 1.0 s gives long presses at 0.5, 0.7 and 0.9 s: the first after half a second,
    // then one every 0.2 s until release. The mouse-down click stays the only click.
    EXPECT_EQ(longPresses, (std::vector<lv::platform::Duration>{seconds(0.5), seconds(0.7), seconds(0.9)}));
}

TEST_F(GButtonTest, AHoldEndsWhenTheButtonCannotBeHeldAnyLonger)
{
    QWidget elsewhere;
    const struct {
        const char* what;
        std::function<void(GButton*)> end;
    } cases[] = {
        {"hidden", [](GButton* b) { b->hide(); }},
        {"disabled", [](GButton* b) { b->setEnabled(false); }},
        {"window no longer active", [&elsewhere](GButton*) { ASSERT_TRUE(lv::test::activate(elsewhere)); }},
    };
    // Each case starts afresh: shown, enabled, window active, and held for 0.6 s, so exactly one
    // long press has fired before the case ends the hold.
    for (const auto& c : cases) {
        longPresses.clear();
        button->show();
        button->setEnabled(true);
        ASSERT_TRUE(lv::test::activate(window));
        press();
        platform.scheduler().advance(seconds(0.6));
        ASSERT_EQ(longPresses.size(), 1u) << c.what;
        c.end(button);
        EXPECT_EQ(button->f_State(), GButtonState::Normal) << c.what;
        EXPECT_FALSE(button->isLongPressing()) << c.what;
        // A further second brings no new long press, so the repeat timer was stopped.
        platform.scheduler().advance(seconds(1.0));
        EXPECT_EQ(longPresses.size(), 1u) << c.what;
    }
}

TEST_F(GButtonTest, ADestroyedButtonLeavesNoTimerBehind)
{
    press();
    platform.scheduler().advance(seconds(0.6));
    delete button;
    platform.scheduler().advance(seconds(1.0));
    EXPECT_EQ(longPresses.size(), 1u);
    // Nothing is left pending in the scheduler, so the destructor cancelled the repeat timer.
    EXPECT_EQ(platform.scheduler().pendingCount(), 0u);
}

TEST_F(GButtonTest, ADisabledButtonDoesNothing)
{
    button->setEnabled(false);
    press();
    platform.scheduler().advance(seconds(1.0));
    release();
    // Calling didClick directly is also ignored while the button is disabled.
    button->didClick();
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(longPresses.empty());
}

TEST_F(GButtonTest, TheSecondPressOfADoubleClickClicksWithoutALongPress)
{
    press();
    release();
    // Qt sends a double-click event in place of the second press; it clicks, but it starts no long
    // press even when held for a second.
    lv::test::mouse(button, QEvent::MouseButtonDblClick);
    platform.scheduler().advance(seconds(1.0));
    release();
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(longPresses.empty());
}

TEST_F(GButtonTest, DragsGoNowhereWhileAButtonIsHeld)
{
    // Counts move events that reach another widget, to show that a held button takes them all
    // until release.
    class MoveCounter : public QWidget {
    public:
        using QWidget::QWidget;
        int moves = 0;

    protected:
        void mouseMoveEvent(QMouseEvent*) override { ++moves; }
    };
    auto* target = new MoveCounter(&window);
    target->setGeometry(100, 10, 50, 50);
    lv::test::mouse(target, QEvent::MouseMove);
    EXPECT_EQ(target->moves, 1);
    press();
    lv::test::mouse(target, QEvent::MouseMove);
    EXPECT_EQ(target->moves, 1);
    release();
    lv::test::mouse(target, QEvent::MouseMove);
    EXPECT_EQ(target->moves, 2);
}

} // namespace
