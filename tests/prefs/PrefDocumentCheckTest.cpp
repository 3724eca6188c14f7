/*
 * Checks PrefDocumentCheck::repaired, which takes a user's preference document, the model's
 * shipped document if there is one, and the file path. It returns the document with each field the
 * engine reads that is unusable or missing replaced. Shipped values are the fallback; without them
 * an area becomes the whole area and a missing tablet size stays missing. Every repair logs
 * exactly one warning that names the file and the section.field, and keys the check does not know,
 * such as futureKey and somethingNewer, pass through unchanged. Each test builds a sound user
 * document with one field spoiled.
 */
#include "prefs/PrefDocumentCheck.h"

#include "support/RecordedMessages.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using lv::Dictionary;
using lv::Value;

// Area entries carry mType 1 beside the four scales, so the tests can see that a repair keeps
// fields it does not replace. The arguments are Values, so a test can pass a string or NaN in
// place of a number.
Dictionary area(Value x, Value y, Value width, Value height)
{
    return Dictionary{{"offset_x_scale", x},
                      {"offset_y_scale", y},
                      {"offset_width_scale", width},
                      {"offset_height_scale", height},
                      {"mType", 1}};
}

// A pressure curve through (0, 0), two control points at `control` and 1 - `control`, and (1, 1).
Dictionary curve(double control)
{
    const auto point = [](double fraction) { return Dictionary{{"x_scale", fraction}, {"y_scale", fraction}}; };
    return Dictionary{{"start_point", point(0)},
                      {"ctrl_point1", point(control)},
                      {"ctrl_point2", point(1 - control)},
                      {"end_point", point(1)}};
}

// A model's shipped document: a tablet of 50800 by 31750, rotation 90, areas of a quarter.
Dictionary shipped()
{
    // Every shipped area is the same quarter: x 0.25 and width 0.5, so it ends at 0.75. The
    // shipped tablet info has no maxPress.
    const Value quarter = area(0.25, 0.25, 0.5, 0.5);
    return Dictionary{
        {"tabletInfo_pref", Dictionary{{"maxWidth", 50800.0}, {"maxHeight", 31750.0}}},
        {"pen_yg_pref", Dictionary{{"mMode", 0}, {"mMouseSpeed", 2.0}, {"mBezier", curve(0.3)}}},
        {"tablet_gzqy_pref", Dictionary{{"mBoardDegrees", 90},
                                        {"mScreenType", 100},
                                        {"allScreen", quarter},
                                        {"rotateDegrees_board_dict", Dictionary{{"0", quarter}, {"90", quarter}}},
                                        {"singleScreen_dict", Dictionary{{"single_screen", quarter}}}}},
    };
}

// The user's document with one value replaced.
Dictionary userDocument(const QString& section, const QString& key, const Value& entry)
{
    // The user's areas differ from the shipped quarter (boards at 0.1 with size 0.8, screens
    // covering the whole area), so a repaired field can be told apart from a kept one.
    const Value board = area(0.1, 0.1, 0.8, 0.8);
    Dictionary gzqy{
        {"mBoardDegrees", 0},
        {"mScreenType", 100},
        {"allScreen", area(0, 0, 1, 1)},
        {"rotateDegrees_board_dict", Dictionary{{"0", board}, {"90", board}, {"180", board}, {"270", board}}},
        {"singleScreen_dict", Dictionary{{"7", area(0, 0, 1, 1)}}},
        {"futureKey", "kept"}};
    // The tablet size of 16000 by 10000 differs from the shipped 50800 by 31750, and maxPress is
    // present here although the shipped document lacks it.
    Dictionary info{{"maxWidth", 16000.0}, {"maxHeight", 10000.0}, {"maxPress", 8191.0}};
    Dictionary pressure{{"mMode", 1}, {"mMouseSpeed", double(0.1F)}, {"mBezier", curve(0.25)}};
    // Any section name other than the two named here picks the tablet_gzqy_pref dictionary.
    Dictionary& edited = section == "tabletInfo_pref" ? info : section == "pen_yg_pref" ? pressure : gzqy;
    // insert_or_assign replaces a field or adds it; the caller has to erase a field to test a
    // missing one.
    edited.insert_or_assign(key, entry);
    // somethingNewer is a top-level key the check does not know, and it must survive every repair.
    return Dictionary{
        {"tabletInfo_pref", info}, {"tablet_gzqy_pref", gzqy}, {"pen_yg_pref", pressure}, {"somethingNewer", 42}};
}

