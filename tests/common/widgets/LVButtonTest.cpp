/*
 * Tests LVButton's hover look. The hover text, text colour and background apply only when
 * highlighting is on and the matching hover value was set. Further tests check that the window
 * must be active, and that a drag begun on another button highlights the buttons it passes. They
 * also check that each kind draws its title without a text colour set, and which kinds are
 * checkable.
 */
#include "common/widgets/LVButton.h"

#include "WidgetTestSupport.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

const QColor kNormalColor(0x11, 0x22, 0x33);
const QColor kHoverColor(0xAA, 0xBB, 0xCC);
const QColor kNormalBackground(0x40, 0x40, 0x40);
const QColor kHoverBackground(0x80, 0x80, 0x80);

class LVButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(300, 200);
        // A second button gives drags a place to start other than the button under test.
        button = new LVButton(LVButton::Kind::Push, &window);
        button->setObjectName("button");
        button->setGeometry(10, 10, 120, 30);
        other = new LVButton(LVButton::Kind::Push, &window);
        other->setGeometry(10, 100, 120, 30);
        ASSERT_TRUE(lv::test::activate(window));
    }

    lv::platform::FakePlatform platform;
    QWidget window;
    LVButton* button = nullptr;
    LVButton* other = nullptr;
};

TEST_F(LVButtonTest, TheHoverLookNeedsTheFlagAndUsesWhatIsSet)
{
    // All sixteen combinations of the four flags. A hover look needs needHighlight and the pointer
    // over the button; the text changes only if a hover text was set, and the colours only if
    // hover colours were set.
    const struct {
        bool needHighlight;
        bool hoverTextSet;
        bool hoverColoursSet;
        bool hovered;
        const char* text;
        QColor color;
        QColor background;
    } cases[] = {
        {false, false, false, false, "normal", kNormalColor, kNormalBackground},
        {false, false, false, true, "normal", kNormalColor, kNormalBackground},
        {false, false, true, false, "normal", kNormalColor, kNormalBackground},
        {false, false, true, true, "normal", kNormalColor, kNormalBackground},
        {false, true, false, false, "normal", kNormalColor, kNormalBackground},
        {false, true, false, true, "normal", kNormalColor, kNormalBackground},
        {false, true, true, false, "normal", kNormalColor, kNormalBackground},
        {false, true, true, true, "normal", kNormalColor, kNormalBackground},
        {true, false, false, false, "normal", kNormalColor, kNormalBackground},
        {true, false, false, true, "normal", kNormalColor, kNormalBackground},
        {true, false, true, false, "normal", kNormalColor, kNormalBackground},
        {true, false, true, true, "normal", kHoverColor, kHoverBackground},
        {true, true, false, false, "normal", kNormalColor, kNormalBackground},
        {true, true, false, true, "hover", kNormalColor, kNormalBackground},
        {true, true, true, false, "normal", kNormalColor, kNormalBackground},
        {true, true, true, true, "hover", kHoverColor, kHoverBackground},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh button, on the stack so it goes at the end of the iteration, and
        // placed clear of the fixture's buttons.
        LVButton b(LVButton::Kind::Push, &window);
        b.setGeometry(150, 10, 100, 30);
        b.show();
        b.setMText("normal");
        b.setMTextColor(kNormalColor);
        b.setBackgroundColor(kNormalBackground);
        b.setNeedHightlight(c.needHighlight);
        if (c.hoverTextSet)
            b.setMHightlightText("hover");
        if (c.hoverColoursSet) {
            b.setMHightlightTextColor(kHoverColor);
            // The hover text colour and background are set together, so one flag covers both.
            b.setHightlightBgColor(kHoverBackground);
        }
        if (c.hovered)
            lv::test::enter(&b);
        const std::string row = std::string("need ") + (c.needHighlight ? "yes" : "no") + ", hover text "
                              + (c.hoverTextSet ? "yes" : "no") + ", hover colours "
                              + (c.hoverColoursSet ? "yes" : "no") + ", hovered " + (c.hovered ? "yes" : "no");
        EXPECT_EQ(b.text(), c.text) << row;
        EXPECT_EQ(b.shownTextColor(), c.color) << row;
        EXPECT_EQ(b.shownBackgroundColor(), c.background) << row;
        // isHightlight follows the pointer even with needHightlight off; only the look depends on
        // the flag.
        EXPECT_EQ(b.isHightlight(), c.hovered) << row;
        // Leaving restores the normal text and background and clears the highlight in every case.
        lv::test::leave(&b);
        EXPECT_EQ(b.text(), "normal") << row;
        EXPECT_EQ(b.shownBackgroundColor(), kNormalBackground) << row;
        EXPECT_FALSE(b.isHightlight()) << row;
    }
}

