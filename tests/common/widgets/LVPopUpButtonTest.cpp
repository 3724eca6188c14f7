/*
 * Tests LVPopUpButton, a combo box with two modes. As a pull-down it keeps a title item at index
 * 0: a pick is reported by its full index, and the title is shown again by the time the owner
 * hears of it. The open list hides that title row. In either mode, the wheel over a closed button
 * passes to whatever scrolls around it, and keys that would step to another entry open the list
 * instead. The open list takes its colours from the button and follows later changes to them.
 */
#include "common/widgets/LVPopUpButton.h"
#include "support/OpenList.h"
#include "support/WheelNotch.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A pull-down with its title item and three choices, recording the indexes its owner hears of.
struct PullDownTest : ::testing::Test {
    void SetUp() override
    {
        // A title set on an empty pull-down becomes item 0, as the third test shows, so the three
        // choices land at 1 to 3. The later title only renames that item.
        popUp.setPullsDown(true);
        popUp.setTitle("");
        popUp.addItems({"0°", "90°", "180°"});
        popUp.setTitle("90°");
        // Connected after the button is built, so this runs after any connection the button made
        // to itself. Recording currentIndex here shows whether the title was already back when the
        // owner was told.
        QObject::connect(&popUp, &QComboBox::activated, [this](int index) {
            chosen.push_back(index);
            shownWhenTold.push_back(popUp.currentIndex());
        });
    }
    // Imitates a user's pick: the index moves first, then activated is emitted, the order a click
    // gives.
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
    // Index 3 is "180°", the third choice, because the title item takes index 0.
    choose(3);
    EXPECT_EQ(chosen, std::vector{3});
    EXPECT_EQ(shownWhenTold, std::vector{0}) << "the title is back before the owner hears of the choice";
    EXPECT_EQ(popUp.currentText(), "90°");
    EXPECT_EQ(popUp.title(), "90°");
}