Value at(const Dictionary& d, const std::vector<QString>& path)
{
    // Walks the path one key at a time. The child is copied out before node is overwritten, so the
    // assignment never reads from the value it replaces.
    Value node(d);
    for (const QString& key : path) {
        const Value child = node[key];
        node = child;
    }
    return node;
}

TEST(PrefDocumentCheck, ASoundDocumentIsKeptAsItIs)
{
    // Rotation 270 is sound and has its own board entry, so nothing needs repair and no warning
    // may be logged.
    const Dictionary read = userDocument("tablet_gzqy_pref", "mBoardDegrees", 270);
    lv::test::RecordedMessages log(QtWarningMsg);
    // Comparing as Values compares the whole tree, unknown keys included.
    EXPECT_TRUE(Value(PrefDocumentCheck::repaired(read, shipped(), "/s/.KT202")) == Value(read));
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join("\n").toStdString();
}

TEST(PrefDocumentCheck, AnUnusableAreaTakesTheModelsDefaultAreaWithOneLineNamingFileAndField)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each case spoils one scale of board 0 and names the field the warning must mention. Tiny and
    // huge sizes fail too, and beyond the edge fails because x plus width is 0.5 plus 0.75, or
    // 1.25, which is past 1.
    const struct {
        const char* what;
        Value board;
        const char* field;
    } cases[] = {
        {"zero width", area(0.0, 0.0, 0.0, 1.0), "offset_width_scale"},
        {"negative height", area(0.0, 0.0, 1.0, -0.5), "offset_height_scale"},
        {"tiny width", area(0.0, 0.0, 1e-9, 1.0), "offset_width_scale"},
        {"huge height", area(0.0, 0.0, 1.0, 1e12), "offset_height_scale"},
        {"not finite", area(nan, 0.0, 1.0, 1.0), "offset_x_scale"},
        {"a string", area(0.0, "wide", 1.0, 1.0), "offset_y_scale"},
        {"beyond the edge", area(0.5, 0.0, 0.75, 1.0), "offset_width_scale"},
    };
    for (const auto& c : cases) {
        // Only board 0 remains, and 0 is the user's current rotation; the missing 90, 180 and 270
        // boards must raise no warning of their own.
        const Dictionary read =
            userDocument("tablet_gzqy_pref", "rotateDegrees_board_dict", Dictionary{{"0", c.board}});
        lv::test::RecordedMessages log(QtWarningMsg);
        const Dictionary fixed = PrefDocumentCheck::repaired(read, shipped(), "/s/.KT202");
        const Value board = at(fixed, {"tablet_gzqy_pref", "rotateDegrees_board_dict", "0"});
        // All four scales take shipped board 0's quarter, x 0.25 and width 0.5, even when only one
        // scale was bad.
        EXPECT_EQ(board["offset_x_scale"].toReal(), 0.25) << c.what;
        EXPECT_EQ(board["offset_width_scale"].toReal(), 0.5) << c.what;
        EXPECT_EQ(board["mType"].toInteger(), 1) << c.what << ": the rest of the entry stays";
        ASSERT_EQ(log.lines().size(), 1) << c.what;
        EXPECT_TRUE(log.lines().front().contains("/s/.KT202")) << c.what;
        EXPECT_TRUE(log.lines().front().contains(QLatin1String(c.field))) << log.lines().front().toStdString();
        EXPECT_EQ(at(fixed, {"tablet_gzqy_pref", "futureKey"}).toString(), "kept") << c.what;
        EXPECT_EQ(at(fixed, {"somethingNewer"}).toInteger(), 42) << c.what;
    }
}

