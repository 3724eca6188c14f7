/*
 * Checks how MTabletGZQYPref hands out and stores screen and board areas kept in its dictionaries.
 * The getters build a new model from a dictionary entry on each call, so edits to a returned model
 * reach the dictionary only through setupScreenModel or setupBoardModel. readBoardModelWithDegrees
 * fills a model the caller owns instead, and reads the entry again on every call. The tests set
 * public fields such as mScreenType and the dictionaries directly, then check the saved form from
 * toDictionary and the label texts for rotations and board types.
 */
#include "prefs/MTabletGZQYPref.h"
#include "common/core/Bundle.h"
#include "common/core/LVLanguageHandler.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

namespace {

using lv::Dictionary;
using lv::Value;

// Builds an area entry that spans the full height and varies only x and width; area(0.5, 0.5), for
// example, covers the right half.
Dictionary area(double x, double width)
{
    return {
        {"offset_x_scale", x}, {"offset_width_scale", width}, {"offset_y_scale", 0.0}, {"offset_height_scale", 1.0}};
}

TEST(MTabletGZQYPrefTest, AllScreensGiveTheStoredAreaWhateverTheKey)
{
    MTabletGZQYPref pref;
    pref.mScreenType = MTabletGZQYPref::kScreenTypeAll;
    pref.allScreen = std::make_shared<MTabletGZQYScreenModel>();
    // A single-screen entry under the same key must not win: in all-screens mode the lookup
    // returns the stored allScreen pointer itself, not a copy.
    pref.singleScreen_dict = Dictionary{{"724", Value(area(0.5, 0.5))}};
    EXPECT_EQ(pref.getScreenModelWithDisplayIDStr("724"), pref.allScreen);
    EXPECT_EQ(pref.getScreenModelWithDisplayIDStr("all_screen"), pref.allScreen);
}

TEST(MTabletGZQYPrefTest, OneDisplayGivesANewModelOnlyOnceTheDisplayHasAnArea)
{
    MTabletGZQYPref pref;
    pref.mScreenType = MTabletGZQYPref::kScreenTypeSingle;
    pref.allScreen = std::make_shared<MTabletGZQYScreenModel>();
    EXPECT_FALSE(pref.getScreenModelWithDisplayIDStr("724")) << "no dictionary at all";

    Dictionary single = area(0, 1);
    single["mDisplayID_str"] = "single_screen";
    pref.singleScreen_dict = Dictionary{{"single_screen", Value(single)}};
    // The dictionary holds only the single_screen entry, so an unknown display id gets no model
    // rather than that entry.
    EXPECT_FALSE(pref.getScreenModelWithDisplayIDStr("724"));

    const auto firstArea = pref.getScreenModelWithDisplayIDStr("single_screen");
    ASSERT_TRUE(firstArea);
    // The copy is given display 724 and a new x, but the dictionary still has no 724 entry until
    // the copy is stored.
    firstArea->mDisplayID_str = "724";
    firstArea->offset_x_scale = 0.25;
    EXPECT_FALSE(pref.getScreenModelWithDisplayIDStr("724")) << "a returned model is not the stored one";

    // setupScreenModel files the model under its own mDisplayID_str, so it lands at 724 while
    // single_screen keeps x 0. Each get builds a new model, so even the stored entry comes back as
    // a different pointer.
    pref.setupScreenModel(firstArea);
    const auto stored = pref.getScreenModelWithDisplayIDStr("724");
    ASSERT_TRUE(stored);
    EXPECT_NE(stored, firstArea);
    EXPECT_EQ(stored->offset_x_scale, 0.25);
    EXPECT_EQ(pref.getScreenModelWithDisplayIDStr("single_screen")->offset_x_scale, 0.0);
}

TEST(MTabletGZQYPrefTest, StoringIntoADictionaryTheFileLackedCreatesIt)
{
    MTabletGZQYPref pref;
    pref.mScreenType = MTabletGZQYPref::kScreenTypeSingle;
    // No dictionary is loaded, so both setup calls must create one; setupBoardModel without a key
    // files the board under mBoardDegrees written as text, here "270".
    pref.mBoardDegrees = 270;

    auto screen = std::make_shared<MTabletGZQYScreenModel>();
    screen->mDisplayID_str = "61";
    screen->offset_width_scale = 0.75;
    pref.setupScreenModel(screen);
    auto board = std::make_shared<MTabletGZQYBoardModel>();
    board->mType = MTabletGZQYBoardModel::BoardType::Custom;
    board->offset_height_scale = 0.5;
    pref.setupBoardModel(board);

    const Dictionary saved = pref.toDictionary();
    // Fields that were never set are saved as 0.0, and the Custom board type is saved as the
    // integer 1.
    EXPECT_TRUE(saved.at("singleScreen_dict")["61"]
                == Value(Dictionary{{"mDisplayID_str", "61"},
                                    {"offset_x_scale", 0.0},
                                    {"offset_width_scale", 0.75},
                                    {"offset_y_scale", 0.0},
                                    {"offset_height_scale", 0.0}}));
    EXPECT_TRUE(saved.at("rotateDegrees_board_dict")["270"]
                == Value(Dictionary{{"mType", 1},
                                    {"offset_x_scale", 0.0},
                                    {"offset_width_scale", 0.0},
                                    {"offset_y_scale", 0.0},
                                    {"offset_height_scale", 0.5}}));
}

TEST(MTabletGZQYPrefTest, AScreenAreaWithoutADisplayIdIsNotStored)
{
    MTabletGZQYPref pref;
    // A default model gives no display id to key it by, and nullptr gives nothing, so neither call
    // may create singleScreen_dict.
    pref.setupScreenModel(std::make_shared<MTabletGZQYScreenModel>());
    pref.setupScreenModel(nullptr);
    EXPECT_FALSE(pref.singleScreen_dict);
}

TEST(MTabletGZQYPrefTest, BoardModelsAreFreshCopiesPerRotation)
{
    MTabletGZQYPref pref;
    EXPECT_FALSE(pref.getBoardModelWithDegrees(0)) << "no dictionary at all";
    // Rotation keys are the degrees written as text; 0 has no entry, so the lookup fails rather
    // than falling back to 90.
    pref.rotateDegrees_board_dict = Dictionary{{"90", Value(area(0.125, 0.5))}};
    EXPECT_FALSE(pref.getBoardModelWithDegrees(0));

    const auto first = pref.getBoardModelWithDegrees(90);
    const auto second = pref.getBoardModelWithDegrees(90);
    ASSERT_TRUE(first && second);
    // Two calls give two distinct models built from the same entry, so changing one leaves the
    // dictionary at 0.125.
    EXPECT_NE(first, second);
    first->offset_x_scale = 0.9;
    EXPECT_EQ(pref.getBoardModelWithDegrees(90)->offset_x_scale, 0.125);

    // An explicit key overrides mBoardDegrees: the edited copy is stored as 180, and the 90 entry
    // stays as it was.
    pref.setupBoardModel(first, "180");
    EXPECT_EQ(pref.getBoardModelWithDegrees(180)->offset_x_scale, 0.9);
    EXPECT_EQ(pref.getBoardModelWithDegrees(90)->offset_x_scale, 0.125);
}

// Pen samples read the area into one model again and again; every way the entry changes must show.
TEST(MTabletGZQYPrefTest, ReadingIntoAModelFollowsEveryChangeOfTheEntry)
{
    MTabletGZQYPref pref;
    MTabletGZQYBoardModel model;
    model.offset_x_scale = 0.75;
    EXPECT_FALSE(pref.readBoardModelWithDegrees(90, model)) << "no dictionary at all";
    pref.rotateDegrees_board_dict = Dictionary{{"90", Value(area(0.125, 0.5))}, {"180", Value(1.0)}};
    EXPECT_FALSE(pref.readBoardModelWithDegrees(0, model)) << "no entry";
    EXPECT_FALSE(pref.readBoardModelWithDegrees(180, model)) << "an entry that is no dictionary";
    EXPECT_EQ(model.offset_x_scale, 0.75) << "a failed read leaves the model";

    // A successful read overwrites the model's fields from the entry. A second read then undoes
    // the caller's own edit, so nothing is kept between reads.
    ASSERT_TRUE(pref.readBoardModelWithDegrees(90, model));
    EXPECT_EQ(model.offset_x_scale, 0.125);
    EXPECT_EQ(model.offset_width_scale, 0.5);
    model.offset_x_scale = 0.9;
    ASSERT_TRUE(pref.readBoardModelWithDegrees(90, model));
    EXPECT_EQ(model.offset_x_scale, 0.125) << "the caller's change is not the document's";

    auto stored = std::make_shared<MTabletGZQYBoardModel>();
    stored->offset_x_scale = 0.25;
    stored->offset_width_scale = 0.5;
    pref.mBoardDegrees = 90;
    // Stored under mBoardDegrees, here 90, replacing the area that was written above.
    pref.setupBoardModel(stored);
    ASSERT_TRUE(pref.readBoardModelWithDegrees(90, model));
    EXPECT_EQ(model.offset_x_scale, 0.25) << "stored through the model";

    (*pref.rotateDegrees_board_dict)["90"] = Value(area(0.375, 0.25));
    // This write goes straight into the dictionary, bypassing setupBoardModel, and must still show
    // on the next read.
    ASSERT_TRUE(pref.readBoardModelWithDegrees(90, model));
    EXPECT_EQ(model.offset_x_scale, 0.375) << "the entry replaced in place";

    pref.rotateDegrees_board_dict = Dictionary{{"90", Value(area(0.5, 0.125))}};
    ASSERT_TRUE(pref.readBoardModelWithDegrees(90, model));
    EXPECT_EQ(model.offset_x_scale, 0.5) << "the whole dictionary replaced";
    EXPECT_EQ(model.offset_width_scale, 0.125);
}

TEST(MTabletGZQYPrefTest, Texts)
{
    // The degree label is the number followed by the degree sign, 0 included.
    EXPECT_EQ(MTabletGZQYPref::getTextWithBoardDegrees(90), QString::fromUtf8("90°"));
    EXPECT_EQ(MTabletGZQYPref::getTextWithBoardDegrees(0), QString::fromUtf8("0°"));

    lv::platform::FakePlatform platform;
    using BoardType = MTabletGZQYBoardModel::BoardType;
    // Only types 0 and 1 have labels; any other value, negative ones included, gives no text.
    EXPECT_EQ(MTabletGZQYPref::getTextWithBoardType(BoardType(2)), std::nullopt);
    EXPECT_EQ(MTabletGZQYPref::getTextWithBoardType(BoardType(-1)), std::nullopt);
    EXPECT_EQ(MTabletGZQYPref::getTextWithBoardType(BoardType(0)), QStringLiteral("屏幕比例"))
        << "no language: the key";

    // Choosing English through the handler routes the board-type labels through the main bundle's
    // English table.
    LVLanguageHandler languages(platform.userDefaults(), platform.systemLanguages());
    languages.setUserLanguage(QStringLiteral("en"));
    const std::optional<lv::StringsTable> table = lv::Bundle::main().strings("en");
    ASSERT_TRUE(table);
    for (const auto& [type, key] : {std::pair{0, QStringLiteral("屏幕比例")}, std::pair{1, QStringLiteral("自定义")}}) {
        // The expected label is the table's entry when it has one and the key itself otherwise, so
        // the check holds whether or not both keys are translated.
        const QString expected = table->contains(key) ? table->value(key) : key;
        EXPECT_EQ(MTabletGZQYPref::getTextWithBoardType(BoardType(type)), expected);
    }
}

} // namespace
