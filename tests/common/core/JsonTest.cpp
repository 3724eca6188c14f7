/*
 * Tests Json::read, which parses bytes into an lv::Value tree or returns a Result holding an error
 * message. mustRead turns a failure into a test failure that shows the input and the error, and it
 * still returns a null Value. The cases cover nesting, string escapes, top-level scalars, a
 * leading UTF-8 byte-order mark and escapes that JSON does not define. They also pin whether a
 * number is read as an integer or a real, which inputs are errors with an offset, and a limit on
 * nesting depth.
 */
#include "common/core/Json.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using lv::Array;
using lv::Dictionary;
using lv::Json;
using lv::Value;

// Returns a null Value on error, so the caller's comparison still runs and reports what was
// expected.
Value mustRead(const QByteArray& input)
{
    const lv::Result<Value> result = Json::read(input);
    EXPECT_TRUE(result.ok()) << input.toStdString() << ": " << result.error().toStdString();
    return result.ok() ? result.value() : Value();
}

TEST(Json, ObjectsAndArrays)
{
    const QByteArray input = R"({
        "name": "pen",
        "list": [1, "two", true, false, null, {}, []],
        "nested": {"b": {"c": [0.5]}},
        "escapes": "q\" b\\ s\/ \n\t\r\b\f \u00e9 \ud83d\ude00",
        "twice": 1,
        "twice": 2
    })";
    // The repeated key keeps its last value, 2; the surrogate pair joins into one character, and
    // the escaped slash becomes a plain slash.
    const Value expected(Dictionary{
        {"name", "pen"},
        {"list", Array{1, "two", true, false, Value(), Dictionary{}, Array{}}},
        {"nested", Dictionary{{"b", Dictionary{{"c", Array{0.5}}}}}},
        {"escapes", QString::fromUtf8("q\" b\\ s/ \n\t\r\b\f é 😀")},
        {"twice", 2},
    });
    EXPECT_EQ(mustRead(input), expected);
}

TEST(Json, TopLevelValuesOfAnyKind)
{
    EXPECT_EQ(mustRead("\"x\""), Value("x"));
    EXPECT_EQ(mustRead(" 42 "), Value(42));
    EXPECT_EQ(mustRead("true"), Value(true));
    EXPECT_EQ(mustRead("null"), Value());
    // The leading UTF-8 byte-order mark is skipped before the array.
    EXPECT_EQ(mustRead("\xEF\xBB\xBF[1]"), Value(Array{1}));
}

TEST(Json, UnknownEscapesStandForTheCharacterAsInQt)
{
    // Each undefined escape yields the character after the backslash.
    EXPECT_EQ(mustRead(R"(["\x\0\'"])"), Value(Array{"x0'"}));
    // A U+FEFF after an escape is a character, not a byte-order mark.
    EXPECT_EQ(mustRead("\"\\n\xEF\xBB\xBF\""), Value(QString("\n") + QChar(0xFEFF)));
}

TEST(Json, IntegersAndRealsFollowHowTheNumberIsWritten)
{
    const std::int64_t min = std::numeric_limits<std::int64_t>::min();
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    // Text with no fraction or exponent stays an integer while it fits in int64, so 2^53 + 1 keeps
    // its exact value; one past the int64 maximum becomes a real, and "-0" is the integer 0.
    const std::pair<const char*, Value> cases[] = {
        {"1", Value(1)},
        {"-0", Value(0)},
        {"1.0", Value(1.0)},
        {"1e2", Value(100.0)},
        {"1E2", Value(100.0)},
        {"-2.5", Value(-2.5)},
        {"0.1", Value(0.1)},
        {"9007199254740993", Value(std::int64_t(9007199254740993))},
        {"9223372036854775807", Value(max)},
        {"-9223372036854775808", Value(min)},
        {"9223372036854775808", Value(9223372036854775808.0)},
        {"1e300", Value(1e300)},
    };
    for (const auto& [text, expected] : cases) {
        const Value value = mustRead(QByteArray("[") + text + "]");
        ASSERT_EQ(value.toArray().size(), 1u) << text;
        EXPECT_EQ(value.toArray()[0], expected) << text;
        // The kind is compared as well, so each case also pins whether the number became an
        // integer or a real.
        EXPECT_EQ(value.toArray()[0].kind(), expected.kind()) << text;
    }
}

TEST(Json, InvalidInputIsAnErrorWithAnOffset)
{
    const char* cases[] = {
        "",    "   ",  "{",        "[1,]",     "{\"a\" 1}",        "[01]", "\"\\u12\"", "[1e400]",
        "1 2", "1, 2", "\"\xff\"", "{\"a\":}", "[\"unterminated]", "tru",  "{1: 2}",    "[+1]",
    };
    for (const char* input : cases) {
        const lv::Result<Value> result = Json::read(QByteArray(input));
        ASSERT_FALSE(result.ok()) << input;
        EXPECT_TRUE(result.error().contains("offset")) << result.error().toStdString();
    }
    const lv::Result<Value> result = Json::read(R"({"a": tru})");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "JSON: illegal value at offset 7");
}

TEST(Json, DeepNestingIsAnError)
{
    // 100000 levels are refused while 500 parse, so the depth limit lies between them.
    EXPECT_FALSE(Json::read(QByteArray(100000, '[') + QByteArray(100000, ']')).ok());
    EXPECT_TRUE(Json::read(QByteArray(500, '[') + QByteArray(500, ']')).ok());
}

} // namespace
