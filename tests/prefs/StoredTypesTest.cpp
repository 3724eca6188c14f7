/*
 * Loads a hand-typed settings file through MPrefManager for model kModelKT202 and checks that
 * named and unnamed function, wheel and board type numbers come through as typed. It then stores
 * every rotation's board back through the work-area model and saves. The fake platform supplies
 * the preference folder and an empty display list. The test passes only when the saved file equals
 * the typed one byte for byte, so any change to formatting, key order, number tags or unknown
 * values shows up as a failure.
 */
#include "platform/fake/FakePlatform.h"
#include "prefs/MPrefManager.h"
#include "support/Models.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using lv::test::kModelKT202;

namespace {

// A settings file as the store writes one, typed out by hand: every function type and tablet-area type
// the models name, and numbers they do not name (a newer version's, or another tool's), which must come
// back as they were.
const char handWrittenFile[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
	<key>modelName</key>
	<string>KT202</string>
	<key>pen_kjj_pref</key>
	<dict>
		<key>mKJJs</key>
		<array>
			<dict>
				<key>downKey</key>
				<dict>
					<key>keycode</key>
					<integer>0</integer>
					<key>mName</key>
					<string>Right</string>
					<key>mType</key>
					<integer>22</integer>
				</dict>
				<key>upKey</key>
				<dict>
					<key>keycode</key>
					<integer>11</integer>
					<key>mName</key>
					<string>Newer</string>
					<key>mType</key>
					<integer>77</integer>
				</dict>
			</dict>
		</array>
	</dict>
	<key>pen_yg_pref</key>
	<dict>
		<key>mBezier</key>
		<dict>
			<key>ctrl_point1</key>
			<dict>
				<key>x_scale</key>
				<real>0.25</real>
				<key>y_scale</key>
				<real>0.25</real>
			</dict>
			<key>ctrl_point2</key>
			<dict>
				<key>x_scale</key>
				<real>0.75</real>
				<key>y_scale</key>
				<real>0.75</real>
			</dict>
			<key>end_point</key>
			<dict>
				<key>x_scale</key>
				<real>1</real>
				<key>y_scale</key>
				<real>1</real>
			</dict>
			<key>start_point</key>
			<dict>
				<key>x_scale</key>
				<real>0</real>
				<key>y_scale</key>
				<real>0</real>
			</dict>
		</dict>
		<key>mMode</key>
		<integer>0</integer>
		<key>mMouseSpeed</key>
		<real>1</real>
		<key>maxPress</key>
		<real>8191</real>
	</dict>
	<key>tabletInfo_pref</key>
	<dict>
		<key>maxHeight</key>
		<real>10000</real>
		<key>maxPress</key>
		<real>8191</real>
		<key>maxTiltX</key>
		<integer>60</integer>
		<key>maxTiltY</key>
		<integer>60</integer>
		<key>maxWidth</key>
		<real>16000</real>
		<key>minTiltX</key>
		<integer>-60</integer>
		<key>minTiltY</key>
		<integer>-60</integer>
		<key>noSupportTilt</key>
		<false/>
	</dict>
	<key>tablet_gzqy_pref</key>
	<dict>
		<key>allScreen</key>
		<dict>
			<key>mDisplayID_str</key>
			<string>all_screen</string>
			<key>offset_height_scale</key>
			<real>1</real>
			<key>offset_width_scale</key>
			<real>1</real>
			<key>offset_x_scale</key>
			<real>0</real>
			<key>offset_y_scale</key>
			<real>0</real>
		</dict>
		<key>boardLastDragIsMoved</key>
		<false/>
		<key>mBoardDegrees</key>
		<integer>0</integer>
		<key>mScreenType</key>
		<integer>100</integer>
		<key>rotateDegrees_board_dict</key>
		<dict>
			<key>0</key>
			<dict>
				<key>mType</key>
				<integer>0</integer>
				<key>offset_height_scale</key>
				<real>1</real>
				<key>offset_width_scale</key>
				<real>1</real>
				<key>offset_x_scale</key>
				<real>0</real>
				<key>offset_y_scale</key>
				<real>0</real>
			</dict>
			<key>180</key>
			<dict>
				<key>mType</key>
				<integer>9</integer>
				<key>offset_height_scale</key>
				<real>0.5</real>
				<key>offset_width_scale</key>
				<real>0.5</real>
				<key>offset_x_scale</key>
				<real>0.25</real>
				<key>offset_y_scale</key>
				<real>0.25</real>
			</dict>
			<key>270</key>
			<dict>
				<key>mType</key>
				<integer>-1</integer>
				<key>offset_height_scale</key>
				<real>1</real>
				<key>offset_width_scale</key>
				<real>1</real>
				<key>offset_x_scale</key>
				<real>0</real>
				<key>offset_y_scale</key>
				<real>0</real>
			</dict>
			<key>90</key>
			<dict>
				<key>mType</key>
				<integer>1</integer>
				<key>offset_height_scale</key>
				<real>0.75</real>
				<key>offset_width_scale</key>
				<real>0.5</real>
				<key>offset_x_scale</key>
				<real>0.125</real>
				<key>offset_y_scale</key>
				<real>0</real>
			</dict>
		</dict>
	</dict>
	<key>tablet_kjj_pref</key>
	<dict>
		<key>curWheelGroupIndex</key>
		<integer>0</integer>
		<key>mKJJIndex</key>
		<integer>0</integer>
		<key>mKJJs</key>
		<array>
			<dict>
				<key>keyModels</key>
				<array>
					<dict>
						<key>keycode</key>
						<integer>6</integer>
						<key>mType</key>
						<integer>0</integer>
					</dict>
					<dict>
						<key>keycode</key>
						<integer>0</integer>
						<key>mType</key>
						<integer>1</integer>
					</dict>
					<dict>
						<key>keycode</key>
						<integer>6</integer>
						<key>mType</key>
						<integer>2</integer>
					</dict>
					<dict>
						<key>keycode</key>
						<integer>14</integer>
						<key>mType</key>
						<integer>10</integer>
					</dict>
					<dict>
						<key>keycode</key>
						<integer>0</integer>
						<key>mType</key>
						<integer>20</integer>
					</dict>
					<dict>
						<key>keycode</key>
						<integer>0</integer>
						<key>mType</key>
						<integer>21</integer>
					</dict>
					<dict>
						<key>keycode</key>
						<integer>0</integer>
						<key>mType</key>
						<integer>23</integer>
					</dict>
					<dict>
						<key>keycode</key>
						<integer>0</integer>
						<key>mType</key>
						<integer>24</integer>
					</dict>
					<dict>
						<key>keycode</key>
						<integer>0</integer>
						<key>mType</key>
						<integer>101</integer>
					</dict>
					<dict>
						<key>keycode</key>
						<integer>-1</integer>
						<key>mType</key>
						<integer>7</integer>
					</dict>
					<dict>
						<key>keycode</key>
						<integer>0</integer>
						<key>mType</key>
						<integer>-1</integer>
					</dict>
					<dict>
						<key>keycode</key>
						<integer>0</integer>
						<key>mType</key>
						<integer>4294967296</integer>
					</dict>
				</array>
				<key>wheels</key>
				<dict>
					<key>wheelGroup</key>
					<array>
						<dict>
							<key>leftWheel</key>
							<dict>
								<key>keycode</key>
								<integer>-1</integer>
								<key>mType</key>
								<integer>1</integer>
								<key>mValue</key>
								<integer>-3</integer>
							</dict>
							<key>mType</key>
							<integer>1</integer>
							<key>rightWheel</key>
							<dict>
								<key>keycode</key>
								<integer>-1</integer>
								<key>mType</key>
								<integer>101</integer>
								<key>mValue</key>
								<integer>3</integer>
							</dict>
						</dict>
						<dict>
							<key>leftWheel</key>
							<dict>
								<key>keycode</key>
								<integer>24</integer>
								<key>mType</key>
								<integer>2</integer>
								<key>mValue</key>
								<integer>0</integer>
							</dict>
							<key>mType</key>
							<integer>5</integer>
						</dict>
					</array>
				</dict>
			</dict>
		</array>
	</dict>
</dict>
</plist>
)";

// Owns the fake platform for the whole test, so the store made in the test body works against its
// folder and displays.
struct StoredTypesTest : ::testing::Test {
    // Without displays no tablet area is refitted, so the file's areas stay as typed.
    StoredTypesTest() { platform.displays().setDisplays({}); }

