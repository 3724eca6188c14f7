/*
 * Table-driven test of LVStringWithFormat: %@, %d, %ld, %lld, %llu and %lu each take the next
 * argument in order, %% gives %, missing arguments give empty text, and %s, a % before a space and
 * a trailing % stay as written.
 */
#include "common/core/LVStringFormat.h"

#include <gtest/gtest.h>

TEST(LVStringFormat, FillsThePlaceholdersInOrder)
{
    const struct {
        const char* format;
        QStringList args;
        const char* expected;
    } cases[] = {
        {"(电量%d%%)", {"80"}, "(电量80%)"},
        {"%@：%@", {"固件版本", "-"}, "固件版本：-"},
        {"K%ld", {"3"}, "K3"},
        {"%ld°", {"90"}, "90°"},
        {"%@(%@)", {"1.2.3", "45"}, "1.2.3(45)"},
        {"%lld and %llu then %lu", {"1", "2", "3"}, "1 and 2 then 3"},
        {"%@ %@", {"only"}, "only "},
        {"100% sure %s", {"unused"}, "100% sure %s"},
        {"no placeholders", {"unused"}, "no placeholders"},
        {"trailing %", {}, "trailing %"},
    };
    for (const auto& c : cases) {
        // Tags any failure with its format, so the failing row can be found.
        SCOPED_TRACE(c.format);
        EXPECT_EQ(LVStringWithFormat(QString::fromUtf8(c.format), c.args), QString::fromUtf8(c.expected));
    }
}