TEST_F(PullDownTest, TheOpenMenuLeavesOutTheTitleItemAndShowsItemsAddedLater)
{
    // Added after SetUp, so the open list must also show rows appended later; this one becomes row
    // 4.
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

// A pull-down and an ordinary pop-up, one under the other in a column taller than the scroll area showing it.
struct ClosedPopUpTest : ::testing::Test {
    void SetUp() override
    {
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        layout->addWidget(&pullDown);
        layout->addWidget(&popUp);
        // The spacing makes the column much taller than the 120-pixel area, so the vertical scroll
        // bar has room to move both ways.
        layout->addSpacing(600);
        area.setWidget(column);
        area.resize(200, 120);
        area.show();
        pullDown.setPullsDown(true);
        pullDown.setTitle("Python (v3.11)");
        pullDown.addItems({"鼠标右键", "鼠标中键"});
        popUp.addItems({"0°", "90°", "180°"});
        popUp.setCurrentIndex(1);
        // Both buttons report into one vector, so a single emptiness check covers both.
        for (LVPopUpButton* box : {&pullDown, &popUp})
            QObject::connect(box, &QComboBox::activated, [this](int index) { chosen.push_back(index); });
    }
    void TearDown() override
    {
        // Hiding both lists first means no popup outlives the fixture.
        pullDown.hidePopup();
        popUp.hidePopup();
        // The buttons are the fixture's, not the column's.
        pullDown.setParent(nullptr);
        popUp.setParent(nullptr);
    }

    LVPopUpButton pullDown;
    LVPopUpButton popUp;
    // Declared after the buttons, so it is destroyed before them. That is why TearDown takes the
    // buttons out of the column that the area owns.
    QScrollArea area;
    std::vector<int> chosen;
};

TEST_F(ClosedPopUpTest, TheWheelOverAClosedButtonChoosesNothingAndScrollsWhatHoldsIt)
{
    for (LVPopUpButton* box : {&pullDown, &popUp}) {
        const int shown = box->currentIndex();
        // Each turn must move the scroll bar, so the directions alternate instead of pressing
        // against one end.
        for (const int notches : {-1, 1, -1}) {
            const int before = area.verticalScrollBar()->value();
            lv::test::turnWheel(*box, notches);
            EXPECT_EQ(box->currentIndex(), shown) << box->currentText().toStdString() << " " << notches;
            EXPECT_NE(area.verticalScrollBar()->value(), before)
                << box->currentText().toStdString() << " " << notches << ": the turn went on to the scroll area";
        }
        EXPECT_FALSE(box->view()->isVisible()) << "nor does it open the list";
    }
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(pullDown.currentText(), "Python (v3.11)");
    EXPECT_EQ(popUp.currentText(), "90°");
}

TEST_F(ClosedPopUpTest, KeysThatWouldStepToAnotherEntryOpenTheListInstead)
{
    const struct {
        Qt::Key key;
        QString text;
    } keys[] = {{Qt::Key_Down, {}}, {Qt::Key_Up, {}},  {Qt::Key_PageDown, {}},
                {Qt::Key_Home, {}}, {Qt::Key_End, {}}, {Qt::Key_A, QStringLiteral("鼠")}};
    for (LVPopUpButton* box : {&pullDown, &popUp}) {
        const int shown = box->currentIndex();
        for (const auto& press : keys) {
            QKeyEvent event(QEvent::KeyPress, press.key, Qt::NoModifier, press.text);
            QApplication::sendEvent(box, &event);
            EXPECT_EQ(box->currentIndex(), shown) << box->currentText().toStdString() << " key " << press.key;
            EXPECT_TRUE(box->view()->isVisible()) << "key " << press.key << " opens the list";
            // Closing the list after each key means the next key again reaches a closed button.
            box->hidePopup();
        }
    }
    EXPECT_TRUE(chosen.empty());
}

// Only the selection colours change here; the caller keeps the rest of the palette.
void setHighlight(LVPopUpButton& popUp, const QColor& background, const QColor& text)
{
    QPalette palette = popUp.palette();
    palette.setColor(QPalette::Highlight, background);
    palette.setColor(QPalette::HighlightedText, text);
    popUp.setPalette(palette);
}

TEST(PopUpList, TheOpenListWearsTheButtonsColoursAndFollowsTheirChangesWhileItExists)
{
    LVPopUpButton popUp;
    popUp.addItems({"a", "b"});
    setHighlight(popUp, QColor("#3a7bea"), QColor("#ffffff"));
    // These setters give the button a look of its own, which the list prefers over the palette, as
    // the last test contrasts.
    popUp.setBackgroundColor(QColor("#2b2e33"));
    popUp.setTextColor(QColor("#e6e8eb"));
    using lv::test::OpenListLook;
    EXPECT_EQ(lv::test::openListLook(popUp), (OpenListLook{"#2b2e33", "#2b2e33", "#e6e8eb", "#3a7bea", "#ffffff"}));

    popUp.setBackgroundColor(QColor("#ffffff"));
    popUp.setTextColor(QColor("#1f2937"));
    setHighlight(popUp, QColor("#2563eb"), QColor("#fefefe"));
    // Taken from the list after it was first opened by openListLook, so it is the same view that
    // must pick up the new colours.
    const QPalette& list = popUp.view()->palette();
    EXPECT_EQ(list.color(QPalette::Base).name(), "#ffffff") << "the list made before the change follows it";
    EXPECT_EQ(list.color(QPalette::Text).name(), "#1f2937");
    EXPECT_EQ(list.color(QPalette::Highlight).name(), "#2563eb");
    // The popup's top-level container must follow the background colour as well, or its edges
    // would keep the old one.
    EXPECT_EQ(popUp.view()->window()->palette().color(QPalette::Window).name(), "#ffffff");
    EXPECT_EQ(lv::test::openListLook(popUp), (OpenListLook{"#ffffff", "#ffffff", "#1f2937", "#2563eb", "#fefefe"}));
}

TEST(PopUpList, WithoutALookOfItsOwnTheListTakesTheButtonsPalette)
{
    LVPopUpButton popUp;
    popUp.addItems({"a", "b"});
    QPalette palette = popUp.palette();
    // Base and Text stand in for the background and text colours, since setBackgroundColor and
    // setTextColor are never called.
    palette.setColor(QPalette::Base, QColor("#363a40"));
    palette.setColor(QPalette::Text, QColor("#e6e8eb"));
    popUp.setPalette(palette);
    setHighlight(popUp, QColor("#3a7bea"), QColor("#ffffff"));
    EXPECT_EQ(lv::test::openListLook(popUp),
              (lv::test::OpenListLook{"#363a40", "#363a40", "#e6e8eb", "#3a7bea", "#ffffff"}));
}

} // namespace