    // The path the store must load for kModelKT202; the checks below see the typed values only if
    // it reads this file.
    QString file() { return platform.paths().prefFolder() + "/.KT202"; }

    void writeFile(const QByteArray& bytes)
    {
        // The fake platform's preference folder may not exist yet, so it is made before the file
        // is opened.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file()).absolutePath()));
        QFile out(file());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // Checks that every byte went out, so a partial file cannot pass as the typed one.
        ASSERT_EQ(out.write(bytes), bytes.size());
    }

    QByteArray readFile()
    {
        QFile in(file());
        // An empty result on failure makes the final comparison fail with a diff instead of the
        // test stopping here.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    lv::platform::FakePlatform platform;
};

TEST_F(StoredTypesTest, AFileWrittenByHandIsWrittenBackByteForByte)
{
    writeFile(handWrittenFile);
    MPrefManager store;
    auto device = std::make_shared<MHIDDevice>();
    device->modelName = kModelKT202;
    // Loads the file for the device's model; nothing has been saved yet, so the file on disk is
    // still the typed one.
    store.loadPrefWithDevice(device);
    const std::shared_ptr<MPrefHandler> document = store.mPrefHandler();
    // A null document would leave nothing to check or save, so the test stops here.
    ASSERT_TRUE(document);

    // The first shortcut group's twelve keys in file order: index 6 is stored as 23, and index 9
    // as 7 with keycode -1.
    const auto& keys = *document->tablet_kjj_pref->mKJJs->front()->keyModels;
    // Type 23 reads as the named MiddleClick, while the raw 7 compares equal to FunctionType(7),
    // kept as the stored number.
    EXPECT_EQ(keys.at(6)->mType, lv::FunctionType::MiddleClick);
    EXPECT_EQ(keys.at(9)->mType, lv::FunctionType(7));
    // Wheel group entries: the first, stored with mType 1, reads as Scroll; the second, stored
    // with 5, stays WheelFunctionType(5).
    const auto& wheels = *document->tablet_kjj_pref->mKJJs->front()->wheels->wheelGroup;
    EXPECT_EQ(wheels.at(0)->mType, lv::WheelFunctionType::Scroll);
    EXPECT_EQ(wheels.at(1)->mType, lv::WheelFunctionType(5));
    // The pen's upKey holds 77, and that number is kept as it is.
    EXPECT_EQ(document->pen_kjj_pref->mKJJs->front()->upKey->mType, lv::FunctionType(77));

    // The work-area page stores every area it edits through its model, whatever its type.
    MTabletGZQYPref& area = *document->tablet_gzqy_pref;
    // Reads each rotation's board and stores it back under the same key. The file holds boards for
    // 0, 90, 180 and 270, the last with mType -1.
    for (const std::int64_t degrees : {0, 90, 180, 270}) {
        const std::shared_ptr<MTabletGZQYBoardModel> board = area.getBoardModelWithDegrees(degrees);
        // Even the board stored with type -1 must yield a model here.
        ASSERT_TRUE(board) << degrees;
        area.setupBoardModel(board, QString::number(degrees));
    }
    // A stored 1 reads as Custom, and a stored 9 stays BoardType(9) after the round trip through
    // setupBoardModel.
    EXPECT_EQ(area.getBoardModelWithDegrees(90)->mType, MTabletGZQYBoardModel::BoardType::Custom);
    EXPECT_EQ(area.getBoardModelWithDegrees(180)->mType, MTabletGZQYBoardModel::BoardType(9));

    // Writes the whole document to file(). The comparison then covers the tabs, the key order 0,
    // 180, 270, 90 as typed, integer against real tags (such as maxTiltX against maxPress), and
    // the out-of-range 4294967296 and negative -1 type numbers.
    store.savePref();
    EXPECT_EQ(readFile(), QByteArray(handWrittenFile));
}

} // namespace
