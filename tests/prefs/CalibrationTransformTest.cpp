/*
 * Checks how MPrefHandler reads and writes its optional calibration dictionary as an
 * AffineTransform, and how MPrefManager::createDefaultCalibration builds one for a pen display.
 * Reading needs all six keys a, b, c, d, tx and ty as numbers that stay finite after narrowing to
 * single precision; anything else gives no transform. The fixture lists two fake displays. The
 * default-calibration tests load prefs for a device whose screen name picks one of them, then
 * check that the map sends tablet corners to display corners and reaches the pref file at once.
 * Every failure must leave both the dictionary and the file as they were.
 */
#include "common/core/PropertyList.h"
#include "platform/fake/FakePlatform.h"
#include "prefs/MPrefHandler.h"
#include "prefs/MPrefManager.h"
#include "support/Models.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <limits>

using lv::test::kModelTD156;

namespace {

using lv::Dictionary;
using lv::Value;
using lv::platform::DisplayInfo;

// a to d have no exact float, so reading changes them; tx = 12 and ty = 1080.25 are exact binary
// fractions and must come back unchanged.
const Dictionary complete{{"a", Value(0.1)},   {"b", Value(-0.002)}, {"c", Value(0.003)},
                          {"d", Value(-0.05)}, {"tx", Value(12.0)},  {"ty", Value(1080.25)}};

// Copies complete and sets one key, leaving complete itself intact for the other cases.
Dictionary with(const QString& key, const Value& value)
{
    Dictionary changed = complete;
    changed.insert_or_assign(key, value);
    return changed;
}

// Copies complete with one key removed.
Dictionary without(const QString& key)
{
    Dictionary changed = complete;
    changed.erase(key);
    return changed;
}

// Each value is narrowed to float and widened back: a reads as double(0.1f), which the EXPECT_NE
// shows is not 0.1.
TEST(CalibrationTransformTest, EachValueIsReadThroughSinglePrecision)
{
    MPrefHandler handler;
    handler.calibration = complete;
    const std::optional<lv::AffineTransform> transform = handler.getCalibrationTransform();
    ASSERT_TRUE(transform);
    EXPECT_EQ(transform->a, double(0.1f));
    EXPECT_NE(transform->a, 0.1);
    EXPECT_EQ(transform->b, double(-0.002f));
    EXPECT_EQ(transform->c, double(0.003f));
    EXPECT_EQ(transform->d, double(-0.05f));
    EXPECT_EQ(transform->tx, 12.0);
    EXPECT_EQ(transform->ty, 1080.25);

    // An integer Value must be accepted and read as -3.0.
    handler.calibration = with("tx", Value(-3));
    ASSERT_TRUE(handler.getCalibrationTransform());
    EXPECT_EQ(handler.getCalibrationTransform()->tx, -3.0) << "a whole number is a number too";
}

TEST(CalibrationTransformTest, AnIncompleteOrUnusableDictionaryIsNoCalibration)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::optional<Dictionary> calibration;
    };
    // Every key is required. 1e39 is above the largest float, about 3.4e38, so it is not finite
    // after narrowing. The text "12" and the flag true are refused even though they could be
    // converted.
    const Case cases[] = {
        {"no dictionary", std::nullopt},
        {"an empty dictionary", Dictionary{}},
        {"no a", without("a")},
        {"no b", without("b")},
        {"no c", without("c")},
        {"no d", without("d")},
        {"no tx", without("tx")},
        {"no ty", without("ty")},
        {"a not a number", with("a", Value(std::numeric_limits<double>::quiet_NaN()))},
        {"d infinite", with("d", Value(-inf))},
        {"ty beyond single precision", with("ty", Value(1e39))},
        {"tx a text", with("tx", Value("12"))},
        {"b a flag", with("b", Value(true))},
    };
    for (const Case& c : cases) {
        // A fresh handler for each case, so no earlier calibration is left behind.
        MPrefHandler handler;
        handler.calibration = c.calibration;
        EXPECT_FALSE(handler.getCalibrationTransform()) << c.what;
    }
}

TEST(CalibrationTransformTest, SettingATransformWritesTheSixNumbers)
{
    MPrefHandler handler;
    // Every value is exact in both float and double, so the comparison below needs no tolerance.
    handler.setCalibrationTransform({.a = 0.5, .b = 0.25, .c = -0.125, .d = -2, .tx = 3, .ty = 900});
    ASSERT_TRUE(handler.calibration);
    EXPECT_TRUE(*handler.calibration
                == (Dictionary{{"a", Value(0.5)},
                               {"b", Value(0.25)},
                               {"c", Value(-0.125)},
                               {"d", Value(-2.0)},
                               {"tx", Value(3.0)},
                               {"ty", Value(900.0)}}));
}

class DefaultCalibrationTest : public ::testing::Test {
protected:
    // The main display is 1440 by 900 at the origin. The pen display is not primary and is found
    // by its name.
    DefaultCalibrationTest()
    {
        // The pen display "Torla 15.6" right of the main display, 1920 by 1080.
        platform.displays().setDisplays(
            {display(1, "eDP-1", {0, 0, 1440, 900}, true), display(4, "Torla 15.6", {1440, 0, 1920, 1080}, false)});
    }

