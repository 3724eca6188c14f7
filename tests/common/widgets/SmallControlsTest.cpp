/*
 * Tests several small widgets and helpers. Hex text and integers are turned into opaque colours
 * and back. MURLBarView lays its buttons out in equal widths with separators, reports clicks, and
 * shows a picture in a popover that takes no focus. MHighlightedImageBtn keeps its highlighted
 * look while On. QrCode encodes a link whose finder and timing modules can be checked, and whose
 * SVG includes the quiet zone. Most widget tests activate a real window first, because hover
 * tracking needs an active window.
 */
#include "common/widgets/ColorHex.h"
#include "common/widgets/FloatingPopover.h"
#include "common/widgets/GHightlightedPopoverButton.h"
#include "common/widgets/GQRCodeViewController.h"
#include "common/widgets/LVImageView.h"
#include "common/widgets/MHighlightedImageBtn.h"
#include "common/widgets/MURLBarView.h"
#include "common/widgets/QrCode.h"

#include "WidgetTestSupport.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Two squares of different colour and size, so a test can tell which picture a control shows.
const lv::Picture kRedSquare = lv::Picture::fromSvg(
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10" fill="red"/></svg>)");
const lv::Picture kBlueSquare = lv::Picture::fromSvg(
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="12"><rect width="12" height="12" fill="blue"/></svg>)");

TEST(ColorHexTest, SixHexDigitsAfterAHashGiveAnOpaqueColour)
{
    const struct {
        const char* text;
        std::optional<std::array<int, 3>> rgb;
    } cases[] = {
        {"#FF8000", std::array{255, 128, 0}},
        {"#ff8000", std::array{255, 128, 0}},
        {"#GG0000", std::array{0, 0, 0}},
        // A pair is read from its start as far as it has digits.
        {"#1G0000", std::array{1, 0, 0}},
        {"#0A0b0C", std::array{10, 11, 12}},
        {"FF8000", std::nullopt},
        {"#FF800", std::nullopt},
        {"#FF80000", std::nullopt},
        {"", std::nullopt},
        {"#", std::nullopt},
    };
    // A colour must come back exactly when one is expected; only the length and the leading hash
    // decide this.
    for (const auto& c : cases) {
        const std::optional<QColor> color = colorWithRGBHex(c.text);
        ASSERT_EQ(color.has_value(), c.rgb.has_value()) << c.text;
        if (!color)
            continue;
        EXPECT_FLOAT_EQ(color->redF(), (*c.rgb)[0] / 255.0f) << c.text;
        EXPECT_FLOAT_EQ(color->greenF(), (*c.rgb)[1] / 255.0f) << c.text;
        EXPECT_FLOAT_EQ(color->blueF(), (*c.rgb)[2] / 255.0f) << c.text;
        // Parsed colours are always fully opaque.
        EXPECT_EQ(color->alphaF(), 1.0f) << c.text;
    }
}

TEST(ColorHexTest, IntegersAndHexTextsGoBothWays)
{
    EXPECT_EQ(colorToHexStr(colorWithRGBInt(0x3B82F6)), "#3b82f6");
    // 0xFF102030 keeps only its low 24 bits, giving 10 20 30.
    EXPECT_EQ(colorToHexStr(colorWithRGBInt(std::int32_t(0xFF102030))), "#102030") << "bits above 23 are ignored";
    EXPECT_EQ(colorToHexStr(*colorWithRGBHex("#FF8000")), "#ff8000");
    // Red runs through all 256 bytes, green through them backwards and blue through 0 to 127. The
    // loop checks that every byte round-trips as lowercase hex.
    for (int value = 0; value < 256; ++value) {
        const QString text = QString::asprintf("#%02x%02x%02x", value, 255 - value, value / 2);
        EXPECT_EQ(colorToHexStr(*colorWithRGBHex(text)), text);
    }
    EXPECT_EQ(colorToHexStr(QColor::fromHsvF(0, 1, 1)), "#ff0000") << "other colour models are turned into RGB";
    // An invalid QColor has no hex text.
    EXPECT_EQ(colorToHexStr(QColor()), std::nullopt);
}

class LinkBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(700, 300);
        bar = new MURLBarView(&window);
        bar->setGeometry(20, 200, 300, 30);
        ASSERT_TRUE(lv::test::activate(window));
    }
    // The two colours are passed in order; the second, blue, is the title colour a highlighted
    // button shows, as the popover test checks.
    static MURLBarItemModel item(const QString& title, const lv::Picture& image = {})
    {
        return {title, Qt::darkGray, Qt::blue, image};
    }

    lv::platform::FakePlatform platform;
    QWidget window;
    MURLBarView* bar = nullptr;
};

TEST_F(LinkBarTest, ButtonsShareTheWidthWithNinePointGaps)
{
    bar->setItems({item("Site"), item("Forum"), item("Mail")});
    ASSERT_EQ(bar->buttons().size(), 3u);
    ASSERT_EQ(bar->separators().size(), 2u);
    // With 300 wide and two 9-point gaps, each button is (300 - 18) / 3 = 94 wide, so the second
    // starts at 94 + 9 = 103 and the third at 206.
    EXPECT_EQ(bar->buttons()[0]->geometry(), QRect(0, 0, 94, 30));
    EXPECT_EQ(bar->buttons()[1]->geometry(), QRect(103, 0, 94, 30));
    EXPECT_EQ(bar->buttons()[2]->geometry(), QRect(206, 0, 94, 30));
    // Each separator sits 4 points into its gap (94 + 4 = 98). It is 1 wide and inset 2 from top
    // and bottom of the 30-high bar.
    EXPECT_EQ(bar->separators()[0]->geometry(), QRect(98, 2, 1, 26));
    EXPECT_EQ(bar->separators()[1]->geometry(), QRect(201, 2, 1, 26));
    // Buttons are named by their index in the row.
    EXPECT_EQ(bar->findChild<QWidget*>("linkButton1"), bar->buttons()[1]);

    bar->resize(600, 30);
    // After the resize each button is (600 - 18) / 3 = 194 wide, and the third starts at 2 × (194
    // + 9) = 406.
    EXPECT_EQ(bar->buttons()[2]->geometry(), QRect(406, 0, 194, 30)) << "the widths follow a later resize";

    bar->setItems({item("Site")});
    ASSERT_EQ(bar->buttons().size(), 1u);
    EXPECT_TRUE(bar->separators().empty());
    EXPECT_EQ(bar->buttons()[0]->geometry(), QRect(0, 0, 600, 30));
    // The earlier buttons and separators no longer count among the bar's direct children once the
    // new row is set.
    EXPECT_EQ(bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 1) << "the old row is gone";
}

TEST_F(LinkBarTest, AClickedButtonNamesItsItem)
{
    QStringList clicked;
    bar->didClickItem = [&](const MURLBarItemModel& model) { clicked << model.title; };
    bar->setItems({item("Site"), item("Forum")});
    lv::test::mouse(bar->buttons()[1], QEvent::MouseButtonPress);
    // The release carries no held button, as a real release does, so the press and release form a
    // click.
    lv::test::mouse(bar->buttons()[1], QEvent::MouseButtonRelease, Qt::NoButton);
    EXPECT_EQ(clicked, QStringList{"Forum"});
}

