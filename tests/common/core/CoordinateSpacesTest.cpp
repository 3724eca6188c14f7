/*
 * Checks that CoordinateSpaces, built from the main display's frame in root coordinates, converts
 * rectangles and points between root space, screen space and event space in both directions. Root
 * space grows downward from its own origin. Screen space starts at the main display's bottom-left
 * corner and grows upward. Event space grows downward from the main display's top-left corner.
 * Each case is run forward and back, so a conversion and its inverse must agree. A default
 * instance has zero main height and measures from the root origin.
 */
#include "common/core/CoordinateSpaces.h"

#include "common/core/GeometryPrinters.h"

#include <gtest/gtest.h>

using lv::CoordinateSpaces;

namespace {

// One rectangle as it sits in root and in screen space, with main as the main display's root frame
// and what labelling failures.
struct RectCase {
    const char* what;
    QRectF main;
    QRectF root;
    QRectF screen;
};

TEST(CoordinateSpaces, RootFramesBecomeScreenFramesAboutTheMainDisplay)
{
    // A screen rectangle keeps x minus main.x and takes y as main's bottom minus its own bottom,
    // e.g. "left of it": x = 0 - 1920 = -1920, y = 1980 - 2160 = -180.
    const RectCase cases[] = {
        {"the main display itself, at the root origin", {0, 0, 1440, 900}, {0, 0, 1440, 900}, {0, 0, 1440, 900}},
        {"right of it, tops level", {0, 0, 1440, 900}, {1440, 0, 1920, 1080}, {1440, -180, 1920, 1080}},
        {"the main display, away from the root origin",
         {1920, 1080, 1440, 900},
         {1920, 1080, 1440, 900},
         {0, 0, 1440, 900}},
        {"left of it, tops level", {1920, 1080, 1440, 900}, {0, 1080, 1920, 1080}, {-1920, -180, 1920, 1080}},
        {"above it, left edges level", {1920, 1080, 1440, 900}, {1920, 0, 1920, 1080}, {0, 900, 1920, 1080}},
        {"below it, left edges level", {1920, 1080, 1440, 900}, {1920, 1980, 1280, 1024}, {0, -1024, 1280, 1024}},
        {"above and right, overlapping nothing", {0, 1200, 1440, 900}, {1440, 0, 1920, 1200}, {1440, 900, 1920, 1200}},
    };
    for (const RectCase& c : cases) {
        // Built anew for each case because each case names its own main display.
        const CoordinateSpaces spaces(c.main);
        EXPECT_EQ(spaces.screenFromRoot(c.root), c.screen) << c.what;
        EXPECT_EQ(spaces.rootFromScreen(c.screen), c.root) << c.what;
    }
}

TEST(CoordinateSpaces, PointsBetweenRootScreenAndEventSpace)
{
    const CoordinateSpaces spaces(QRectF(1920, 1080, 1440, 900));
    // The main display's height, 900 here, flips y between screen and event space.
    EXPECT_EQ(spaces.mainHeight(), 900);

    struct PointCase {
        QPointF root;
        QPointF screen;
        QPointF event;
    };
    // Event space subtracts the main display's top-left corner from root space, and screen y is
    // 900 minus event y, e.g. (100, 50) gives event (-1820, -1030) and screen (-1820, 1930).
    const PointCase cases[] = {
        {{1920, 1080}, {0, 900}, {0, 0}},           // the main display's top-left corner
        {{1920, 1980}, {0, 0}, {0, 900}},           // its bottom-left corner, the screen origin
        {{3360, 1980}, {1440, 0}, {1440, 900}},     // its bottom-right corner
        {{100, 50}, {-1820, 1930}, {-1820, -1030}}, // on the display above and to the left
    };
    for (const PointCase& c : cases) {
        EXPECT_EQ(spaces.screenFromRoot(c.root), c.screen);
        EXPECT_EQ(spaces.rootFromScreen(c.screen), c.root);
        EXPECT_EQ(spaces.eventFromRoot(c.root), c.event);
        EXPECT_EQ(spaces.rootFromEvent(c.event), c.root);
        EXPECT_EQ(spaces.eventFromScreen(c.screen), c.event);
        EXPECT_EQ(spaces.screenFromEvent(c.event), c.screen);
    }
}

TEST(CoordinateSpaces, WithoutAMainDisplayTheRootOriginServes)
{
    const CoordinateSpaces spaces;
    EXPECT_EQ(spaces.mainHeight(), 0);
    // With zero height the screen y is 0 minus the root bottom: -(20 + 40) = -60.
    EXPECT_EQ(spaces.screenFromRoot(QRectF(10, 20, 30, 40)), QRectF(10, -60, 30, 40));
    EXPECT_EQ(spaces.eventFromScreen(QPointF(5, 7)), QPointF(5, -7));
    EXPECT_EQ(spaces.eventFromRoot(QPointF(5, 7)), QPointF(5, 7));
}

} // namespace
