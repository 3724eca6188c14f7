#include "common/core/Bundle.h"
#include "common/core/LVScreenObserver.h"
#include "engine/MPrefHandlerPenEvent.h"
#include "platform/fake/FakePlatform.h"
#include "prefs/MPrefHandler.h"
#include "prefs/MPrefManager.h"
#include "support/Models.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLineF>

using lv::test::kModelTD156;

namespace {

using lv::platform::DisplayInfo;
using lv::platform::FakeDisplays;

// Two displays side by side in root pixels: the main one and the pen display "Torla 15.6" to its right.
const DisplayInfo kMain = FakeDisplays::display(1, QStringLiteral("eDP-1"), {0, 0, 1440, 900}, true, true);
const DisplayInfo kPenDisplay =
    FakeDisplays::display(4, QStringLiteral("Torla 15.6"), {1440, 0, 1920, 1080}, false, false, "HDMI-1");

std::shared_ptr<MHIDDevice> penDisplayDevice()
{
    auto device = std::make_shared<MHIDDevice>();
    device->modelName = kModelTD156;
    device->screenName = QStringLiteral("Torla 15.6");
    return device;
}

// Where the raw point lands in event space through the document's work area.
QPointF mapped(const MPrefHandler& document, const LVScreenObserver& screens, QPointF raw)
{
    const MPrefHandlerPenEvent mapping(document, screens);
    return mapping.getAbsolutePointWithTabletPoint(raw, mapping.getTabletGZQYRect());
}

// Where the centre of the tablet-side work area lands.
QPointF mappedAreaCentre(const MPrefHandler& document, const LVScreenObserver& screens)
{
    const MPrefHandlerPenEvent mapping(document, screens);
    const QRectF area = mapping.getTabletGZQYRect();
    return mapping.getAbsolutePointWithTabletPoint(area.center(), area);
}

} // namespace

// The same pen movement across and along the tablet moves the pointer the same distance: fitted to the
// displays, no shipped default stretches strokes in any rotation. Proportions that agree to two decimals
// count as equal, so up to 1% is allowed.
TEST(ShippedDefaultsMappingTest, NoDefaultStretchesStrokesInAnyRotation)
{
    lv::platform::FakePlatform platform;
    const std::vector<DisplayInfo> displaySets[] = {
        {FakeDisplays::display(1, QStringLiteral("DP-1"), {0, 0, 1920, 1080}, true)},
        {FakeDisplays::display(1, QStringLiteral("DP-1"), {0, 0, 1080, 1920}, true)},
        FakeDisplays::mainWithLeftAndAbove(),
    };
    const QStringList files =
        QDir(lv::Bundle::main().root() + "/plist").entryList({QStringLiteral("MPref_*.plist")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        const std::optional<lv::Value> value = lv::Bundle::main().plist(file.chopped(6));
        ASSERT_TRUE(value) << qPrintable(file);
        for (const auto& displays : displaySets) {
            platform.displays().setDisplays(displays);
            const LVScreenObserver screens;
            const auto document = lv::objectWithValue<MPrefHandler>(*value);
            document->setupForScreens(screens);
            for (const std::int64_t degrees : {0, 90, 180, 270}) {
                document->tablet_gzqy_pref->mBoardDegrees = degrees;
                const std::string what = file.toStdString() + " at " + std::to_string(degrees) + " on "
                                       + std::to_string(displays.size()) + " display(s), the first "
                                       + std::to_string(int(displays[0].frame.width())) + " by "
                                       + std::to_string(int(displays[0].frame.height()));
                const QPointF centre(document->tabletInfo_pref->maxWidth / 2, document->tabletInfo_pref->maxHeight / 2);
                const double step = 100;
                const QPointF from = mapped(*document, screens, centre);
                const double across = QLineF(from, mapped(*document, screens, centre + QPointF(step, 0))).length();
                const double along = QLineF(from, mapped(*document, screens, centre + QPointF(0, step))).length();
                ASSERT_GT(along, 0) << what;
                EXPECT_NEAR(across / along, 1.0, 0.01) << what;
            }
        }
    }
}

TEST(ShippedDefaultsMappingTest, APenDisplaysDefaultMapsOntoItsOwnDisplayWhileItIsConnected)
{
    lv::platform::FakePlatform platform;
    platform.displays().setDisplays({kMain, kPenDisplay});
    MPrefManager store;
    store.loadPrefWithDevice(penDisplayDevice());
    const std::shared_ptr<MPrefHandler> document = store.mPrefHandler();
    ASSERT_TRUE(document);
    EXPECT_EQ(document->tablet_gzqy_pref->mScreenType, MTabletGZQYPref::kScreenTypeSingle);
    EXPECT_EQ(document->tablet_gzqy_pref->mDisplayID_str, QStringLiteral("4"));

    // The whole tablet (34420 by 19360, the display's proportions to two decimals) on the whole display:
    // event space starts at the main display's top-left, y downward.
    const auto expectOnThePenDisplay = [&](const char* what) {
        const LVScreenObserver& screens = *store.mScreenObserver();
        const QPointF topLeft = mapped(*document, screens, {0, 0});
        const QPointF centre = mappedAreaCentre(*document, screens);
        EXPECT_NEAR(topLeft.x(), 1440, 1e-9) << what;
        EXPECT_NEAR(topLeft.y(), 0, 1e-9) << what;
        EXPECT_NEAR(centre.x(), 1440 + 960, 1e-9) << what;
        EXPECT_NEAR(centre.y(), 540, 1e-9) << what;
    };
    expectOnThePenDisplay("connected at the first load");

    // Unplugged: all screens, which are the main display alone.
    platform.displays().setDisplays({kMain});
    platform.displays().noteChange();
    platform.scheduler().advance(std::chrono::seconds(1));
    const QPointF centre = mappedAreaCentre(*document, *store.mScreenObserver());
    EXPECT_NEAR(centre.x(), 720, 1e-9) << "the main display's centre";
    EXPECT_NEAR(centre.y(), 450, 1e-9);

    platform.displays().setDisplays({kMain, kPenDisplay});
    platform.displays().noteChange();
    platform.scheduler().advance(std::chrono::seconds(1));
    expectOnThePenDisplay("plugged in again");
}

TEST(ShippedDefaultsMappingTest, APenDisplaysDefaultMapsOntoAllScreensWithoutItsDisplay)
{
    lv::platform::FakePlatform platform;
    platform.displays().setDisplays(
        {kMain, FakeDisplays::display(2, QStringLiteral("Other 24"), {1440, 0, 1920, 1080}, false, false, "DP-2")});
    MPrefManager store;
    store.loadPrefWithDevice(penDisplayDevice());
    const std::shared_ptr<MPrefHandler> document = store.mPrefHandler();
    ASSERT_TRUE(document);
    EXPECT_EQ(document->tablet_gzqy_pref->mScreenType, MTabletGZQYPref::kScreenTypeAll);

    // The union is 3360 by 1080, from the main display's top-left.
    const QPointF centre = mappedAreaCentre(*document, *store.mScreenObserver());
    EXPECT_NEAR(centre.x(), 1680, 1e-9);
    EXPECT_NEAR(centre.y(), 540, 1e-9);
}
