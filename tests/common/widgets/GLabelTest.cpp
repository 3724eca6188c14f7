/*
 * Tests GLabel, which shows its text in a child QLabel named "tf". When the text is at least as
 * wide as the label, the child is laid out at the full text width so it can scroll. The marquee
 * runs while the pointer is over the label with isScrollText on, moving the text left over a
 * 5-second pass timed by the fake platform's scheduler. textWidth measures with the same helper
 * and font as the child, so expected geometries match exactly.
 */
#include "common/widgets/GLabel.h"
#include "common/widgets/TextSize.h"

#include "WidgetTestSupport.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>

namespace {

using lv::platform::seconds;

const QString kLongText = QStringLiteral("Firmware 3.14.15 for the KT202 tablet, released in spring");

class GLabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(400, 100);
        label = new GLabel(&window);
        label->setGeometry(10, 10, 120, 30);
        ASSERT_TRUE(lv::test::activate(window));
    }
    // Tests reach the inner text widget by its object name.
    QLabel* tf() const { return label->findChild<QLabel*>("tf"); }
    int textWidth(const QString& text) const { return lv::sizeAttributesWithString(text, tf()->font()).width(); }

    lv::platform::FakePlatform platform;
    QWidget window;
    GLabel* label = nullptr;
};

TEST_F(GLabelTest, FitsWhenWiderThanItsTextAndScrollsOtherwise)
{
    label->setAlignment(Qt::AlignRight);
    label->setStringValue("Short");
    EXPECT_FALSE(label->canScroll());
    EXPECT_EQ(tf()->geometry().width(), 120);
    EXPECT_TRUE(tf()->alignment() & Qt::AlignRight);

    label->setStringValue(kLongText);
    EXPECT_TRUE(label->canScroll());
    // The child sits at x 0, centred vertically in the 30-point label, and is as wide as the whole
    // text.
    EXPECT_EQ(tf()->geometry(), QRect(0, (30 - tf()->height()) / 2, textWidth(kLongText), tf()->height()));
    EXPECT_TRUE(tf()->alignment() & Qt::AlignLeft);

    label->resize(textWidth("Exactly"), 30);
    label->setStringValue("Exactly");
    EXPECT_TRUE(label->canScroll()) << "a text exactly as wide as the label counts as too wide";

    label->setStringValue({});
    EXPECT_TRUE(label->canScroll()) << "an empty text keeps the layout";
}

TEST_F(GLabelTest, TheMarqueeRunsOnlyWithBothFlagsWhileThePointerIsOver)
{
    label->setStringValue(kLongText);
    lv::test::enter(label);
    EXPECT_FALSE(label->isMarqueeRunning()) << "isScrollText is off";
    lv::test::leave(label);

    label->setIsScrollText(true);
    lv::test::enter(label);
    ASSERT_TRUE(label->isMarqueeRunning());
    platform.scheduler().advance(seconds(2.5));
    // At 2.5 s the text has moved half its width to the left; the 2-point tolerance allows for
    // rounding.
    EXPECT_NEAR(tf()->x(), -tf()->width() / 2, 2) << "half of the 5.0 s pass";
    platform.scheduler().advance(seconds(2.6));
    // At 5.1 s the pass has started again, so the text is back within a tenth of its width of the
    // start.
    EXPECT_GT(tf()->x(), -tf()->width() / 10) << "the pass starts again from its place";
    lv::test::leave(label);
    EXPECT_FALSE(label->isMarqueeRunning());
    EXPECT_EQ(tf()->x(), 0);
    // Leaving stops the marquee, puts the text back at 0 and leaves no timer pending.
    EXPECT_EQ(platform.scheduler().pendingCount(), 0u);

    label->setStringValue("Short");
    lv::test::enter(label);
    EXPECT_FALSE(label->isMarqueeRunning()) << "a text that fits does not move";
}

TEST_F(GLabelTest, TheMarqueeFollowsChangesOfTextAndSize)
{
    label->setIsScrollText(true);
    label->setStringValue(kLongText);
    lv::test::enter(label);
    platform.scheduler().advance(seconds(1.0));
    label->setStringValue(kLongText + kLongText);
    EXPECT_EQ(tf()->width(), textWidth(kLongText + kLongText));
    EXPECT_NEAR(tf()->x(), 0, 1) << "a new text starts a new pass";
    platform.scheduler().advance(seconds(2.5));
    EXPECT_NEAR(tf()->x(), -tf()->width() / 2, 2);

    // Making the label 10 points wider than the text ends scrolling and stops the marquee.
    label->resize(textWidth(kLongText + kLongText) + 10, 30);
    EXPECT_FALSE(label->canScroll());
    EXPECT_FALSE(label->isMarqueeRunning()) << "the text fits the wider label";
    EXPECT_EQ(tf()->x(), 0);
}

// Inside a list, where Qt draws texts in the list's own text colour, the label keeps its colour.
TEST_F(GLabelTest, DrawsItsTextColourInsideAList)
{
    QListWidget list(&window);
    auto* item = new QListWidgetItem(&list);
    auto* row = new GLabel;
    row->setStringValue(QStringLiteral("KT202 V2.05"));
    row->setTextColor(Qt::white);
    row->setBackgroundColor(Qt::blue);
    list.setItemWidget(item, row);
    row->resize(200, 30);

    QImage image(row->size(), QImage::Format_ARGB32);
    // Only the row is drawn, with its background and children. Counting bright and very dark
    // pixels shows whether the text came out white and whether the list's black text colour got
    // in.
    row->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    int light = 0;
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int lightness = image.pixelColor(x, y).lightness();
            light += lightness > 200 ? 1 : 0;
            dark += lightness < 40 ? 1 : 0;
        }
    }
    EXPECT_GT(light, 20) << "the text is drawn white";
    EXPECT_EQ(dark, 0) << "nothing is drawn in the list's black";
}

} // namespace
