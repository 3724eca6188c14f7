#include "common/widgets/LVPopUpButton.h"

#include <QAbstractItemView>
#include <QListView>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A pull-down with its title item and three choices, recording the indexes its owner hears of.
struct PullDownTest : ::testing::Test {
    void SetUp() override
    {
        popUp.setPullsDown(true);
        popUp.setTitle("");
        popUp.addItems({"0°", "90°", "180°"});
        popUp.setTitle("90°");
        QObject::connect(&popUp, &QComboBox::activated, [this](int index) {
            chosen.push_back(index);
            shownWhenTold.push_back(popUp.currentIndex());
        });
    }
    void choose(int index)
    {
        popUp.setCurrentIndex(index);
        emit popUp.activated(index);
    }

    LVPopUpButton popUp;
    std::vector<int> chosen;
    std::vector<int> shownWhenTold;
};

TEST_F(PullDownTest, AChoiceIsReportedCountingTheTitleItemAndTheTitleStaysShown)
{
    choose(3);
    EXPECT_EQ(chosen, std::vector{3});
    EXPECT_EQ(shownWhenTold, std::vector{0}) << "the title is back before the owner hears of the choice";
    EXPECT_EQ(popUp.currentText(), "90°");
    EXPECT_EQ(popUp.title(), "90°");
}

TEST_F(PullDownTest, TheOpenMenuLeavesOutTheTitleItemAndShowsItemsAddedLater)
{
    popUp.addItem("270°");
    popUp.showPopup();
    auto* list = qobject_cast<QListView*>(popUp.view());
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isRowHidden(0));
    for (int row = 1; row < popUp.count(); ++row)
        EXPECT_FALSE(list->isRowHidden(row)) << row;
    popUp.hidePopup();
}

TEST(PullDown, ATitleMakesTheTitleItemOfAnEmptyPullDownAndAPopUpKeepsItsChoice)
{
    LVPopUpButton pullDown;
    pullDown.setPullsDown(true);
    pullDown.setTitle("全部屏幕");
    EXPECT_EQ(pullDown.count(), 1);
    EXPECT_EQ(pullDown.currentText(), "全部屏幕");

    LVPopUpButton popUp;
    popUp.addItems({"a", "b"});
    popUp.setCurrentIndex(1);
    emit popUp.activated(1);
    EXPECT_EQ(popUp.currentIndex(), 1) << "an ordinary pop-up shows what was chosen";
}

} // namespace
