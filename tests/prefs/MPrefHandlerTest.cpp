/*
 * Tests how a device document in property-list XML is turned into MPrefHandler's nested models and
 * written back. readDocument parses the XML and builds the object with objectWithValue. The tests
 * check that values survive reading and that toDictionary drops unknown keys while leaving absent
 * ones absent. They also check that a written file reads back byte-identical, that copied profiles
 * share nothing with their source, and that indexes taken from files are range-checked before use.
 */
#include "prefs/MPrefHandler.h"
#include "common/core/PropertyList.h"
#include "support/Models.h"

#include <gtest/gtest.h>

using lv::test::kModelKT202;

namespace {

using lv::Dictionary;
using lv::Value;

// A document as a file holds it, with a key no class knows at three depths, a key code stored as
// 32-bit all-ones by another tool, and no calibration, screen name or key order.
const char fullDocument[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
	<key>modelName</key>
	<string>KT202</string>
	<key>someFutureKey</key>
	<string>ignored</string>
	<key>tablet_kjj_pref</key>
	<dict>
		<key>mKJJIndex</key>
		<integer>1</integer>
		<key>curWheelGroupIndex</key>
		<integer>0</integer>
		<key>mKJJs</key>
		<array>
			<dict>
				<key>keyModels</key>
				<array>
					<dict>
						<key>mName</key>
						<string>撤销</string>
						<key>keycode</key>
						<integer>6</integer>
						<key>m_eventFlags_Group</key>
						<array><integer>2</integer></array>
						<key>mType</key>
						<integer>0</integer>
					</dict>
					<dict>
						<key>mName</key>
						<string>Ctrl</string>
						<key>keycode</key>
						<integer>4294967295</integer>
						<key>m_eventFlags_Group</key>
						<array><integer>2</integer></array>
						<key>mType</key>
						<integer>0</integer>
						<key>color</key>
						<string>ignored</string>
					</dict>
				</array>
				<key>wheels</key>
				<dict>
					<key>wheelGroup</key>
					<array>
						<dict>
							<key>mName</key>
							<string>滚动</string>
							<key>mType</key>
							<integer>1</integer>
							<key>leftWheel</key>
							<dict>
								<key>keycode</key>
								<integer>-1</integer>
								<key>mType</key>
								<integer>1</integer>
								<key>mValue</key>
								<integer>-3</integer>
							</dict>
						</dict>
					</array>
				</dict>
			</dict>
			<dict>
				<key>mAppInfo</key>
				<dict>
					<key>appName</key>
					<string>Krita</string>
					<key>bundleID</key>
					<string>org.kde.krita.desktop</string>
					<key>appType</key>
					<integer>1</integer>
					<key>appPath</key>
					<string>/usr/share/applications/org.kde.krita.desktop</string>
				</dict>
			</dict>
		</array>
	</dict>
	<key>tablet_gzqy_pref</key>
	<dict>
		<key>mScreenType</key>
		<integer>101</integer>
		<key>mDisplayID_str</key>
		<string>724</string>
		<key>singleScreen_dict</key>
		<dict>
			<key>724</key>
			<dict>
				<key>mDisplayID_str</key>
				<string>724</string>
				<key>offset_x_scale</key>
				<real>0.25</real>
				<key>offset_y_scale</key>
				<real>0</real>
				<key>offset_width_scale</key>
				<real>0.5</real>
				<key>offset_height_scale</key>
				<real>1</real>
				<key>oddity</key>
				<true/>
			</dict>
		</dict>
		<key>mBoardDegrees</key>
		<integer>90</integer>
		<key>boardLastDragIsMoved</key>
		<true/>
	</dict>
	<key>pen_yg_pref</key>
	<dict>
		<key>mMode</key>
		<integer>1</integer>
		<key>mMouseSpeed</key>
		<real>1.5</real>
		<key>maxPress</key>
		<real>8191</real>
		<key>mBezier</key>
		<dict>
			<key>start_point</key>
			<dict>
				<key>x_scale</key>
				<real>0</real>
				<key>y_scale</key>
				<real>0.125</real>
			</dict>
		</dict>
	</dict>
	<key>tabletInfo_pref</key>
	<dict>
		<key>maxWidth</key>
		<real>50800</real>
		<key>maxHeight</key>
		<real>31750</real>
		<key>maxPress</key>
		<real>8191</real>
		<key>noSupportTilt</key>
		<false/>
		<key>minTiltX</key>
		<integer>-60</integer>
		<key>maxTiltX</key>
		<integer>60</integer>
		<key>minTiltY</key>
		<integer>-60</integer>
		<key>maxTiltY</key>
		<integer>60</integer>
	</dict>
</dict>
</plist>
)";

std::shared_ptr<MPrefHandler> readDocument(const QByteArray& xml)
{
    // A parse failure is reported without stopping the test, and a null document is returned, so
    // every caller asserts on the result before using it.
    lv::Result<Value> value = lv::PropertyList::read(xml);
    EXPECT_TRUE(value.ok()) << qPrintable(value.error());
    return value ? lv::objectWithValue<MPrefHandler>(*value) : nullptr;
}

TEST(MPrefHandlerTest, ReadsEveryFieldOfTheFile)
{
    const auto document = readDocument(fullDocument);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->modelName, kModelKT202);
    ASSERT_TRUE(document->tablet_kjj_pref);
    const MTabletKJJPref& keys = *document->tablet_kjj_pref;
    EXPECT_EQ(keys.mKJJIndex, 1);
    ASSERT_TRUE(keys.mKJJs);
    // The second profile holds only mAppInfo, with no keys or wheels.
    ASSERT_EQ(keys.mKJJs->size(), 2u);
    const auto& profile = keys.mKJJs->front();
    EXPECT_FALSE(profile->mAppInfo);
    ASSERT_TRUE(profile->keyModels);
    ASSERT_EQ(profile->keyModels->size(), 2u);
    EXPECT_EQ(profile->keyModels->at(0)->keycode, 6);
    // 4294967295 written by another tool is read as the signed 32-bit value -1.
    EXPECT_EQ(profile->keyModels->at(1)->keycode, -1);
    // With keycode -1 and index list {2}, the key is taken from index 2, giving 59, the same as
    // the "index 2 alone" rule.
    EXPECT_EQ(profile->keyModels->at(1)->getCurKeycode(), 59);
    EXPECT_FALSE(profile->keyModels->at(0)->appPath);
    const auto wheel = profile->wheels->wheelAtIndex(0);
    ASSERT_TRUE(wheel);
    EXPECT_EQ(wheel->leftWheel->mValue, -3);
    // Only leftWheel appears in the file, so rightWheel stays null instead of being filled with
    // defaults.
    EXPECT_FALSE(wheel->rightWheel);
    EXPECT_EQ(keys.mKJJs->at(1)->mAppInfo->bundleID, "org.kde.krita.desktop");
    // The file has no key order, so sort stays disengaged and sortedKeyIndex behaves as the
    // identity.
    EXPECT_FALSE(keys.sort);

