/*
 * Runs lv::StringsTable::parse over a table of cases. Each case pairs raw input bytes with the
 * entries the parse must yield and the line numbers its problem messages must name. Helpers turn
 * the parsed table into an ordered map and each problem message into its line number, so one test
 * can compare both against every case. UTF-16 inputs are built at run time by utf16, which puts a
 * byte order mark in front. A second test checks lookups of a key that was never parsed.
 */
#include "common/core/StringsTable.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <map>
#include <vector>

namespace {

using Entries = std::map<QString, QString>;

// The expected entries are a std::map, so the comparison ignores the order in which the table
// hands out its keys.
struct Case {
    const char* name;
    QByteArray input;
    Entries expected;
    // The line numbers the problems name, in the order they are reported.
    std::vector<int> problemLines;
};

// Writes each UTF-16 code unit as two bytes after the byte order mark for the chosen order. For
// example 'a' (0x0061) becomes 61 00 little-endian or 00 61 big-endian. A character outside the
// basic plane is already two units in a QString, so each of its surrogates is written on its own.
QByteArray utf16(const QString& text, bool bigEndian)
{
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes.append(bigEndian ? high : low);
        bytes.append(bigEndian ? low : high);
    }
    return bytes;
}

// Rebuilds the table as a map through keys() and value(), so the comparison covers both accessors.
// A key listed twice would collapse into one map entry here, which is why the test also compares
// size() on its own.
Entries entriesOf(const lv::StringsTable& table)
{
    Entries entries;
    for (const QString& key : table.keys())
        entries[key] = table.value(key);
    return entries;
}

std::vector<int> linesOf(const QStringList& problems)
{
    // A problem must start with "line N: " followed by a non-space character. A message in any
    // other form gives -1, which never matches an expected line, so the message format is under
    // test too.
    static const QRegularExpression pattern(QStringLiteral("^line (\\d+): \\S"));
    std::vector<int> lines;
    for (const QString& problem : problems) {
        const QRegularExpressionMatch match = pattern.match(problem);
        lines.push_back(match.hasMatch() ? match.captured(1).toInt() : -1);
    }
    return lines;
}