TEST_F(LinkBarTest, APictureShowsInAPopoverAboveItsButtonWithoutTakingFocus)
{
    bar->setItems({item("Site", kRedSquare), item("Forum")});
    GHightlightedPopoverButton* withPicture = bar->buttons()[0];
    GHightlightedPopoverButton* without = bar->buttons()[1];

    lv::test::enter(without);
    EXPECT_EQ(without->f_State(), GButtonState::Highlighted) << "a button without picture still highlights";
    EXPECT_EQ(without->shownTitleColor(), QColor(Qt::blue));
    EXPECT_FALSE(without->isPopoverShown());
    lv::test::leave(without);

    lv::test::enter(withPicture);
    ASSERT_TRUE(withPicture->isPopoverShown());
    lv::FloatingPopover* popover = withPicture->popover();
    EXPECT_TRUE(popover->isAbove());
    // The popover's bottom edge is no lower than the button's top edge in global coordinates.
    EXPECT_LE(popover->geometry().bottom(), withPicture->mapToGlobal(QPoint(0, 0)).y());
    // These three settings together keep the popover from taking focus or input from the window
    // beneath it.
    EXPECT_TRUE(popover->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(popover->windowFlags() & Qt::WindowTransparentForInput);
    EXPECT_TRUE(popover->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(window.isActiveWindow()) << "the window keeps the focus";
    auto* content = popover->findChild<GQRCodeViewController*>();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->qrImageView()->image(), kRedSquare);

    lv::test::leave(withPicture);
    EXPECT_FALSE(withPicture->isPopoverShown());
    // The popover was built on the first hover, and a later picture does not reach its content.
    withPicture->setPopoverImage(kBlueSquare);
    lv::test::enter(withPicture);
    EXPECT_EQ(content->qrImageView()->image(), kRedSquare) << "the popover keeps its first picture";
}

TEST(MHighlightedImageBtnTest, OnKeepsTheHighlightedLookAfterThePointerLeaves)
{
    lv::platform::FakePlatform platform;
    QWidget window;
    auto* button = new MHighlightedImageBtn(&window);
    button->setGeometry(40, 40, 30, 30);
    button->setNormalImage(kRedSquare);
    button->setHighlightedImage(kBlueSquare);
    button->setBackgroundColor(Qt::white);
    button->setHighlightedColor(Qt::yellow);
    ASSERT_TRUE(lv::test::activate(window));

    // While Off, the highlighted image shows only while the pointer is over the button.
    button->setState(MHighlightedImageBtn::State::Off);
    ASSERT_TRUE(button->isActiveWindow());
    lv::test::enter(button);
    EXPECT_EQ(button->shownImage(), kBlueSquare);
    lv::test::leave(button);
    EXPECT_EQ(button->shownImage(), kRedSquare);
    EXPECT_EQ(button->shownBackgroundColor(), QColor(Qt::white));

    // While On, leaving does not restore the normal look; only switching back to Off does.
    button->setState(MHighlightedImageBtn::State::On);
    lv::test::enter(button);
    lv::test::leave(button);
    EXPECT_EQ(button->shownImage(), kBlueSquare);
    EXPECT_EQ(button->shownBackgroundColor(), QColor(Qt::yellow));
    button->setState(MHighlightedImageBtn::State::Off);
    EXPECT_EQ(button->shownImage(), kRedSquare);
    EXPECT_EQ(button->shownBackgroundColor(), QColor(Qt::white));
}

// Version 2 gives 17 + 4 × 2 = 25 modules a side, so the other two finders start at 25 - 7 = 18.
TEST(QrCodeTest, ALinkBecomesAVersion2CodeWithItsFinderPatterns)
{
    // 23 bytes: too many for version 1 at level M (14), enough for version 2 (26).
    const std::optional<lv::QrCode> code = lv::QrCode::encode("https://lorvan.com/help");
    ASSERT_TRUE(code);
    ASSERT_EQ(code->size(), 25);
    // A finder pattern: a dark 7 x 7 ring, a light ring inside, a dark 3 x 3 centre; in three corners.
    for (const QPoint corner : {QPoint(0, 0), QPoint(18, 0), QPoint(0, 18)}) {
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 7; ++x) {
                // ring is the distance to the nearest edge of the 7 × 7 square: 0 is the dark
                // border, 1 the light ring, 2 and 3 the dark centre. For example, x = 1 and y = 3
                // give ring 1, which is light.
                const int ring = std::min({x, y, 6 - x, 6 - y});
                EXPECT_EQ(code->isDark(corner.x() + x, corner.y() + y), ring != 1)
                    << "corner " << corner.x() << "," << corner.y() << " module " << x << "," << y;
            }
        }
    }
    EXPECT_FALSE(code->isDark(7, 0)) << "separator";
    // The timing pattern alternates between the finders on row 6.
    for (int x = 8; x < 17; ++x)
        EXPECT_EQ(code->isDark(x, 6), x % 2 == 0) << x;

    const lv::Picture picture = lv::Picture::fromSvg(code->svg());
    EXPECT_EQ(picture.size(), QSizeF(33, 33)) << "25 modules and a quiet zone of 4 on each side";
    // Empty text gives no code at all.
    EXPECT_FALSE(lv::QrCode::encode({}));

    GQRCodeViewController controller;
    // The controller reports success and shows a non-null picture for text that encodes.
    EXPECT_TRUE(controller.setQrText("https://lorvan.com/help"));
    EXPECT_FALSE(controller.qrImageView()->image().isNull());
}

} // namespace