    ASSERT_TRUE(document->tablet_gzqy_pref);
    // Work areas are looked up by the display ID string that keys singleScreen_dict, here "724".
    const auto area = document->tablet_gzqy_pref->getScreenModelWithDisplayIDStr("724");
    ASSERT_TRUE(area);
    EXPECT_EQ(area->offset_x_scale, 0.25);
    EXPECT_EQ(area->offset_width_scale, 0.5);
    EXPECT_TRUE(document->tablet_gzqy_pref->boardLastDragIsMoved);
    EXPECT_EQ(document->pen_yg_pref->mMouseSpeed, 1.5);
    // aPoint builds the point from x_scale and y_scale, here (0, 0.125).
    EXPECT_EQ(document->pen_yg_pref->mBezier->start_point->aPoint(), QPointF(0, 0.125));
    EXPECT_FALSE(document->pen_yg_pref->mBezier->end_point);
    EXPECT_EQ(document->tabletInfo_pref->minTiltX, -60);
    // Top-level sections absent from the file stay null rather than being created empty.
    EXPECT_FALSE(document->pen_kjj_pref);
    EXPECT_FALSE(document->calibration);
    EXPECT_FALSE(document->screenName);
}

TEST(MPrefHandlerTest, SavingKeepsMissingFieldsMissingAndDropsUnknownKeys)
{
    const auto document = readDocument(fullDocument);
    ASSERT_TRUE(document);
    const Dictionary saved = document->toDictionary();

    // An unknown top-level key read from the file does not come back out of toDictionary.
    EXPECT_FALSE(saved.contains("someFutureKey"));
    for (const char* missing : {"pen_kjj_pref", "calibration", "screenName"})
        EXPECT_FALSE(saved.contains(missing)) << missing;
    const Value& keys = saved.at("tablet_kjj_pref");
    // An absent optional field is left out of the dictionary, so looking it up gives null.
    EXPECT_TRUE(keys["sort"].isNull());
    const Value& undo = keys["mKJJs"].toArray().at(0)["keyModels"].toArray().at(0);
    // The first key model comes back with exactly the four keys it was read with.
    EXPECT_TRUE(
        undo
        == Value(Dictionary{{"mName", "撤销"}, {"keycode", 6}, {"m_eventFlags_Group", lv::Array{2}}, {"mType", 0}}));
    const Value& ctrl = keys["mKJJs"].toArray().at(0)["keyModels"].toArray().at(1);
    // The all-ones key code is written back as -1, so the file's original form is not kept.
    EXPECT_EQ(ctrl["keycode"].toInteger(), -1);
    // An unknown key inside a nested key model is dropped as well.
    EXPECT_TRUE(ctrl["color"].isNull());
    EXPECT_TRUE(keys["mKJJs"].toArray().at(0)["mAppInfo"].isNull());
    EXPECT_TRUE(saved.at("pen_yg_pref")["mBezier"]["end_point"].isNull());
    // The work-area dictionaries are kept as the file has them.
    EXPECT_TRUE(saved.at("tablet_gzqy_pref")["singleScreen_dict"]["724"]["oddity"] == Value(true));
    // Absent work-area dictionaries are not invented on save.
    EXPECT_TRUE(saved.at("tablet_gzqy_pref")["allScreen"].isNull());
    EXPECT_TRUE(saved.at("tablet_gzqy_pref")["rotateDegrees_board_dict"].isNull());
}

