/*
 * Renders a list drawn by lv::FocusOutlineDelegate into an image and checks single pixels. With
 * focus, the current row gets an outline kOutlineInset inside its rectangle and kOutlineWidth
 * thick. The outline is in the selection text colour when the row is chosen and in the text colour
 * when it is not, and the rest of the row keeps its usual fill. The fixture fixes every colour
 * involved, so each pixel can be matched exactly.
 */
#include "common/widgets/FocusOutlineDelegate.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QListWidget>
#include <QPainter>

namespace {

const QColor kSelection(0x35, 0x71, 0xD6);
const QColor kSelectionText(Qt::white);
const QColor kBase(0x36, 0x3A, 0x40);
const QColor kText(0xE6, 0xE8, 0xEB);

// A list of two rows in a dark skin's colours, the second chosen, in an active window of its own.
class FocusOutlineDelegateTest : public ::testing::Test {
protected:
    FocusOutlineDelegateTest()
    {
        // The same colours go into the active and inactive groups, so the expected pixels hold
        // whichever group the drawing uses.
        QPalette palette = list.palette();
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Highlight, kSelection);
            palette.setColor(group, QPalette::HighlightedText, kSelectionText);
            palette.setColor(group, QPalette::Base, kBase);
            palette.setColor(group, QPalette::Text, kText);
        }
        list.setPalette(palette);
        // The list is the delegate's parent, so the delegate is deleted with the list.
        list.setItemDelegate(new lv::FocusOutlineDelegate(&list));
        list.addItems({QString(), QString()});
        list.resize(200, 120);
        list.setCurrentRow(1);
    }

    // The list's rows as drawn, one pixel a point.
    QImage picture()
    {
        QImage image(list.viewport()->size(), QImage::Format_ARGB32);
        QPainter painter(&image);
        // Only the viewport is drawn, so the image's origin is the viewport's origin, the same
        // coordinates visualItemRect gives.
        list.viewport()->render(&painter);
        return image;
    }
    QRect row(int index) const { return list.visualItemRect(list.item(index)); }

    QListWidget list;
};

TEST_F(FocusOutlineDelegateTest, TheFocusIsAnOutlineInTheTitleColourOverTheUnchangedFace)
{
    ASSERT_TRUE(lv::test::activate(list));
    list.setFocus();
    ASSERT_TRUE(list.hasFocus());
    const QImage focused = picture();
    const QRect chosen = row(1);
    const int inset = lv::FocusOutlineDelegate::kOutlineInset;
    const int width = lv::FocusOutlineDelegate::kOutlineWidth;
    const QRect outline = chosen.adjusted(inset, inset, -inset, -inset);
    // Down the middle of the row: the face, the outline, the face again from the outline down to the other side.
    const int x = chosen.center().x();
    for (int y = chosen.top(); y <= chosen.bottom(); ++y) {
        // A pixel is on the outline when it lies within width rows of the outline's top edge or of
        // its bottom edge. The bottom test counts upward from outline.bottom(), which QRect makes
        // inclusive.
        const bool onOutline = (y >= outline.top() && y < outline.top() + width)
                            || (y <= outline.bottom() && y > outline.bottom() - width);
        EXPECT_EQ(focused.pixelColor(x, y), onOutline ? kSelectionText : kSelection) << "line " << y - chosen.top();
    }
    for (const QPoint corner : {outline.topLeft(), outline.bottomRight(), outline.bottomLeft(), outline.topRight()})
        EXPECT_EQ(focused.pixelColor(corner), kSelectionText) << corner.x() << ", " << corner.y();
    EXPECT_EQ(focused.pixelColor(chosen.topLeft()), kSelection) << "the face goes on outside the outline";

    list.clearFocus();
    const QImage unfocused = picture();
    EXPECT_EQ(unfocused.pixelColor(outline.topLeft()), kSelection) << "no outline without the focus";
    const QRect inside = outline.adjusted(width, width, -width, -width);
    // The inside of the outline is the same in both pictures, so focus changes nothing but the
    // outline band.
    EXPECT_EQ(unfocused.copy(inside), focused.copy(inside));
}

TEST_F(FocusOutlineDelegateTest, ACurrentRowNotChosenHasItsOutlineInTheTextColour)
{
    ASSERT_TRUE(lv::test::activate(list));
    list.setFocus();
    list.clearSelection();
    ASSERT_EQ(list.currentRow(), 1);
    const QImage focused = picture();
    const QRect current = row(1);
    const int inset = lv::FocusOutlineDelegate::kOutlineInset;
    // With the selection cleared the row is drawn on Base, and the outline's corner takes the Text
    // colour.
    EXPECT_EQ(focused.pixelColor(current.topLeft() + QPoint(inset, inset)), kText);
    EXPECT_EQ(focused.pixelColor(current.center()), kBase);
}

} // namespace
