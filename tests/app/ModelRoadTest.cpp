#include "support/DesktopEvents.h"
#include "support/Functions.h"
#include "support/ListedModels.h"
#include "support/PenActions.h"
#include "support/TabletRoad.h"

#include "platform/ChangeCoalescer.h"
#include "prefs/MPenYGBezier.h"
#include "prefs/MPenYGBezierPoint.h"
#include "prefs/MPenYGPref.h"
#include "prefs/MPrefKJJWheel.h"
#include "prefs/MPrefKJJWheelModel.h"
#include "prefs/MTabletInfoPref.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

// The road of every listed tablet, run for each model that has the feature under test: the simulated
// tablet of that model is plugged in and connected as the application connects it, and a user's actions
// on it reach the desktop as the model's shipped settings say. The displays are a tenth of the tablet's
// size, so the default work area (the whole tablet, fitted to the display's proportions) is the whole
// tablet on the whole display, and the shipped pressure curve is straight: a raw point lands at its share
// of the display and a raw pressure reads as its share of the tablet's largest pressure.

namespace lv::test {
namespace {

using ::testing::Pointwise;

class ModelRoad : public ::testing::TestWithParam<ListedModel>, public TabletRoad {
protected:
    void SetUp() override
    {
        const MTabletInfoPref& info = *GetParam().defaults->tabletInfo_pref;
        tabletSize = {info.maxWidth, info.maxHeight};
        maxPress = info.maxPress;
        mainDisplay = QRectF(QPointF(0, 0), tabletSize / 10);
        if (has(GetParam(), Feature::PenDisplay)) {
            // A smaller main display of the same proportions left of the pen display, tops level.
            mainDisplay = QRectF(QPointF(0, 0), tabletSize / 20);
            penDisplay = QRectF(mainDisplay.topRight(), tabletSize / 10);
        }
        showDisplays(true);
        ASSERT_NO_FATAL_FAILURE(connect(GetParam().code()));
        EXPECT_TRUE(takeEvents().empty()) << "connecting posts nothing";
    }

    // The pen display's own display, when the model is one, is connected or not.
    void showDisplays(bool withPenDisplay)
    {
        std::vector<platform::DisplayInfo> displays = {
            platform::FakeDisplays::display(1, QStringLiteral("eDP-1"), mainDisplay, true, true)};
        if (withPenDisplay && !penDisplay.isEmpty())
            displays.push_back(platform::FakeDisplays::display(2, GetParam().entry->screenName, penDisplay, false,
                                                               false, QStringLiteral("HDMI-1")));
        platform.displays().setDisplays(displays);
    }

    void changeDisplays(bool withPenDisplay)
    {
        showDisplays(withPenDisplay);
        platform.displays().noteChange();
        platform.scheduler().advance(platform::ChangeCoalescer::settleTime);
        platform.scheduler().runUntilIdle();
    }

    // A raw point at these shares of the tablet's width and height.
    QPointF raw(double across, double down) const
    {
        return {std::floor(across * tabletSize.width()), std::floor(down * tabletSize.height())};
    }
    // Where the pen at a raw point lands: the whole tablet spans the display it drives.
    QPointF at(QPointF rawPoint) const
    {
        const QRectF& area = penDisplay.isEmpty() ? mainDisplay : penDisplay;
        return on(area, rawPoint);
    }
    QPointF on(const QRectF& area, QPointF rawPoint) const
    {
        return {area.x() + rawPoint.x() / tabletSize.width() * area.width(),
                area.y() + rawPoint.y() / tabletSize.height() * area.height()};
    }
    std::uint16_t rawPressure(double share) const { return std::uint16_t(std::floor(share * maxPress)); }
    double pressureOf(std::uint16_t rawValue) const { return rawValue / maxPress; }

    void hover(QPointF rawPoint) { pen.hover(rawPoint.x(), rawPoint.y()); }
    void touch(QPointF rawPoint, std::uint16_t pressure) { pen.touch(rawPoint.x(), rawPoint.y(), pressure); }