    // Passes primary for two flags of FakeDisplays::display and builds a further name from id, for
    // example "DP-4" for id 4.
    static DisplayInfo display(std::uint32_t id, const char* name, QRectF rootFrame, bool primary)
    {
        return lv::platform::FakeDisplays::display(id, QString::fromLatin1(name), rootFrame, primary, primary,
                                                   QStringLiteral("DP-%1").arg(id));
    }

    // The screen name is what the tests vary: a name that matches a display lets
    // createDefaultCalibration find it, and any other name makes it fail.
    static std::shared_ptr<MHIDDevice> penDisplay(const QString& screenName)
    {
        auto device = std::make_shared<MHIDDevice>();
        device->modelName = kModelTD156;
        device->screenName = screenName;
        return device;
    }

    // Holds the fake display list set in the constructor.
    lv::platform::FakePlatform platform;
};

TEST_F(DefaultCalibrationTest, TheTabletsCornersMeetTheDisplaysCorners)
{
    MPrefManager store;
    store.loadPrefWithDevice(penDisplay("Torla 15.6"));
    ASSERT_TRUE(store.mPrefHandler());
    // The tablet's raw extent, which the default map stretches over the display's 1920 by 1080.
    store.mPrefHandler()->tabletInfo_pref->maxWidth = 34420;
    store.mPrefHandler()->tabletInfo_pref->maxHeight = 19360;

    // Expected values: a = 1920/34420 ≈ 0.0558, d = −1080/19360 ≈ −0.0558, b = c = 0, tx = 0 and
    // ty = 1080. tx stays 0 although the display starts at x = 1440 in the root frame, so the map
    // lands in the display's own coordinates.
    const lv::Result<void> made = store.createDefaultCalibration();
    ASSERT_TRUE(made) << qPrintable(made.error());

    const std::optional<Dictionary>& calibration = store.mPrefHandler()->calibration;
    ASSERT_TRUE(calibration);
    EXPECT_NEAR(calibration->at("a").toReal(), 1920.0 / 34420, 1e-12);
    EXPECT_NEAR(calibration->at("b").toReal(), 0, 1e-12);
    EXPECT_NEAR(calibration->at("c").toReal(), 0, 1e-12);
    EXPECT_NEAR(calibration->at("d").toReal(), -1080.0 / 19360, 1e-12);
    EXPECT_NEAR(calibration->at("tx").toReal(), 0, 1e-8);
    EXPECT_NEAR(calibration->at("ty").toReal(), 1080, 1e-8);

    // Corners traced: (0, 0) gives (0, 1080), and (34420, 19360) gives (1920, −1080 + 1080) =
    // (1920, 0). The tolerance is 1e-3 because the read goes through single precision.
    const std::optional<lv::AffineTransform> transform = store.mPrefHandler()->getCalibrationTransform();
    ASSERT_TRUE(transform);
    // Raw y grows downward, display y upward.
    EXPECT_NEAR(transform->map({0, 0}).x(), 0, 1e-3);
    EXPECT_NEAR(transform->map({0, 0}).y(), 1080, 1e-3);
    EXPECT_NEAR(transform->map({34420, 19360}).x(), 1920, 1e-3);
    EXPECT_NEAR(transform->map({34420, 19360}).y(), 0, 1e-3);

    // Reads the file back from disk, so a change made only in memory would fail this check.
    const lv::Result<lv::Value> saved = lv::PropertyList::readFile(store.prefPath());
    ASSERT_TRUE(saved);
    EXPECT_TRUE((*saved)["calibration"] == Value(*calibration)) << "saved at once";
}

TEST_F(DefaultCalibrationTest, WithoutTheDevicesDisplayNothingChangesAndNothingIsWritten)
{
    // A name that matches no display and an empty name must both be refused.
    for (const QString& screenName : {QStringLiteral("Other 13.3"), QString()}) {
        MPrefManager store;
        store.loadPrefWithDevice(penDisplay(screenName));
        ASSERT_TRUE(store.mPrefHandler());
        // The dictionary is preset and the file deleted, so any overwrite or write would show.
        store.mPrefHandler()->calibration = complete;
        ASSERT_TRUE(QFile::remove(store.prefPath()));

        EXPECT_FALSE(store.createDefaultCalibration()) << qPrintable(screenName);
        EXPECT_TRUE(store.mPrefHandler()->calibration == complete);
        EXPECT_FALSE(QFileInfo::exists(store.prefPath()));
    }
}

TEST_F(DefaultCalibrationTest, AFailedFitKeepsTheOldCalibration)
{
    MPrefManager store;
    store.loadPrefWithDevice(penDisplay("Torla 15.6"));
    store.mPrefHandler()->calibration = complete;
    // Without tablet info there is no raw extent to fit.
    store.mPrefHandler()->tabletInfo_pref = nullptr;
    ASSERT_TRUE(QFile::remove(store.prefPath()));

    const lv::Result<void> made = store.createDefaultCalibration();
    EXPECT_FALSE(made);
    EXPECT_TRUE(store.mPrefHandler()->calibration == complete);
    EXPECT_FALSE(QFileInfo::exists(store.prefPath()));
}

TEST_F(DefaultCalibrationTest, NoCurrentDocumentNoCalibration)
{
    // With no device loaded there is no handler, and createDefaultCalibration must fail.
    MPrefManager store;
    EXPECT_FALSE(store.createDefaultCalibration());
}

} // namespace