TEST(PrefDocumentCheck, ScreenAreasRotationAndTabletSizeFallBackToTheModelsDefaults)
{
    Dictionary fixed =
        PrefDocumentCheck::repaired(userDocument("tablet_gzqy_pref", "mBoardDegrees", 45), shipped(), "f");
    // 45 is rejected where 270 was accepted above, and it takes the shipped 90.
    EXPECT_EQ(at(fixed, {"tablet_gzqy_pref", "mBoardDegrees"}).toInteger(), 90);

    fixed =
        PrefDocumentCheck::repaired(userDocument("tablet_gzqy_pref", "allScreen", area(0, 0, 0, 0)), shipped(), "f");
    EXPECT_EQ(at(fixed, {"tablet_gzqy_pref", "allScreen", "offset_width_scale"}).toReal(), 0.5);

    fixed = PrefDocumentCheck::repaired(
        userDocument("tablet_gzqy_pref", "singleScreen_dict", Dictionary{{"7", area(0, 0, 2, 1)}}), shipped(), "f");
    EXPECT_EQ(at(fixed, {"tablet_gzqy_pref", "singleScreen_dict", "7", "offset_width_scale"}).toReal(), 0.5)
        << "a display's area falls back to the shipped single-screen area";

    // Zero, negative, oversized and text widths all take the shipped 50800, and only that field
    // changes.
    for (const Value& bad : {Value(0.0), Value(-3.0), Value(1e9), Value("big")}) {
        fixed = PrefDocumentCheck::repaired(userDocument("tabletInfo_pref", "maxWidth", bad), shipped(), "f");
        EXPECT_EQ(at(fixed, {"tabletInfo_pref", "maxWidth"}).toReal(), 50800.0);
        EXPECT_EQ(at(fixed, {"tabletInfo_pref", "maxHeight"}).toReal(), 10000.0) << "a sound field stays";
    }

    Dictionary withoutHeight = userDocument("tabletInfo_pref", "maxWidth", 16000.0);
    Dictionary info = withoutHeight["tabletInfo_pref"].toDictionary();
    info.erase("maxHeight");
    withoutHeight["tabletInfo_pref"] = info;
    fixed = PrefDocumentCheck::repaired(withoutHeight, shipped(), "f");
    EXPECT_EQ(at(fixed, {"tabletInfo_pref", "maxHeight"}).toReal(), 31750.0) << "a missing tablet size too";
    EXPECT_FALSE(at(PrefDocumentCheck::repaired(withoutHeight, std::nullopt, "f"), {"tabletInfo_pref"})
                     .toDictionary()
                     .contains("maxHeight"))
        << "without a shipped size it stays missing";
}

TEST(PrefDocumentCheck, WithoutAShippedDefaultAnAreaBecomesTheWholeArea)
{
    // Without a shipped document, board 90 becomes x 0, y 0, width 1 and height 1. It is repaired
    // although the current rotation is 0.
    const Dictionary fixed = PrefDocumentCheck::repaired(
        userDocument("tablet_gzqy_pref", "rotateDegrees_board_dict", Dictionary{{"90", area(0, 0, 0, 0)}}),
        std::nullopt, "f");
    const Value board = at(fixed, {"tablet_gzqy_pref", "rotateDegrees_board_dict", "90"});
    EXPECT_EQ(board["offset_width_scale"].toReal(), 1.0);
    EXPECT_EQ(board["offset_height_scale"].toReal(), 1.0);
    EXPECT_EQ(board["offset_x_scale"].toReal(), 0.0);
}