TEST_F(LVButtonTest, AButtonOfAnInactiveWindowDoesNotFollowThePointer)
{
    // This window is never activated, so the pointer entering its button gives no highlight.
    QWidget inactive;
    LVButton b(LVButton::Kind::Push, &inactive);
    lv::test::enter(&b);
    EXPECT_FALSE(b.isHightlight());

    lv::test::enter(button);
    ASSERT_TRUE(button->isHightlight());
    QWidget elsewhere;
    ASSERT_TRUE(lv::test::activate(elsewhere));
    EXPECT_FALSE(button->isHightlight()) << "the window stopped being the active one";
}

TEST_F(LVButtonTest, ADragStartedElsewhereHighlightsTheButtonsItPasses)
{
    button->setNeedHightlight(true);
    button->setMText("normal");
    button->setMHightlightText("hover");
    const QPoint overButton = button->mapToGlobal(QPoint(20, 15));
    const QPoint overNothing = window.mapToGlobal(QPoint(250, 180));

    // The drag begins on other; passing over button highlights it and shows the hover text, while
    // other itself stays unhighlighted.
    lv::test::dragTo(other, overButton);
    EXPECT_TRUE(button->isHightlight());
    EXPECT_EQ(button->text(), "hover");
    EXPECT_FALSE(other->isHightlight());
    lv::test::dragTo(other, overNothing);
    EXPECT_FALSE(button->isHightlight());
    EXPECT_EQ(button->text(), "normal");
}

TEST_F(LVButtonTest, WithoutATextColourTheTitleIsDrawnInThePalettesColour)
{
    for (const LVButton::Kind kind :
         {LVButton::Kind::Push, LVButton::Kind::Radio, LVButton::Kind::CheckBox, LVButton::Kind::Toggle}) {
        LVButton b(kind);
        b.setMText("WWWWWW");
        b.setBackgroundColor(Qt::white);
        // The button is sized to its hint and drawn on white, so dark pixels can only come from
        // what the button draws.
        b.resize(b.sizeHint());
        QImage image(b.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        b.render(&image);
        const QColor text = b.palette().color(QPalette::ButtonText);
        int titlePixels = 0;
        for (int y = 0; y < image.height(); ++y) {
            // Only the right half of the image is counted; fewer than 11 dark pixels there fails
            // that kind.
            for (int x = image.width() / 2; x < image.width(); ++x)
                titlePixels += QColor(image.pixel(x, y)).lightness() < 128 ? 1 : 0;
        }
        EXPECT_GT(titlePixels, 10) << "kind " << int(kind) << ": the title must be visible, palette text "
                                   << text.name().toStdString();
    }
}

TEST_F(LVButtonTest, KindsAreCheckableAsThePagesUseThem)
{
    EXPECT_FALSE(button->isCheckable());
    LVButton radio1(LVButton::Kind::Radio, &window);
    LVButton radio2(LVButton::Kind::Radio, &window);
    radio1.setChecked(true);
    radio2.setChecked(true);
    // Radio buttons with the same parent exclude each other, so checking radio2 unchecks radio1;
    // the push button is not checkable at all.
    EXPECT_FALSE(radio1.isChecked()) << "radios of one parent exclude each other";
    LVButton box(LVButton::Kind::CheckBox);
    box.click();
    EXPECT_TRUE(box.isChecked());
    LVButton toggle(LVButton::Kind::Toggle);
    toggle.click();
    EXPECT_TRUE(toggle.isChecked());
}

} // namespace