    QSizeF tabletSize;
    double maxPress = 0;
    QRectF mainDisplay;
    QRectF penDisplay;
};

// The settings' modifier indexes and what the desktop sees of them.
struct Modifier {
    std::int64_t index;
    std::uint64_t flag;
    std::int32_t ownKey;
};
constexpr Modifier kModifiers[] = {{kShiftModifier, kShift, kKeyShift},
                                   {kControlModifier, kControl, kKeyControl},
                                   {kAltModifier, kAlt, kKeyAlt},
                                   {kMetaModifier, kMeta, kKeyMeta}};

// What the desktop is sent when a function goes down and when it is let go.
struct Press {
    std::vector<SyntheticEvent> down;
    std::vector<SyntheticEvent> up;
};

// A keyboard function: its key with the modifiers it names, or a lone modifier's own key without flags.
// None for what the roads have no expectation written for.
std::optional<Press> keyPressOf(const MPrefEventModel& function)
{
    std::uint64_t flags = 0;
    std::vector<std::int32_t> ownKeys;
    for (const std::int64_t index : function.m_eventFlags_Group.value_or(std::vector<std::int64_t>{})) {
        const auto modifier = std::find_if(std::begin(kModifiers), std::end(kModifiers),
                                           [index](const Modifier& m) { return m.index == index; });
        if (modifier == std::end(kModifiers))
            return std::nullopt;
        flags |= modifier->flag;
        ownKeys.push_back(modifier->ownKey);
    }
    if (function.keycode != MPrefEventModel::kNoKeyCode)
        return Press{{keyDown(function.keycode, flags ? flags : kNoModifiers)}, {keyUp(function.keycode)}};
    if (ownKeys.size() == 1)
        return Press{{keyDown(ownKeys.front())}, {keyUp(ownKeys.front())}};
    return std::nullopt;
}

// A side button's function while the pen hovers at `at`: what its press sends, and what its release
// sends with the pen's sample after it. Without a function the button only moves the pointer.
std::optional<Press> buttonPressOf(const std::shared_ptr<MPrefKJJKeyModel>& function, QPointF at)
{
    if (!function)
        return Press{{moved(at)}, {moved(at)}};
    switch (function->mType) {
    case lv::FunctionType::RightClick:
        return Press{{rightDown(at)}, {rightUp(at), moved(at)}};
    case lv::FunctionType::MiddleClick:
        return Press{{middleDown(at)}, {middleUp(at), moved(at)}};
    default:
        return std::nullopt;
    }
}

// A wheel direction's function under its group's type: a keyboard function goes down at the turn and up
// at the release that follows; a scroll scrolls by its value and nothing follows.
std::optional<Press> wheelTurnOf(const MPrefKJJWheelModel& function, lv::WheelFunctionType groupType)
{
    if (groupType == lv::WheelFunctionType::Key)
        return keyPressOf(function);
    if (groupType == lv::WheelFunctionType::Scroll)
        return Press{{scroll(function.mValue)}, {}};
    return std::nullopt;
}

bool isStraight(const std::shared_ptr<MPenYGPref>& pressure)
{
    const auto& curve = pressure ? pressure->mBezier : nullptr;
    if (!curve)
        return false;
    for (const auto& point : {curve->start_point, curve->ctrl_point1, curve->ctrl_point2, curve->end_point}) {
        if (!point || point->x_scale != point->y_scale)
            return false;
    }
    return true;
}

using PenRoad = ModelRoad;

TEST_P(PenRoad, AStrokeLandsWhereTheDefaultAreaPutsItWithTheDefaultCurvesPressure)
{
    ASSERT_TRUE(isStraight(GetParam().defaults->pen_yg_pref)) << "the expected pressures assume the straight curve";
    const QPointF start = raw(0.25, 0.25);
    const QPointF down = raw(0.5, 0.25);
    const QPointF end = raw(0.75, 0.6);
    const std::uint16_t light = rawPressure(0.25);
    const std::uint16_t firm = rawPressure(0.5);

    hover(start);
    hover(down);
    touch(down, light);
    touch(end, firm);
    pen.lift();
    pen.leave();

    const QPointF way = at(end) - at(down);
    EXPECT_THAT(takeEvents(),
                Pointwise(SameEventNear(),
                          concat({proximityIn(at(start)),
                                  {moved(at(down)), leftDown(at(down), pressureOf(light)),
                                   leftDragged(at(end), {std::trunc(way.x()), std::trunc(way.y())}, pressureOf(firm)),
                                   leftUp(at(end))},
                                  proximityOut(at(end))})));
    EXPECT_TRUE(takeToasts().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Listed, PenRoad, ::testing::ValuesIn(listedTabletsWith(Feature::Pen)), modelCodeOf);

// The pen leans 30 degrees of 90 along x and 20 along y, the raw bytes 30 and 236 (a byte above the largest
// tilt counts down from 256), comes into range over the middle of the tablet, taps it and leaves.
class LeaningTap : public ModelRoad {
protected:
    void tapLeaning()
    {
        pen.lean(30, 236);
        hover(middle());
        touch(middle(), rawPressure(0.5));
        pen.lift();
        pen.leave();
    }
    // What the desktop is sent when the lean reads as (x, y), the y axis the other way round.
    std::vector<SyntheticEvent> tapSeenLeaning(double x, double y) const
    {
        const QPointF spot = at(middle());
        return concat({proximityIn(spot),
                       {withTilt(leftDown(spot, pressureOf(rawPressure(0.5))), x, y), withTilt(leftUp(spot), x, y)},
                       proximityOut(spot)});
    }

    QPointF middle() const { return raw(0.5, 0.5); }
};

using TiltRoad = LeaningTap;

TEST_P(TiltRoad, ALeaningPenLeansThePointer)
{
    ASSERT_GT(GetParam().defaults->tabletInfo_pref->maxTiltX, 30);
    ASSERT_GT(GetParam().defaults->tabletInfo_pref->maxTiltY, 20);
    tapLeaning();
    EXPECT_THAT(takeEvents(), Pointwise(SameEventNear(), tapSeenLeaning(30.0 / 90, 20.0 / 90)));
}

INSTANTIATE_TEST_SUITE_P(Listed, TiltRoad, ::testing::ValuesIn(listedTabletsWith(Feature::Tilt)), modelCodeOf);

using NoTiltRoad = LeaningTap;

TEST_P(NoTiltRoad, WhateverTiltTheReportsCarryThePointerStaysUpright)
{
    tapLeaning();
    EXPECT_THAT(takeEvents(), Pointwise(SameEventNear(), tapSeenLeaning(0, 0)));
}

INSTANTIATE_TEST_SUITE_P(Listed, NoTiltRoad, ::testing::ValuesIn(listedTabletsWith(Feature::NoTilt)), modelCodeOf);

using PenButtonRoad = ModelRoad;

TEST_P(PenButtonRoad, EachSideButtonRunsItsDefaultFunction)
{
    const auto profile = GetParam().defaultPenProfile();
    const QPointF spot = raw(0.5, 0.5);
    const std::optional<Press> lower = buttonPressOf(profile->downKey, at(spot));
    const std::optional<Press> upper = buttonPressOf(profile->upKey, at(spot));
    ASSERT_TRUE(lower) << "no expectation written for the lower button's function type "
                       << static_cast<std::int64_t>(profile->downKey->mType);
    ASSERT_TRUE(upper) << "no expectation written for the upper button's function type "
                       << static_cast<std::int64_t>(profile->upKey->mType);
    hover(spot);
    takeEvents();

    pen.pressButton(PenButton::Lower);
    EXPECT_THAT(takeEvents(), Pointwise(SameEventNear(), lower->down)) << "lower button pressed";
    pen.releaseButton();
    EXPECT_THAT(takeEvents(), Pointwise(SameEventNear(), lower->up)) << "lower button let go";
    pen.pressButton(PenButton::Upper);
    EXPECT_THAT(takeEvents(), Pointwise(SameEventNear(), upper->down)) << "upper button pressed";
    pen.releaseButton();
    EXPECT_THAT(takeEvents(), Pointwise(SameEventNear(), upper->up)) << "upper button let go";
    EXPECT_TRUE(takeToasts().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Listed, PenButtonRoad, ::testing::ValuesIn(listedTabletsWith(Feature::PenButtons)),
                         modelCodeOf);

using ExpressKeyRoad = ModelRoad;

TEST_P(ExpressKeyRoad, EachKeyRunsItsDefaultFunction)
{
    ASSERT_FALSE(GetParam().defaults->tablet_kjj_pref->sort.has_value())
        << "the keys are pressed in the order of the list";
    const auto keys = GetParam().keys();
    for (std::size_t index = 0; index < keys.size(); ++index) {
        const MPrefKJJKeyModel& function = *keys[index];
        SCOPED_TRACE("key " + std::to_string(index + 1) + ", " + function.mName.value_or(QString()).toStdString());
        ASSERT_EQ(static_cast<std::int64_t>(function.mType), static_cast<std::int64_t>(lv::FunctionType::Key))
            << "no expectation written for this function type";
        const std::optional<Press> press = keyPressOf(function);
        ASSERT_TRUE(press) << "no expectation written for these modifiers";

        pen.pressKey(int(index) + 1);
        EXPECT_THAT(takeEvents(), Pointwise(SameEventNear(), press->down));
        pen.releaseKeys();
        EXPECT_THAT(takeEvents(), Pointwise(SameEventNear(), press->up));
        EXPECT_EQ(takeToasts(), QStringList{function.mName.value_or(QString())});
    }
}

INSTANTIATE_TEST_SUITE_P(Listed, ExpressKeyRoad, ::testing::ValuesIn(listedTabletsWith(Feature::ExpressKeys)),
                         modelCodeOf);

using WheelRoad = ModelRoad;

TEST_P(WheelRoad, EachGroupTurnsBothWaysAndTheWheelKeyMovesOnToTheNext)
{
    const auto groups = GetParam().wheelGroups();
    const std::int64_t first = GetParam().defaults->tablet_kjj_pref->curWheelGroupIndex;
    ASSERT_LT(std::size_t(first), groups.size());
    for (std::size_t step = 0; step < groups.size(); ++step) {
        const MPrefKJJWheel& group = *groups[(std::size_t(first) + step) % groups.size()];
        SCOPED_TRACE("group " + group.mName.value_or(QString()).toStdString());
        for (const auto& [turn, function] :
             {std::pair{WheelTurn::Left, group.leftWheel}, std::pair{WheelTurn::Right, group.rightWheel}}) {
            const std::optional<Press> press = wheelTurnOf(*function, group.mType);
            ASSERT_TRUE(press) << "no expectation written for group type " << static_cast<std::int64_t>(group.mType);
            pen.turnWheel(turn);
            EXPECT_THAT(takeEvents(), Pointwise(SameEventNear(), press->down));
            pen.releaseKeys();
            EXPECT_THAT(takeEvents(), Pointwise(SameEventNear(), press->up));
            EXPECT_EQ(takeToasts(), QStringList{function->mName.value_or(QString())});
        }

        const std::size_t next = (std::size_t(first) + step + 1) % groups.size();
        pen.pressWheelKey();
        pen.releaseKeys();
        EXPECT_TRUE(takeEvents().empty());
        EXPECT_EQ(document().tablet_kjj_pref->curWheelGroupIndex, std::int64_t(next));
        EXPECT_EQ(takeToasts(), QStringList{groups[next]->mName.value_or(QString())});
    }
}

INSTANTIATE_TEST_SUITE_P(Listed, WheelRoad, ::testing::ValuesIn(listedTabletsWith(Feature::Wheels)), modelCodeOf);

using BluetoothRoad = ModelRoad;

// A tablet on Bluetooth LE drops its link when it sleeps or goes out of range, mid-stroke or not.
TEST_P(BluetoothRoad, AStrokeCutByTheLinkIsLetGoAndTheNextDrawsOnceItIsBack)
{
    EXPECT_EQ(manager->connectedDeviceWithVPID(entry->vpID)->power, tablet->profile().battery)
        << "the battery level it reported";
    const QPointF start = raw(0.25, 0.25);
    const QPointF cut = raw(0.5, 0.5);
    hover(start);
    touch(cut, rawPressure(0.5));
    takeEvents();

    tablet->unplug();
    platform.scheduler().runUntilIdle();
    EXPECT_FALSE(store->curDevice());
    EXPECT_THAT(takeEvents(), Pointwise(SameEventNear(), concat({{leftUp(at(cut))}, proximityOut(at(cut))})));

    tablet->plugIn();
    ASSERT_NO_FATAL_FAILURE(waitUntilCurrent());
    EXPECT_TRUE(takeEvents().empty()) << "nothing was left to let go";
    hover(start);
    EXPECT_THAT(takeEvents(), Pointwise(SameEventNear(), proximityIn(at(start))));
}

INSTANTIATE_TEST_SUITE_P(Listed, BluetoothRoad, ::testing::ValuesIn(listedTabletsWith(Feature::BluetoothLE)),
                         modelCodeOf);

using PenDisplayRoad = ModelRoad;

TEST_P(PenDisplayRoad, ThePenDrawsOnItsOwnDisplayAndOnAllScreensWhileThatIsGone)
{
    const QPointF spot = raw(0.25, 0.75);
    const auto hoverAndLeave = [&] {
        hover(spot);
        pen.leave();
        return takeEvents();
    };
    EXPECT_THAT(hoverAndLeave(), Pointwise(SameEventNear(), concat({proximityIn(at(spot)), proximityOut(at(spot))})));

    changeDisplays(false);
    const QPointF onMain = on(mainDisplay, spot);
    EXPECT_THAT(hoverAndLeave(), Pointwise(SameEventNear(), concat({proximityIn(onMain), proximityOut(onMain)})))
        << "all screens, the main display alone";

    changeDisplays(true);
    EXPECT_THAT(hoverAndLeave(), Pointwise(SameEventNear(), concat({proximityIn(at(spot)), proximityOut(at(spot))})))
        << "its own display again";
}

INSTANTIATE_TEST_SUITE_P(Listed, PenDisplayRoad, ::testing::ValuesIn(listedTabletsWith(Feature::PenDisplay)),
                         modelCodeOf);

// The device list and the shipped settings agree on what the roads above choose by.
TEST(ListedTablets, TiltInTheDeviceListAndInTheShippedSettingsAgree)
{
    ASSERT_FALSE(listedTablets().empty());
    for (const ListedModel& model : listedTablets())
        EXPECT_EQ(model.entry->tilt, !model.defaults->tabletInfo_pref->noSupportTilt) << model.code().toStdString();
}

} // namespace
} // namespace lv::test