TEST(MPrefHandlerTest, AFileWrittenByTheProjectReadsBackUnchanged)
{
    const auto document = readDocument(fullDocument);
    ASSERT_TRUE(document);
    // The first write normalises the document (the -1 key code, dropped keys), so only the output
    // of that write is checked for a stable round trip.
    const QByteArray written = lv::PropertyList::toXml(Value(document->toDictionary()));
    const auto reread = readDocument(written);
    ASSERT_TRUE(reread);
    EXPECT_TRUE(reread->toDictionary() == document->toDictionary());
    // Writing the reread document must give the same bytes, so toXml output depends only on the
    // values it is given.
    EXPECT_EQ(lv::PropertyList::toXml(Value(reread->toDictionary())), written);
}

TEST(MPrefHandlerTest, ADocumentWithoutSectionsStaysWithoutThem)
{
    const auto document = readDocument(R"(<plist version="1.0"><dict>
        <key>modelName</key><string>KT201</string>
        <key>tabletInfo_pref</key><dict><key>maxWidth</key><integer>100</integer></dict>
        </dict></plist>)");
    ASSERT_TRUE(document);
    EXPECT_FALSE(document->tablet_kjj_pref);
    EXPECT_FALSE(document->tablet_gzqy_pref);
    // The integer 100 in the file is read into a double field.
    EXPECT_EQ(document->tabletInfo_pref->maxWidth, 100.0);
    // Within a present section, a missing number reads as 0.0.
    EXPECT_EQ(document->tabletInfo_pref->maxPress, 0.0);

    const Dictionary saved = document->toDictionary();
    // Only modelName and tabletInfo_pref are written; missing sections add nothing.
    EXPECT_EQ(saved.size(), 2u);
    // Inside a present section, the field read as 0.0 is written out as 0.0 even though the file
    // lacked it.
    EXPECT_TRUE(saved.at("tabletInfo_pref")["maxPress"] == Value(0.0));
}

TEST(MPrefHandlerTest, ADeepCopiedProfileIsIndependentOfTheDefault)
{
    const auto document = readDocument(fullDocument);
    ASSERT_TRUE(document);
    MTabletKJJPref& keys = *document->tablet_kjj_pref;
    const std::shared_ptr<MTabletKJJModel> defaultProfile = keys.mKJJs->front();
    // Copies the list handle, not the profiles, so it can be compared with the handle held after
    // the add.
    const lv::SharedList<MTabletKJJModel> list = keys.mKJJs;
    auto app = std::make_shared<MPrefAppModel>();
    app->bundleID = "org.inkscape.Inkscape.desktop";

    // Appends a deep copy of the default profile with app attached.
    keys.addNewModelWithAppModel(app, defaultProfile);

    ASSERT_EQ(keys.mKJJs->size(), 3u);
    // The profile is appended in place, so anyone holding this list handle sees it.
    EXPECT_EQ(keys.mKJJs, list) << "the profiles stay in the very same list";
    const auto& copy = keys.mKJJs->back();
    EXPECT_EQ(copy->mAppInfo, app);
    // The copy's key models are new objects, not shared pointers to the default's.
    ASSERT_NE(copy->keyModels->front(), defaultProfile->keyModels->front());
    // Changing a scalar, a nested vector and a wheel of the copy must leave all three unchanged in
    // the default.
    copy->keyModels->front()->keycode = 8;
    copy->keyModels->front()->m_eventFlags_Group->push_back(1);
    copy->wheels->wheelGroup->front()->leftWheel->mValue = 9;
    EXPECT_EQ(defaultProfile->keyModels->front()->keycode, 6);
    EXPECT_EQ(defaultProfile->keyModels->front()->m_eventFlags_Group->size(), 1u);
    EXPECT_EQ(defaultProfile->wheels->wheelGroup->front()->leftWheel->mValue, -3);
    // Only the copy gets the application; the default keeps none.
    EXPECT_FALSE(defaultProfile->mAppInfo);
}

