/*
 * Checks that MTabletBoardMasonryPrefHandler turns the "MTabletBoardMasonry" plist of a temporary
 * bundle into one layout per model name. SetUp writes the resource before each test, and each test
 * calls setupHandler afterwards, so the handler reads whatever the bundle holds at that moment. A
 * model's board, wheel and key panel become typed objects, while the key panel's per-key entries
 * stay a plain dictionary that frameForKey parses on demand. A missing resource, or one whose root
 * is an array, leaves the handler with no models at all.
 */
#include "shell/MTabletBoardMasonryPrefHandler.h"

#include "TemporaryBundle.h"

#include <gtest/gtest.h>

namespace {

using lv::Dictionary;

// Builds a frame entry from the four keys the handler reads as left, top, width and height. For
// example, masonryFrame(150, 90, 320, 152) comes back from rect() as QRectF(150, 90, 320, 152).
Dictionary masonryFrame(double left, double top, double width, double height)
{
    return {{"mLeft", left}, {"mTop", top}, {"mWidth", width}, {"mHeight", height}};
}

// Key "3" holds a real frame and key "4" holds a string, so frameForKey is tried on an entry that
// parses and on one that does not. The whole dictionary is also compared as it stands, which shows
// the handler keeps the key entries unchanged.
const Dictionary kKeys{{"3", masonryFrame(150, 90, 320, 152)}, {"4", "not a frame"}};

// Three models: one laid out in full, one whose entry is no dictionary, one with a board alone.
class MTabletBoardMasonryPrefHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // KT201 has every part, KT202's entry is an array rather than a dictionary, and KT203 has
        // a board but no wheel_kjj or key_kjj.
        bundle.write("plist", "MTabletBoardMasonry",
                     Dictionary{
                         {"KT201", Dictionary{{"board", Dictionary{{"mWidth", 548.0}, {"mHeight", 288.0}}},
                                              {"wheel_kjj", masonryFrame(188, 30, 320, 152)},
                                              {"key_kjj", Dictionary{{"mDefault", masonryFrame(188, 36, 320, 152)},
                                                                     {"keys", kKeys}}}}},
                         {"KT202", lv::Array{1, 2}},
                         {"KT203", Dictionary{{"board", Dictionary{{"mWidth", 600.0}, {"mHeight", 300.0}}}}},
                     });
    }

    lv::test::TemporaryBundle bundle;
};

TEST_F(MTabletBoardMasonryPrefHandlerTest, BuildsEachPartAsItsClassAndKeepsKeysAsADictionary)
{
    const auto pref = MTabletBoardMasonryPrefHandler::setupHandler()->getPrefWithModelName("KT201");
    ASSERT_TRUE(pref);
    ASSERT_TRUE(pref->board);
    EXPECT_EQ(pref->board->size(), QSizeF(548, 288));
    ASSERT_TRUE(pref->wheel_kjj);
    EXPECT_EQ(pref->wheel_kjj->rect(), QRectF(188, 30, 320, 152));
    ASSERT_TRUE(pref->key_kjj && pref->key_kjj->mDefault);
    EXPECT_EQ(pref->key_kjj->mDefault->rect(), QRectF(188, 36, 320, 152));
    EXPECT_EQ(pref->key_kjj->keys, kKeys);

    // frameForKey takes an integer and looks it up by its decimal text, so 3 finds the "3" entry.
    const auto key3 = pref->key_kjj->frameForKey(3);
    ASSERT_TRUE(key3);
    EXPECT_EQ(key3->rect(), QRectF(150, 90, 320, 152));
    EXPECT_FALSE(pref->key_kjj->frameForKey(4)) << "an entry that is no frame";
    EXPECT_FALSE(pref->key_kjj->frameForKey(1)) << "a key without an entry";
}

TEST_F(MTabletBoardMasonryPrefHandlerTest, AModelWithoutAUsableEntryHasNoLayout)
{
    const auto handler = MTabletBoardMasonryPrefHandler::setupHandler();
    EXPECT_FALSE(handler->getPrefWithModelName("KT999"));
    EXPECT_FALSE(handler->getPrefWithModelName("KT202"));
    EXPECT_FALSE(handler->getPrefWithModelName(""));
}

TEST_F(MTabletBoardMasonryPrefHandlerTest, AModelWithoutKeysOrWheelHasNoPanelFrames)
{
    const auto pref = MTabletBoardMasonryPrefHandler::setupHandler()->getPrefWithModelName("KT203");
    ASSERT_TRUE(pref && pref->board);
    EXPECT_FALSE(pref->wheel_kjj);
    EXPECT_FALSE(pref->key_kjj);
}

// This test uses no fixture, so the bundle starts empty and the first setupHandler finds no
// resource. The bundle is then rewritten with an array root, which is also rejected, even though
// the array holds a model entry.
TEST(MTabletBoardMasonryPrefHandler, AMissingOrMalformedResourceGivesNoLayouts)
{
    lv::test::TemporaryBundle bundle;
    EXPECT_TRUE(MTabletBoardMasonryPrefHandler::setupHandler()->modelName_pref_dict.empty());
    bundle.write("plist", "MTabletBoardMasonry", lv::Array{Dictionary{{"KT201", Dictionary{}}}});
    const auto handler = MTabletBoardMasonryPrefHandler::setupHandler();
    EXPECT_TRUE(handler->modelName_pref_dict.empty());
    EXPECT_FALSE(handler->getPrefWithModelName("KT201"));
}

} // namespace
