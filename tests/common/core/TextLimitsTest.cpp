/*
 * Checks that lv::forLog and lv::shownName cut long text at kMaxLoggedValue and kMaxShownName, and
 * that a cut never lands between the two halves of a surrogate pair.
 */
#include "common/core/TextLimits.h"

#include <gtest/gtest.h>

namespace {

using lv::TextLimits::kMaxLoggedValue;
using lv::TextLimits::kMaxShownName;

const QChar kEllipsis(0x2026);

TEST(TextLimits, ALogLineTakesAShortValueWholeAndCutsALongOneNamingItsLength)
{
    const QString limit(kMaxLoggedValue, QLatin1Char('a'));
    EXPECT_EQ(lv::forLog(limit), limit);
    EXPECT_EQ(lv::forLog(QString()), QString());

    // 8 characters of prefix plus 3 * 1024 * 1024 = 3145728 filler characters give 3145736, the
    // full length the cut log line must name.
    const QString huge = QStringLiteral("/home/u/") + QString(3 * 1024 * 1024, QLatin1Char('x'));
    const QString logged = lv::forLog(huge);
    EXPECT_EQ(logged, huge.left(kMaxLoggedValue) + kEllipsis + QStringLiteral(" (3145736 characters)"));
}

// A character outside the basic plane is two UTF-16 units: the cut never leaves half of one.
TEST(TextLimits, ACutNeverSplitsACharacter)
{
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
    ASSERT_EQ(face.size(), 2);
    // With kMaxShownName - 1 letters in front, the face straddles the limit, so a plain cut would
    // keep half of it; the expected name drops the face whole.
    const QString name = QString(kMaxShownName - 1, QLatin1Char('n')) + face + QStringLiteral("tail");
    EXPECT_EQ(lv::shownName(name), QString(kMaxShownName - 1, QLatin1Char('n')) + kEllipsis);
    // kMaxShownName - 2 letters plus the two-unit face fill the limit exactly.
    const QString short_ = QString(kMaxShownName - 2, QLatin1Char('n')) + face;
    EXPECT_EQ(lv::shownName(short_), short_) << "a name of the limit's length is shown whole";

    const QString value = QString(kMaxLoggedValue - 1, QLatin1Char('v')) + face + QString(10, QLatin1Char('v'));
    EXPECT_TRUE(lv::forLog(value).startsWith(QString(kMaxLoggedValue - 1, QLatin1Char('v')) + kEllipsis));
}

} // namespace
