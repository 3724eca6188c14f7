#include "prefs/PrefDocumentCheck.h"

#include "support/RecordedMessages.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using lv::Dictionary;
using lv::Value;

Dictionary area(Value x, Value y, Value width, Value height)
{
    return Dictionary{{"offset_x_scale", x},
                      {"offset_y_scale", y},
                      {"offset_width_scale", width},
                      {"offset_height_scale", height},
                      {"mType", 1}};
}

// A model's shipped document: a tablet of 50800 by 31750, rotation 90, areas of a quarter.
Dictionary shipped()
{
    const Value quarter = area(0.25, 0.25, 0.5, 0.5);
    return Dictionary{
        {"tabletInfo_pref", Dictionary{{"maxWidth", 50800.0}, {"maxHeight", 31750.0}}},
        {"tablet_gzqy_pref", Dictionary{{"mBoardDegrees", 90},
                                        {"allScreen", quarter},
                                        {"rotateDegrees_board_dict", Dictionary{{"0", quarter}, {"90", quarter}}},
                                        {"singleScreen_dict", Dictionary{{"single_screen", quarter}}}}},
    };
}

// The user's document with one value replaced.
Dictionary userDocument(const QString& section, const QString& key, const Value& entry)
{
    Dictionary gzqy{{"mBoardDegrees", 180},
                    {"allScreen", area(0, 0, 1, 1)},
                    {"rotateDegrees_board_dict", Dictionary{{"0", area(0.1, 0.1, 0.8, 0.8)}}},
                    {"singleScreen_dict", Dictionary{{"7", area(0, 0, 1, 1)}}},
                    {"futureKey", "kept"}};
    Dictionary info{{"maxWidth", 16000.0}, {"maxHeight", 10000.0}, {"maxPress", 8191.0}};
    (section == "tabletInfo_pref" ? info : gzqy).insert_or_assign(key, entry);
    return Dictionary{{"tabletInfo_pref", info}, {"tablet_gzqy_pref", gzqy}, {"somethingNewer", 42}};
}

Value at(const Dictionary& d, std::initializer_list<QString> path)
{
    Value node(d);
    for (const QString& key : path) {
        const Value child = node[key];
        node = child;
    }
    return node;
}

TEST(PrefDocumentCheck, ASoundDocumentIsKeptAsItIs)
{
    const Dictionary read = userDocument("tablet_gzqy_pref", "mBoardDegrees", 270);
    lv::test::RecordedMessages log(QtWarningMsg);
    EXPECT_TRUE(Value(PrefDocumentCheck::repaired(read, shipped(), "/s/.KT202")) == Value(read));
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join("\n").toStdString();
}

TEST(PrefDocumentCheck, AnUnusableAreaTakesTheModelsDefaultAreaWithOneLineNamingFileAndField)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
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
        const Dictionary read =
            userDocument("tablet_gzqy_pref", "rotateDegrees_board_dict", Dictionary{{"0", c.board}});
        lv::test::RecordedMessages log(QtWarningMsg);
        const Dictionary fixed = PrefDocumentCheck::repaired(read, shipped(), "/s/.KT202");
        const Value board = at(fixed, {"tablet_gzqy_pref", "rotateDegrees_board_dict", "0"});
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
    EXPECT_EQ(at(fixed, {"tablet_gzqy_pref", "mBoardDegrees"}).toInteger(), 90);

    fixed =
        PrefDocumentCheck::repaired(userDocument("tablet_gzqy_pref", "allScreen", area(0, 0, 0, 0)), shipped(), "f");
    EXPECT_EQ(at(fixed, {"tablet_gzqy_pref", "allScreen", "offset_width_scale"}).toReal(), 0.5);

    fixed = PrefDocumentCheck::repaired(
        userDocument("tablet_gzqy_pref", "singleScreen_dict", Dictionary{{"7", area(0, 0, 2, 1)}}), shipped(), "f");
    EXPECT_EQ(at(fixed, {"tablet_gzqy_pref", "singleScreen_dict", "7", "offset_width_scale"}).toReal(), 0.5)
        << "a display's area falls back to the shipped single-screen area";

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
    const Dictionary fixed = PrefDocumentCheck::repaired(
        userDocument("tablet_gzqy_pref", "rotateDegrees_board_dict", Dictionary{{"90", area(0, 0, 0, 0)}}),
        std::nullopt, "f");
    const Value board = at(fixed, {"tablet_gzqy_pref", "rotateDegrees_board_dict", "90"});
    EXPECT_EQ(board["offset_width_scale"].toReal(), 1.0);
    EXPECT_EQ(board["offset_height_scale"].toReal(), 1.0);
    EXPECT_EQ(board["offset_x_scale"].toReal(), 0.0);
}

} // namespace
