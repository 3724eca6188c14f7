/*
 * Checks how LVNibRegistry builds a typed view from a property-list layout in a temporary main
 * bundle. SetUp writes four layouts into the bundle's nibs folder, and each test loads them by
 * name with loadFormNibWithName and then reads sizes, outlet frames and button tags off the
 * result. A load that cannot serve gives an empty result and exactly one warning. A factory
 * registered with registerNib is used ahead of a bundle file of the same name.
 */
#include "common/core/LVNibRegistry.h"
#include "common/widgets/MHighlightedImageBtn.h"
#include "shell/MGZQYBoardView.h"
#include "shell/MTabletBoardView.h"

#include "NibFrame.h"
#include "TemporaryBundle.h"
#include "support/RecordedMessages.h"

#include <gtest/gtest.h>

namespace {

using lv::Dictionary;

// The top-level size becomes the view's size, and each outlet key carries the frame of the member
// it names, so gzqyView must end up at 100,20 with 180 x 160.
const Dictionary kWorkArea{
    {"class", "MGZQYBoardView"},
    {"size", Dictionary{{"width", 300}, {"height", 200}}},
    {"ivBoard", Dictionary{{"frame", nibFrame(0, 0, 300, 200)}}},
    {"gzqyView", Dictionary{{"frame", nibFrame(100, 20, 180, 160)}}},
};

class PictureNibLoadingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This name is loaded by the first test and is later shadowed by a factory registered in
        // code.
        bundle.write("nibs", "MGZQYBoardView_KT201_0", kWorkArea);
        // The board has keys tagged 1 and 2 and a wheel tagged 3. The first test finds the key
        // tagged 2 under the object name keyButton2, so key objects are named after their tag.
        bundle.write("nibs", "MTabletBoardView_KT201",
                     Dictionary{{"class", "MTabletBoardView"},
                                {"size", Dictionary{{"width", 300}, {"height", 200}}},
                                {"keys", lv::Array{Dictionary{{"tag", 1}, {"frame", nibFrame(10, 10, 44, 26)}},
                                                   Dictionary{{"tag", 2}, {"frame", nibFrame(10, 50, 44, 26)}}}},
                                {"wheel", Dictionary{{"tag", 3}, {"frame", nibFrame(10, 90, 72, 72)}}}});
        // This board uses the same picture class, but its only key has no tag, so the failure test
        // expects it to be refused.
        bundle.write("nibs", "MTabletBoardView_KT202",
                     Dictionary{{"class", "MTabletBoardView"},
                                {"size", Dictionary{{"width", 300}, {"height", 200}}},
                                {"keys", lv::Array{Dictionary{{"frame", nibFrame(10, 10, 44, 26)}}}}});
        // The root of this property list is an array, not a dictionary.
        bundle.write("nibs", "NotADictionary", lv::Array{1});
    }

    // The bundle is rebuilt for each test, so these layouts exist only while that test runs.
    lv::test::TemporaryBundle bundle;
};

TEST_F(PictureNibLoadingTest, BuildsTheViewALayoutDescribes)
{
    const auto workArea = LVNibRegistry::loadFormNibWithName<MGZQYBoardView>("MGZQYBoardView_KT201_0");
    ASSERT_TRUE(workArea);
    EXPECT_EQ(workArea->size(), QSize(300, 200));
    EXPECT_EQ(workArea->gzqyView->geometry(), QRect(100, 20, 180, 160));

    const auto board = LVNibRegistry::loadFormNibWithName<MTabletBoardView>("MTabletBoardView_KT201");
    ASSERT_TRUE(board);
    EXPECT_EQ(board->size(), QSize(300, 200));
    const auto* key2 = board->findChild<MHighlightedImageBtn*>("keyButton2");
    ASSERT_TRUE(key2);
    EXPECT_EQ(key2->mTag, 2);
    EXPECT_EQ(key2->geometry(), QRect(10, 50, 44, 26));
    const auto* wheel = board->findChild<MHighlightedImageBtn*>("wheelButton");
    ASSERT_TRUE(wheel);
    EXPECT_EQ(wheel->mTag, 3);
}

TEST_F(PictureNibLoadingTest, GivesNoneAndSaysWhyWhenTheLayoutCannotServe)
{
    // Warnings are captured for the test's span, so each refusal can be counted by a phrase in its
    // message.
    const lv::test::RecordedMessages warnings(QtWarningMsg);
    // No file has this name.
    EXPECT_FALSE(LVNibRegistry::loadFormNibWithName<MGZQYBoardView>("MGZQYBoardView_KT999_0"));
    // A name that climbs out of the nibs folder is refused instead of resolved; the "refused"
    // count below checks this.
    EXPECT_FALSE(LVNibRegistry::loadFormNibWithName<MGZQYBoardView>("../plist/MGZQYBoardView_KT201_0"));
    EXPECT_FALSE(LVNibRegistry::loadFormNibWithName<MGZQYBoardView>("NotADictionary"));
    // The layout holds the other picture.
    EXPECT_FALSE(LVNibRegistry::loadFormNibWithName<MGZQYBoardView>("MTabletBoardView_KT201"));
    // A button without its number.
    EXPECT_FALSE(LVNibRegistry::loadFormNibWithName<MTabletBoardView>("MTabletBoardView_KT202"));
    // Each failing load logs exactly one line, and each count pairs one case with a phrase from
    // its warning.
    EXPECT_EQ(warnings.linesWith("MGZQYBoardView_KT999_0").size(), 1);
    EXPECT_EQ(warnings.linesWith("refused").size(), 1);
    EXPECT_EQ(warnings.linesWith("NotADictionary").size(), 1);
    EXPECT_EQ(warnings.linesWith("holds a").size(), 1);
    EXPECT_EQ(warnings.linesWith("MTabletBoardView_KT202").size(), 1);
}

TEST_F(PictureNibLoadingTest, ALayoutRegisteredInCodeComesFirst)
{
    // The factory builds the view in code and marks it by object name, so the result shows which
    // source won.
    LVNibRegistry::registerNib("MGZQYBoardView_KT201_0", [] {
        auto view = std::make_unique<MGZQYBoardView>();
        view->setObjectName("from code");
        return view;
    });
    const auto view = LVNibRegistry::loadFormNibWithName<MGZQYBoardView>("MGZQYBoardView_KT201_0");
    // The factory is unregistered before any ASSERT can return early, so it cannot stay registered
    // and shadow the bundle file for later tests.
    LVNibRegistry::unregisterNib("MGZQYBoardView_KT201_0");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->objectName(), "from code");
}

} // namespace
