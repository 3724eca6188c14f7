/*
 * Checks how MGZQYBoardView fits a laid-out board into at most 700 by 160. The tests cover the
 * fitted size and the per-axis scale for several proportions, the handling of zero sizes, how both
 * child frames are mapped through the transform, how the active area is outlined, and which
 * incomplete layouts are refused. Views are built with withNib from nibOfSize's dictionary: a
 * size, with ivBoard covering it and gzqyView on its top-left quarter.
 */
#include "shell/MGZQYBoardView.h"

#include "NibFrame.h"
#include "common/widgets/LVImageView.h"
#include "support/RecordedMessages.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using lv::Dictionary;

// Width and height are stored as numbers. The last test swaps in a string to check that the type
// is enforced.
Dictionary nibOfSize(double width, double height)
{
    return {
        {"class", "MGZQYBoardView"},
        {"size", Dictionary{{"width", width}, {"height", height}}},
        {"ivBoard", Dictionary{{"frame", nibFrame(0, 0, width, height)}}},
        {"gzqyView", Dictionary{{"frame", nibFrame(0, 0, width / 2, height / 2)}}},
    };
}

// laidOut is the size written in the layout, and fitted is the size the view should report for it.
struct FitCase {
    const char* name;
    QSizeF laidOut;
    QSizeF fitted;
};

// Lets gtest name each case in its messages.
void PrintTo(const FitCase& fit, std::ostream* os) { *os << fit.name; }

class MGZQYBoardViewFit : public ::testing::TestWithParam<FitCase> {};

// Worked cases: 1000 by 400 scales by 160/400 = 0.4 to 400 by 160. 2800 by 400 would be 1120 wide
// at that scale, so the width caps it at 700/2800 = 0.25, giving 700 by 100. 100 by 1600 scales by
// 0.1 to 10 by 160.
TEST_P(MGZQYBoardViewFit, FitsTheLargestSizeOfItsProportionsInto700By160)
{
    const FitCase& fit = GetParam();
    const auto view = MGZQYBoardView::withNib(nibOfSize(fit.laidOut.width(), fit.laidOut.height()), "fit");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->getTransformContentSize(), fit.fitted);
    // Each axis scales by fitted over laid-out, for example 400/1000 and 160/400, both 0.4.
    EXPECT_EQ(view->mTransform, QTransform::fromScale(fit.fitted.width() / fit.laidOut.width(),
                                                      fit.fitted.height() / fit.laidOut.height()));
    // Measured from the size as laid out: asking again after the page resized the view gives the same.
    view->resize(fit.fitted.toSize());
    EXPECT_EQ(view->getTransformContentSize(), fit.fitted);
}

INSTANTIATE_TEST_SUITE_P(Proportions, MGZQYBoardViewFit,
                         ::testing::Values(FitCase{"WideCappedByHeight", {1400, 400}, {560, 160}},
                                           FitCase{"Wide", {1000, 400}, {400, 160}},
                                           FitCase{"VeryWideCappedByWidth", {2800, 400}, {700, 100}},
                                           FitCase{"Tall", {300, 600}, {80, 160}},
                                           FitCase{"VeryTallStillFitsTheHeight", {100, 1600}, {10, 160}},
                                           FitCase{"Square", {200, 200}, {160, 160}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MGZQYBoardView, APictureWithoutWidthOrHeightHasNothingToFit)
{
    // A zero width or height gives an empty size. It also resets a transform that was deliberately
    // set to a 3x scale back to identity, and logs one warning in the lorvan.shell category.
    for (const QSizeF laidOut : {QSizeF(0, 0), QSizeF(0, 400), QSizeF(400, 0)}) {
        const auto view = MGZQYBoardView::withNib(nibOfSize(laidOut.width(), laidOut.height()), "flat");
        ASSERT_TRUE(view);
        view->mTransform = QTransform::fromScale(3, 3);
        const lv::test::RecordedMessages warnings(QtWarningMsg);
        EXPECT_TRUE(view->getTransformContentSize().isEmpty()) << laidOut.width() << "x" << laidOut.height();
        EXPECT_TRUE(view->mTransform.isIdentity());
        EXPECT_EQ(warnings.linesIn("lorvan.shell").size(), 1);
    }
}

TEST(MGZQYBoardView, SetupTransformFrameMapsBothChildFramesThroughTheTransform)
{
    Dictionary nib = nibOfSize(1000, 400);
    nib["ivBoard"] = Dictionary{{"frame", nibFrame(0, 0, 1000, 400)}};
    nib["gzqyView"] = Dictionary{{"frame", nibFrame(300, 50, 500, 300)}};
    const auto view = MGZQYBoardView::withNib(nib, "mapped");
    ASSERT_TRUE(view);
    // The laid-out gzqyView frame is kept as ori_gzqyView_frame.
    EXPECT_EQ(view->ori_gzqyView_frame, QRectF(300, 50, 500, 300));

    ASSERT_EQ(view->getTransformContentSize(), QSizeF(400, 160));
    view->resize(400, 160);
    view->setupTransformFrame();
    // At a scale of 0.4, gzqyView's frame (300,50,500,300) maps to (120,20,200,120).
    EXPECT_EQ(view->ivBoard->geometry(), QRect(0, 0, 400, 160));
    EXPECT_EQ(view->gzqyView->geometry(), QRect(120, 20, 200, 120));

    // A transform that also moves: the origin moves with it, the size does not.
    view->mTransform = QTransform(0.5, 0, 0, 0.5, 10, 20);
    view->setupTransformFrame();
    // Scale 0.5 with an offset of (10,20) gives (300*0.5+10, 50*0.5+20) = (160,45), with a size of
    // 250 by 150.
    EXPECT_EQ(view->gzqyView->geometry(), QRect(160, 45, 250, 150));
    // The laid-out frames stay what the next fit starts from.
    EXPECT_EQ(view->ori_ivBoard_frame, QRectF(0, 0, 1000, 400));
}

TEST(MGZQYBoardView, OutlinesTheActiveAreaInTheHighlightColour)
{
    // The children carry their outlet names, and the active area gets a 2-pixel border in the
    // highlight colour.
    const auto view = MGZQYBoardView::withNib(nibOfSize(700, 160), "outlined");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->gzqyView->objectName(), "gzqyView");
    EXPECT_EQ(view->ivBoard->objectName(), "ivBoard");
    EXPECT_EQ(view->gzqyView->borderWidth(), 2.0);
    EXPECT_EQ(view->gzqyView->borderColor(), QColor(0x35, 0x73, 0xE8)) << "the shipped HighlightColor";
}

TEST(MGZQYBoardView, ALayoutWithoutItsSizeOrFramesMakesNoView)
{
    const lv::test::RecordedMessages warnings(QtWarningMsg);
    // Four broken layouts: no size, no gzqyView, a negative frame width, and a width written as
    // text. Each one is refused with a warning that names "broken".
    Dictionary noSize = nibOfSize(10, 10);
    noSize.erase("size");
    Dictionary noArea = nibOfSize(10, 10);
    noArea.erase("gzqyView");
    Dictionary negative = nibOfSize(10, 10);
    negative["ivBoard"] = Dictionary{{"frame", nibFrame(0, 0, -1, 10)}};
    Dictionary textual = nibOfSize(10, 10);
    textual["size"] = Dictionary{{"width", "10"}, {"height", 10}};
    for (const Dictionary& nib : {noSize, noArea, negative, textual})
        EXPECT_FALSE(MGZQYBoardView::withNib(nib, "broken"));
    EXPECT_EQ(warnings.linesWith("broken").size(), 4);
}

} // namespace