TEST(MPrefHandlerTest, AddingAProfileNeedsBothTheApplicationAndTheDefault)
{
    MPenKJJPref pens;
    pens.mKJJs = lv::makeSharedList<MPenKJJModel>({std::make_shared<MPenKJJModel>()});
    // A null application adds nothing, and the next line shows that a null default adds nothing
    // either.
    pens.addNewModelWithAppModel(nullptr, pens.mKJJs->front());
    pens.addNewModelWithAppModel(std::make_shared<MPrefAppModel>(), nullptr);
    EXPECT_EQ(pens.mKJJs->size(), 1u);

    auto app = std::make_shared<MPrefAppModel>();
    pens.mKJJs->front()->upKey = std::make_shared<MPrefKJJKeyModel>();
    pens.mKJJs->front()->upKey->mType = lv::FunctionType::RightClick;
    pens.addNewModelWithAppModel(app, pens.mKJJs->front());
    ASSERT_EQ(pens.mKJJs->size(), 2u);
    EXPECT_EQ(pens.mKJJs->back()->upKey->mType, lv::FunctionType::RightClick);
    // The pen key is copied too: it has the same mType but is a different object.
    EXPECT_NE(pens.mKJJs->back()->upKey, pens.mKJJs->front()->upKey);

    MPenKJJPref empty;
    empty.addNewModelWithAppModel(app, std::make_shared<MPenKJJModel>());
    // With no list to append to, no list is created and nothing is added.
    EXPECT_FALSE(empty.mKJJs);
}

TEST(MPrefHandlerTest, IndexesFromFilesAreCheckedBeforeUse)
{
    MTabletKJJPref keys;
    // No list gives no current profile.
    EXPECT_FALSE(keys.getCurKJJS());
    keys.mKJJs =
        lv::makeSharedList<MTabletKJJModel>({std::make_shared<MTabletKJJModel>(), std::make_shared<MTabletKJJModel>()});
    for (const std::int64_t index : {1, 2, -1, 99}) {
        keys.mKJJIndex = index;
        // Index 1 picks the second profile; 2, -1 and 99 are out of range and fall back to the
        // first one.
        EXPECT_EQ(keys.getCurKJJS(), keys.mKJJs->at(index == 1 ? 1 : 0)) << index;
    }

    EXPECT_EQ(keys.sortedKeyIndex(5), 5) << "no order is the identity";
    keys.sort = std::vector<std::int64_t>{3, 2, 1, 0};
    // sort maps a shown position to a stored index: position 0 gives 3 and position 3 gives 0.
    EXPECT_EQ(keys.sortedKeyIndex(0), 3);
    EXPECT_EQ(keys.sortedKeyIndex(3), 0);
    // Positions outside sort, above or below it, give nullopt rather than reading past it.
    EXPECT_EQ(keys.sortedKeyIndex(4), std::nullopt);
    EXPECT_EQ(keys.sortedKeyIndex(-1), std::nullopt);

    MTabletKJJModel profile;
    // Without a key list every index gives null.
    EXPECT_FALSE(profile.keyModelAtIndex(0));
    profile.keyModels = lv::makeSharedList<MPrefKJJKeyModel>({std::make_shared<MPrefKJJKeyModel>()});
    EXPECT_EQ(profile.keyModelAtIndex(0), profile.keyModels->front());
    EXPECT_FALSE(profile.keyModelAtIndex(1));
    EXPECT_FALSE(profile.keyModelAtIndex(-1));

    MPrefKJJWheels wheels;
    EXPECT_FALSE(wheels.wheelAtIndex(0));
    wheels.wheelGroup = lv::makeSharedList<MPrefKJJWheel>({std::make_shared<MPrefKJJWheel>()});
    EXPECT_EQ(wheels.wheelAtIndex(0), wheels.wheelGroup->front());
    EXPECT_FALSE(wheels.wheelAtIndex(1));
    // The most negative 64-bit index is rejected like any other negative one.
    EXPECT_FALSE(wheels.wheelAtIndex(std::numeric_limits<std::int64_t>::min()));
}

} // namespace