const std::vector<Case>& cases()
{
    // Built once, on the first call. Each entry reads: name, input bytes, expected entries,
    // problem lines. Inputs written as raw strings keep their backslashes, so the escapes reach
    // the parser unexpanded.
    static const std::vector<Case> table{
        {"empty input", "", {}, {}},
        {"only comments and blank lines", "/* header */\n\n// nothing here\n  \t\n", {}, {}},
        {"plain entry", "\"a\" = \"b\";", {{"a", "b"}}, {}},
        {"no spaces around tokens", "\"a\"=\"b\";\"c\"=\"d\";", {{"a", "b"}, {"c", "d"}}, {}},
        {"escapes", R"("k" = "q\"b\\n\nt\tr\rend";)", {{"k", QStringLiteral("q\"b\\n\nt\tr\rend")}}, {}},
        {"unicode escapes, both spellings", R"("k" = "\u00e9\U4E2D\u0041";)", {{"k", QStringLiteral("é中A")}}, {}},
        {"surrogate pair joined", R"("k" = "\uD83D\uDE00!";)", {{"k", QStringLiteral("\U0001F600!")}}, {}},
        {"escaped character without need stands for itself", R"("k" = "it\'s";)", {{"k", "it's"}}, {}},
        {"comments between every token", "/* a */\"k\"/* b */=// c\n\"v\"/* d */;// e\n/* f */", {{"k", "v"}}, {}},
        {"comment markers inside strings are text", "\"url\" = \"https://x/*y*/\";", {{"url", "https://x/*y*/"}}, {}},
        {"whitespace and newlines inside values kept",
         "\"k\" = \"  two\n\tlines  \";",
         {{"k", "  two\n\tlines  "}},
         {}},
        {"CJK key and value",
         "\"确定\" = \"确定\";\n\"取消\" = \"Cancel\";",
         {{"确定", "确定"}, {"取消", "Cancel"}},
         {}},
        {"UTF-8 BOM skipped",
         "\xEF\xBB\xBF"
         "\"确定\" = \"OK\";",
         {{"确定", "OK"}},
         {}},
        {"UTF-16 little-endian with BOM",
         utf16(QStringLiteral("/* c */\n\"确定\" = \"OK\\n\";\n"), false),
         {{"确定", "OK\n"}},
         {}},
        {"UTF-16 big-endian with BOM", utf16(QStringLiteral("\"取消\" = \"Cancel\";"), true), {{"取消", "Cancel"}}, {}},
        {"UTF-16 cut in half a character",
         utf16(QStringLiteral("\"a\" = \"b\";\n"), false) + QByteArray("\x22", 1),
         {{"a", "b"}},
         {2}},
        {"CRLF line ends", "\"a\" = \"1\";\r\n\"b\" = \"2\";\r\n", {{"a", "1"}, {"b", "2"}}, {}},
        {"later duplicate wins", "\"a\" = \"1\";\n\"b\" = \"x\";\n\"a\" = \"2\";", {{"a", "2"}, {"b", "x"}}, {}},
        {"empty key and value", "\"\" = \"\";", {{"", ""}}, {}},
        {"missing '=' skipped, rest read",
         "\"a\" = \"1\";\n\"b\" \"2\";\n\"c\" = \"3\";",
         {{"a", "1"}, {"c", "3"}},
         {2}},
        {"missing ';' skipped, next line read",
         "\"a\" = \"1\";\n/* x */\n\"b\" = \"2\"\n\"c\" = \"3\";",
         {{"a", "1"}, {"c", "3"}},
         {3}},
        {"unclosed value does not take the next entry with it",
         "\"a\" = \"1;\n\"b\" = \"2\";\n\"c\" = \"3\";",
         {{"b", "2"}, {"c", "3"}},
         {1}},
        {"string running to the end reported on its opening line",
         "\"a\" = \"1\";\n\n\"b\" = \"2;\n",
         {{"a", "1"}},
         {3}},
        {"stray text before a key", "junk\n\"a\" = \"1\";", {{"a", "1"}}, {1}},
        {"value not quoted", "\"a\" = 1;\n\"b\" = \"2\";", {{"b", "2"}}, {1}},
        {"several broken lines each reported",
         "\"a\" = ;\n\"b\" = \"2\";\n\"c\" \"3\";\n\"d\" = \"4\";\n\"e\" = \"5\"",
         {{"b", "2"}, {"d", "4"}},
         {1, 3, 5}},
        {"comment never closed keeps what came before", "\"a\" = \"1\";\n/* open\n\"b\" = \"2\";", {{"a", "1"}}, {2}},
        {"short \\u escape replaced and reported", R"("k" = "x\u12y";)", {{"k", QStringLiteral("x\uFFFDy")}}, {1}},
        {"lone high surrogate replaced and reported", R"("k" = "\uD83Dz";)", {{"k", QStringLiteral("\uFFFDz")}}, {1}},
        {"lone low surrogate replaced and reported", R"("k" = "\uDE00";)", {{"k", QStringLiteral("\uFFFD")}}, {1}},
    };
    return table;
}

TEST(StringsTable, ParsesTheTable)
{
    for (const Case& c : cases()) {
        // SCOPED_TRACE names the failing case in every expectation below it; the problem text
        // itself is printed when the line list differs.
        SCOPED_TRACE(c.name);
        QStringList problems;
        // Problems go into the list passed by pointer, while the returned table still holds every
        // entry that could be read.
        const lv::StringsTable table = lv::StringsTable::parse(c.input, &problems);
        EXPECT_EQ(entriesOf(table), c.expected);
        // A table that holds more entries than keys() lists, or that lists a key twice, still
        // fails here.
        EXPECT_EQ(table.size(), qsizetype(c.expected.size()));
        EXPECT_EQ(linesOf(problems), c.problemLines) << problems.join(u'\n').toStdString();
    }
}

// parse is called with one argument here, so the problem list is optional. A missing key gives a
// null QString, which differs from the empty value that an entry like "" = "" holds.
TEST(StringsTable, LookupOfAMissingKeyGivesNothing)
{
    const lv::StringsTable table = lv::StringsTable::parse("\"a\" = \"1\";");
    EXPECT_TRUE(table.contains("a"));
    EXPECT_FALSE(table.contains("b"));
    EXPECT_TRUE(table.value("b").isNull());
}

} // namespace