// The fields the engine reads for every report, each missing, of another kind or out of its range:
// each takes the shipped value with one log line naming the field, and the rest stays.
TEST(PrefDocumentCheck, WhatTheEngineReadsForEveryReportTakesTheShippedValue)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Value gone; // a null value stands for a missing field
    // Expected values come from the shipped document: quarter areas give width 0.5, screen choice
    // 100, rotation 90, mode 0, mouse speed 2.0, curve control 0.3, and the maxPress of 2047 added
    // below. Mouse speeds outside 0.1 to 5.0 fail, even 0.09 and 5.01.
    const struct {
        const char* what;
        const char* section;
        const char* field;
        Value value;
        // Where the repaired value lies, and what the log line names.
        std::vector<QString> path;
        Value expected;
    } cases[] = {
        {"no board of the rotation",
         "tablet_gzqy_pref",
         "rotateDegrees_board_dict",
         Dictionary{{"90", area(0, 0, 1, 1)}},
         {"tablet_gzqy_pref", "rotateDegrees_board_dict", "0", "offset_width_scale"},
         0.5},
        {"an empty board",
         "tablet_gzqy_pref",
         "rotateDegrees_board_dict",
         Dictionary{{"0", Dictionary{}}},
         {"tablet_gzqy_pref", "rotateDegrees_board_dict", "0", "offset_width_scale"},
         0.5},
        {"a board without its width",
         "tablet_gzqy_pref",
         "rotateDegrees_board_dict",
         Dictionary{{"0", Dictionary{{"offset_x_scale", 0.0}, {"offset_y_scale", 0.0}, {"offset_height_scale", 1.0}}}},
         {"tablet_gzqy_pref", "rotateDegrees_board_dict", "0", "offset_width_scale"},
         0.5},
        {"no boards",
         "tablet_gzqy_pref",
         "rotateDegrees_board_dict",
         gone,
         {"tablet_gzqy_pref", "rotateDegrees_board_dict", "0", "offset_width_scale"},
         0.5},
        {"no all-screens area",
         "tablet_gzqy_pref",
         "allScreen",
         gone,
         {"tablet_gzqy_pref", "allScreen", "offset_width_scale"},
         0.5},
        {"an all-screens area without its width",
         "tablet_gzqy_pref",
         "allScreen",
         Dictionary{{"offset_x_scale", 0.0}, {"offset_y_scale", 0.0}, {"offset_height_scale", 1.0}},
         {"tablet_gzqy_pref", "allScreen", "offset_width_scale"},
         0.5},
        {"an unknown screen choice", "tablet_gzqy_pref", "mScreenType", 7, {"tablet_gzqy_pref", "mScreenType"}, 100},
        {"no screen choice", "tablet_gzqy_pref", "mScreenType", gone, {"tablet_gzqy_pref", "mScreenType"}, 100},
        {"no rotation", "tablet_gzqy_pref", "mBoardDegrees", gone, {"tablet_gzqy_pref", "mBoardDegrees"}, 90},
        {"an unknown mode", "pen_yg_pref", "mMode", 2, {"pen_yg_pref", "mMode"}, 0},
        {"no mouse speed", "pen_yg_pref", "mMouseSpeed", gone, {"pen_yg_pref", "mMouseSpeed"}, 2.0},
        {"a huge mouse speed", "pen_yg_pref", "mMouseSpeed", 1e308, {"pen_yg_pref", "mMouseSpeed"}, 2.0},
        {"a negative mouse speed", "pen_yg_pref", "mMouseSpeed", -1e9, {"pen_yg_pref", "mMouseSpeed"}, 2.0},
        {"a mouse speed of zero", "pen_yg_pref", "mMouseSpeed", 0.0, {"pen_yg_pref", "mMouseSpeed"}, 2.0},
        {"a mouse speed below the slider", "pen_yg_pref", "mMouseSpeed", 0.09, {"pen_yg_pref", "mMouseSpeed"}, 2.0},
        {"a mouse speed above the slider", "pen_yg_pref", "mMouseSpeed", 5.01, {"pen_yg_pref", "mMouseSpeed"}, 2.0},
        {"an infinite mouse speed", "pen_yg_pref", "mMouseSpeed", inf, {"pen_yg_pref", "mMouseSpeed"}, 2.0},
        {"a mouse speed of text", "pen_yg_pref", "mMouseSpeed", "fast", {"pen_yg_pref", "mMouseSpeed"}, 2.0},
        {"a curve point outside",
         "pen_yg_pref",
         "mBezier",
         Dictionary{{"start_point", Dictionary{{"x_scale", 0.0}, {"y_scale", nan}}}},
         {"pen_yg_pref", "mBezier", "ctrl_point1", "x_scale"},
         0.3},
        {"no curve", "pen_yg_pref", "mBezier", gone, {"pen_yg_pref", "mBezier", "ctrl_point1", "x_scale"}, 0.3},
        {"no pressure range", "tabletInfo_pref", "maxPress", -1.0, {"tabletInfo_pref", "maxPress"}, 2047.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Dictionary read = userDocument(QLatin1String(c.section), QLatin1String(c.field), c.value);
        // A null case value means the field is erased from its section rather than stored as null.
        if (c.value.isNull()) {
            Dictionary section = read[QLatin1String(c.section)].toDictionary();
            section.erase(QLatin1String(c.field));
            read[QLatin1String(c.section)] = section;
        }
        // The shipped document gains a maxPress of 2047, so a bad maxPress has a value to fall
        // back to.
        Dictionary shippedDocument = shipped();
        Dictionary info = shippedDocument["tabletInfo_pref"].toDictionary();
        info["maxPress"] = 2047.0;
        shippedDocument["tabletInfo_pref"] = info;
        lv::test::RecordedMessages log(QtWarningMsg);
        const Dictionary fixed = PrefDocumentCheck::repaired(read, shippedDocument, "/s/.KT202");
        // For the NaN curve point the whole curve is replaced: ctrl_point1 reads the shipped 0.3,
        // not the user's 0.25, though only start_point was bad.
        EXPECT_TRUE(at(fixed, c.path) == c.expected) << at(fixed, c.path).toReal();
        ASSERT_EQ(log.lines().size(), 1) << log.lines().join("\n").toStdString();
        EXPECT_TRUE(log.lines().front().contains("/s/.KT202"));
        // The warning names the section and the field joined by a dot, such as
        // pen_yg_pref.mMouseSpeed, even when the repaired value lies deeper, as for a missing
        // board 0.
        EXPECT_TRUE(log.lines().front().contains(QLatin1String(c.section) + '.' + QLatin1String(c.field)))
            << log.lines().front().toStdString();
        EXPECT_EQ(at(fixed, {"tablet_gzqy_pref", "futureKey"}).toString(), "kept");
    }
}

