/*
 * Checks the settings defaults shipped in the program's bundle against the device list read from
 * that bundle. Each listed model's default must write back to the same bytes and must hold usable
 * values. Every default file must keep its tablet areas on the tablet and in the screen's
 * proportions, in every rotation, as shipped and after fitting to several fake display sets. The
 * key name table must match the key code table in both directions.
 */
#include "common/core/Bundle.h"
#include "common/core/LVScreenObserver.h"
#include "common/core/PropertyList.h"
#include "common/core/VirtualKeyTable.h"
#include "device/MHIDDevice.h"
#include "platform/fake/FakePlatform.h"
#include "prefs/MPrefHandler.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>

#include <cmath>

namespace {

using lv::Value;

std::vector<std::shared_ptr<MHIDDevice>> listedDevices()
{
    const std::optional<Value> list = lv::Bundle::main().plist("MHIDSupportDevices");
    EXPECT_TRUE(list) << "no device list in " << qPrintable(lv::Bundle::main().root());
    // An empty list when none is found, so the loops check nothing; the expectation above has
    // already failed by then.
    return list ? lv::objectArrayWithValue<MHIDDevice>(*list) : std::vector<std::shared_ptr<MHIDDevice>>{};
}

QByteArray bundleBytes(const QString& name)
{
    QFile file(lv::Bundle::main().root() + "/plist/" + name + ".plist");
    // Empty bytes when the file can't be opened; callers treat empty as a failure.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(BundleDefaultsTest, EveryListedModelHasADefaultThatSavesToTheSameFile)
{
    const auto devices = listedDevices();
    ASSERT_FALSE(devices.empty());
    for (const auto& device : devices) {
        SCOPED_TRACE(device->modelName.toStdString());
        const QByteArray shipped = bundleBytes("MPref_" + device->modelName);
        ASSERT_FALSE(shipped.isEmpty());
        const lv::Result<Value> value = lv::PropertyList::read(shipped);
        ASSERT_TRUE(value.ok()) << qPrintable(value.error());
        const auto document = lv::objectWithValue<MPrefHandler>(*value);
        ASSERT_TRUE(document);
        // Compares the rewritten XML byte for byte with the shipped file, so any difference in
        // order or layout fails and shipped files must already be in the writer's exact form.
        EXPECT_EQ(lv::PropertyList::toXml(Value(document->toDictionary())), shipped);
    }
}

TEST(BundleDefaultsTest, EveryDefaultIsUsableOnItsOwn)
{
    for (const auto& device : listedDevices()) {
        SCOPED_TRACE(device->modelName.toStdString());
        const std::optional<Value> value = lv::Bundle::main().plist("MPref_" + device->modelName);
        ASSERT_TRUE(value);
        const auto document = lv::objectWithValue<MPrefHandler>(*value);
        ASSERT_TRUE(document);
        EXPECT_EQ(document->modelName, device->modelName);
        // A device listed without a screen name must give a document with no screen name set.
        if (device->screenName.isEmpty()) {
            EXPECT_FALSE(document->screenName);
        } else {
            EXPECT_EQ(document->screenName, device->screenName);
        }
        EXPECT_FALSE(document->calibration);

        const MTabletInfoPref& info = *document->tabletInfo_pref;
        EXPECT_GT(info.maxWidth, 0);
        EXPECT_GT(info.maxHeight, 0);
        EXPECT_GT(info.maxPress, 0);
        // Tilt is marked unsupported exactly when the largest tilt in X is zero or less.
        EXPECT_EQ(info.noSupportTilt, info.maxTiltX <= 0);

        const MTabletKJJPref& keys = *document->tablet_kjj_pref;
        const auto profile = keys.getCurKJJS();
        ASSERT_TRUE(profile);
        // The current profile is the first one in the list.
        EXPECT_EQ(profile, keys.mKJJs->front());
        EXPECT_FALSE(profile->mAppInfo->bundleID);
        ASSERT_TRUE(profile->keyModels);
        EXPECT_GE(profile->keyModels->size(), 4u);
        for (const auto& key : *profile->keyModels) {
            EXPECT_TRUE(key->mName);
            // Linux shortcuts use Control (2) where other systems use Command (4).
            EXPECT_FALSE(key->getCurEventFlags() & MPrefEventModel::kCommandFlag) << qPrintable(*key->mName);
            // Keys with no key code are skipped; every other code must have a Linux key.
            if (key->keycode != MPrefEventModel::kNoKeyCode) {
                EXPECT_TRUE(lv::VirtualKeyTable::linuxKeyCode(key->keycode)) << key->keycode;
            }
        }
        // The current wheel group index must find a wheel in the profile.
        ASSERT_TRUE(profile->wheels->wheelAtIndex(keys.curWheelGroupIndex));
        for (const auto& wheel : *profile->wheels->wheelGroup)
            EXPECT_TRUE(wheel->mName && wheel->leftWheel && wheel->rightWheel);

        const auto pen = document->pen_kjj_pref->mKJJs->front();
        EXPECT_TRUE(pen->upKey && pen->downKey && pen->nibKey);

        const MPenYGBezier& curve = *document->pen_yg_pref->mBezier;
        EXPECT_EQ(curve.start_point->aPoint(), QPointF(0, 0));
        EXPECT_EQ(curve.end_point->aPoint(), QPointF(1, 1));
        // With both ends at (0,0) and (1,1) and each control point having equal x and y, the curve
        // as shipped lies on the diagonal.
        EXPECT_EQ(curve.ctrl_point1->x_scale, curve.ctrl_point1->y_scale);
        EXPECT_EQ(curve.ctrl_point2->x_scale, curve.ctrl_point2->y_scale);
        EXPECT_EQ(document->pen_yg_pref->mMode, MPenYGPref::kModePen);
        EXPECT_GT(document->pen_yg_pref->mMouseSpeed, 0);

        const MTabletGZQYPref& area = *document->tablet_gzqy_pref;
        EXPECT_EQ(area.mScreenType, MTabletGZQYPref::kScreenTypeAll);
        EXPECT_EQ(area.mDisplayID_str, MTabletGZQYPref::kAllScreenID);
        // Looking up "all_screen" must give back the shipped all-screen model itself.
        EXPECT_EQ(area.getScreenModelWithDisplayIDStr("all_screen"), area.allScreen);
        EXPECT_EQ(area.allScreen->offset_width_scale, 1.0);
        // A copy is switched to single-screen so the lookup can be checked without changing the
        // shipped area.
        MTabletGZQYPref single = area;
        single.mScreenType = MTabletGZQYPref::kScreenTypeSingle;
        EXPECT_TRUE(single.getScreenModelWithDisplayIDStr("single_screen"));
        for (const std::int64_t degrees : {0, 90, 180, 270}) {
            const auto board = area.getBoardModelWithDegrees(degrees);
            ASSERT_TRUE(board) << degrees;
            // No fraction exceeds 1 here, so a product of 1.0 needs both width and height at 1.0,
            // which is the whole tablet.
            EXPECT_EQ(board->offset_width_scale * board->offset_height_scale, 1.0) << degrees;
        }
    }
}

// Every settings default in the bundle, listed model or not, by its file name without the extension.
QStringList shippedDefaults()
{
    QStringList names;
    for (const QString& file : QDir(lv::Bundle::main().root() + "/plist").entryList({"MPref_*.plist"}, QDir::Files))
        names.append(file.chopped(int(QStringLiteral(".plist").size())));
    return names;
}

// An area that lies on the tablet and holds something.
void expectSaneArea(const MTabletGZQYBoardModel& area, const std::string& what)
{
    for (const double fraction :
         {area.offset_x_scale, area.offset_y_scale, area.offset_width_scale, area.offset_height_scale})
        EXPECT_TRUE(std::isfinite(fraction)) << what;
    EXPECT_GE(area.offset_x_scale, 0) << what;
    EXPECT_GE(area.offset_y_scale, 0) << what;
    EXPECT_GT(area.offset_width_scale, 0) << what;
    EXPECT_GT(area.offset_height_scale, 0) << what;
    // The 1e-12 allows for rounding when offset and size are summed in floating point, so a fitted
    // area ending exactly at the edge still passes.
    EXPECT_LE(area.offset_x_scale + area.offset_width_scale, 1 + 1e-12) << what;
    EXPECT_LE(area.offset_y_scale + area.offset_height_scale, 1 + 1e-12) << what;
}

// Strokes are not stretched: every rotation's tablet area follows the screen's proportions, and holds a
// usable area as shipped and once fitted to displays of other proportions.
TEST(BundleDefaultsTest, EveryDefaultFollowsTheScreensProportionsInEveryRotation)
{
    using lv::platform::FakeDisplays;
    lv::platform::FakePlatform platform;
    const QStringList names = shippedDefaults();
    // Every listed model has a default file, and there may be files for models not in the list, so
    // there are at least as many names.
    ASSERT_GE(names.size(), listedDevices().size());
    struct Displays {
        const char* what;
        std::vector<lv::platform::DisplayInfo> displays;
    };
    const Displays displaySets[] = {
        {"16:9", {FakeDisplays::display(1, "DP-1", {0, 0, 1920, 1080}, true)}},
        {"portrait", {FakeDisplays::display(1, "DP-1", {0, 0, 1080, 1920}, true)}},
        {"three displays", FakeDisplays::mainWithLeftAndAbove()},
        {"none", {}},
    };
    for (const QString& name : names) {
        const std::optional<Value> value = lv::Bundle::main().plist(name);
        ASSERT_TRUE(value) << qPrintable(name);
        for (const std::int64_t degrees : {0, 90, 180, 270}) {
            const std::string what = name.toStdString() + " at " + std::to_string(degrees);
            const auto shipped =
                lv::objectWithValue<MPrefHandler>(*value)->tablet_gzqy_pref->getBoardModelWithDegrees(degrees);
            ASSERT_TRUE(shipped) << what;
            EXPECT_EQ(shipped->mType, MTabletGZQYBoardModel::BoardType::ScreenProportion) << what;
            expectSaneArea(*shipped, what + " as shipped");
        }
        for (const Displays& set : displaySets) {
            // A new observer is made for each set after the fake displays change.
            platform.displays().setDisplays(set.displays);
            const LVScreenObserver screens;
            // A fresh document for each set, so one set's fitting does not carry into the next.
            const auto document = lv::objectWithValue<MPrefHandler>(*value);
            document->setupForScreens(screens);
            for (const std::int64_t degrees : {0, 90, 180, 270}) {
                const std::string what = name.toStdString() + " at " + std::to_string(degrees) + " on " + set.what;
                const auto fitted = document->tablet_gzqy_pref->getBoardModelWithDegrees(degrees);
                ASSERT_TRUE(fitted) << what;
                EXPECT_EQ(fitted->mType, MTabletGZQYBoardModel::BoardType::ScreenProportion) << what;
                expectSaneArea(*fitted, what);
            }
        }
    }
}

TEST(BundleDefaultsTest, TheKeyNameTableNamesEveryKeyOfTheKeyCodeTable)
{
    const std::optional<Value> names = lv::Bundle::main().plist("MVirtualKeycodeCharacters");
    ASSERT_TRUE(names && names->isDictionary());
    QSet<QString> expected;
    for (const lv::VirtualKeyTable::Entry& entry : lv::VirtualKeyTable::entries()) {
        const QString code = QString::number(entry.virtualKey);
        expected.insert(code);
        // Every code in the key code table must have a non-empty name.
        EXPECT_FALSE((*names)[code].toString().isEmpty()) << entry.virtualKey;
    }
    // The reverse direction: the name table may hold no code that the key code table lacks.
    for (const auto& [code, name] : names->toDictionary())
        EXPECT_TRUE(expected.contains(code)) << qPrintable(code);
    // A few fixed entries pin the table's contents as well as its shape.
    EXPECT_EQ((*names)["14"].toString(), "E");
    EXPECT_EQ((*names)["11"].toString(), "B");
    EXPECT_EQ((*names)["59"].toString(), "Ctrl");
}

} // namespace
