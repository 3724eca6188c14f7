/*
 * Checks the colour helpers. They cover WCAG contrast ratios and relative luminance, and
 * compositing and mixing into whole opaque colours. They also cover the search for a readable
 * colour along the way from a preferred colour to another, and picking the candidate that stands
 * out most against a background.
 */
#include "common/widgets/ColorContrast.h"

#include <gtest/gtest.h>

namespace {

using lv::contrastRatio;

const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);

TEST(ColorContrast, RatiosAreTheOnesOfWcag)
{
    const struct {
        QColor one, other;
        double ratio;
    } cases[] = {
        {kBlack, kWhite, 21.0},
        {kWhite, kWhite, 1.0},
        // The greys on either side of the readable limit on white.
        {QColor(0x76, 0x76, 0x76), kWhite, 4.54},
        {QColor(0x77, 0x77, 0x77), kWhite, 4.48},
        {QColor(0xFF, 0x00, 0x00), kWhite, 4.00},
        {QColor(0x00, 0x00, 0xFF), kWhite, 8.59},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.one.name().toStdString() + " on " + c.other.name().toStdString());
        // The 0.005 tolerance fits the two-decimal ratios. 21.0 is the largest possible ratio,
        // black on white, and 1.0 the smallest.
        EXPECT_NEAR(contrastRatio(c.one, c.other), c.ratio, 0.005);
        EXPECT_EQ(contrastRatio(c.one, c.other), contrastRatio(c.other, c.one)) << "either order";
    }
    EXPECT_NEAR(lv::relativeLuminance(QColor(0x80, 0x80, 0x80)), 0.2159, 0.0001);
}

TEST(ColorContrast, CompositingAndMixingGiveWholeOpaqueColours)
{
    QColor halfWhite = kWhite;
    halfWhite.setAlphaF(0.5F);
    // Half-opaque white over black lands halfway, at 128 in each channel.
    EXPECT_EQ(lv::composited(halfWhite, kBlack), QColor(128, 128, 128));
    EXPECT_EQ(lv::composited(kWhite, kBlack), kWhite) << "an opaque colour covers";
    // At 0.25 each channel moves a quarter of the way: red 0 + 0.25 * 100 = 25, green 100 - 0.25 *
    // 100 = 75, blue stays at 200.
    EXPECT_EQ(lv::mixed(QColor(0, 100, 200), QColor(100, 0, 200), 0.25), QColor(25, 75, 200));
    EXPECT_EQ(lv::mixed(kBlack, kWhite, 2.0), kWhite) << "no further than the end";
}

TEST(ColorContrast, AReadableColourMovesAwayFromThePreferredOneOnlyAsFarAsItMust)
{
    const QColor lightGrey(0xC0, 0xC0, 0xC0);
    EXPECT_EQ(lv::readableColor(kBlack, lightGrey, {kWhite}), kBlack) << "what reads stays";

    // Light grey fails on both light backgrounds, so the search moves it toward black until both
    // reach kReadableContrast.
    const QColor found = lv::readableColor(lightGrey, kBlack, {kWhite, QColor(0xF2, 0xF4, 0xF7)});
    EXPECT_GE(contrastRatio(found, kWhite), lv::kReadableContrast);
    EXPECT_GE(contrastRatio(found, QColor(0xF2, 0xF4, 0xF7)), lv::kReadableContrast) << "on every background";
    EXPECT_EQ(found.red(), found.green()) << "on the way from one grey to the other";
    EXPECT_GT(found.red(), 0x60) << "not much darker than it must be";

    EXPECT_EQ(lv::readableColor(lightGrey, kWhite, {kWhite}), kWhite) << "nothing on the way reads: the end of it";
}

TEST(ColorContrast, TheMostContrastingCandidateStandsOutMost)
{
    const QColor paleBlue(0x96, 0xB3, 0xF2);
    EXPECT_EQ(lv::mostContrasting({kWhite, QColor(0x1F, 0x29, 0x37)}, paleBlue), QColor(0x1F, 0x29, 0x37));
    EXPECT_EQ(lv::mostContrasting({kWhite, QColor(0x1F, 0x29, 0x37)}, QColor(0x38, 0x57, 0x8C)), kWhite);
    EXPECT_EQ(lv::mostContrasting({}, paleBlue), paleBlue);
}

} // namespace