// The slider's own ends, stored as the page stores them (a float widened), are sound.
TEST(PrefDocumentCheck, TheSlidersEndsAreSoundMouseSpeeds)
{
    // double(0.1F) lies slightly above 0.1 and 5.0F is exact; both must pass while 0.09 and 5.01
    // fail.
    for (const float speed : {0.1F, 5.0F}) {
        const Dictionary read = userDocument("pen_yg_pref", "mMouseSpeed", double(speed));
        lv::test::RecordedMessages log(QtWarningMsg);
        EXPECT_TRUE(Value(PrefDocumentCheck::repaired(read, shipped(), "f")) == Value(read)) << speed;
        EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join("\n").toStdString();
    }
}

// A display chosen on its own maps through its own area: one the file lacks is made from the
// file's template, as the work-area page makes it.
TEST(PrefDocumentCheck, TheChosenDisplayGetsAnAreaFromTheTemplate)
{
    // Screen type 101 with mDisplayID_str 9 chooses a single display, but singleScreen_dict holds
    // only the single_screen entry, so entry 9 must be made.
    Dictionary read = userDocument("tablet_gzqy_pref", "mScreenType", 101);
    Dictionary gzqy = read["tablet_gzqy_pref"].toDictionary();
    gzqy["mDisplayID_str"] = "9";
    gzqy["singleScreen_dict"] = Dictionary{{"single_screen", area(0.1, 0.2, 0.5, 0.6)}};
    read["tablet_gzqy_pref"] = gzqy;
    lv::test::RecordedMessages log(QtWarningMsg);
    const Dictionary fixed = PrefDocumentCheck::repaired(read, shipped(), "f");
    // The made entry copies that entry's scales (y 0.2, width 0.5) rather than the shipped
    // quarter, and it gains the display id.
    const Value made = at(fixed, {"tablet_gzqy_pref", "singleScreen_dict", "9"});
    EXPECT_EQ(made["offset_y_scale"].toReal(), 0.2);
    EXPECT_EQ(made["offset_width_scale"].toReal(), 0.5);
    EXPECT_EQ(made["mDisplayID_str"].toString(), "9");
    // Making the entry counts as one repair, logged under singleScreen_dict.9.
    EXPECT_EQ(log.linesWith("singleScreen_dict.9").size(), 1) << log.lines().join("\n").toStdString();
}

} // namespace
