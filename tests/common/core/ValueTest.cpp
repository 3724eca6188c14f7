/*
 * Checks lv::Value, whose constructor sets its kind. The tests cover which kind each argument type
 * picks, and that an accessor of another kind gives a neutral value instead of converting. They
 * also check that equality compares kind first, then contents down through arrays and
 * dictionaries.
 */
#include "common/core/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using lv::Array;
using lv::Dictionary;
using lv::Value;

TEST(Value, ConstructorsPickTheKind)
{
    EXPECT_EQ(Value().kind(), Value::Kind::Null);
    EXPECT_EQ(Value(nullptr).kind(), Value::Kind::Null);
    EXPECT_EQ(Value(false).kind(), Value::Kind::Bool);
    EXPECT_EQ(Value(1.5f).kind(), Value::Kind::Real);
    // A char is stored as an integer, not as a one-character string.
    EXPECT_EQ(Value('x').kind(), Value::Kind::Integer);
    EXPECT_EQ(Value("s").kind(), Value::Kind::String);
    EXPECT_EQ(Value(QByteArray("d")).kind(), Value::Kind::Data);
    EXPECT_EQ(Value(Array{}).kind(), Value::Kind::Array);
    EXPECT_EQ(Value(Dictionary{}).kind(), Value::Kind::Dictionary);
    EXPECT_EQ(Value(4294967295u).toInteger(), 4294967295LL);
    // The largest unsigned 64-bit value does not fit a signed 64-bit integer, and it comes back as
    // -1, its bit pattern read as signed.
    EXPECT_EQ(Value(std::numeric_limits<std::uint64_t>::max()).toInteger(), -1);
}

TEST(Value, AccessorsOfAnotherKindGiveNeutralValues)
{
    const Value s("text");
    EXPECT_EQ(s.toInteger(), 0);
    EXPECT_EQ(s.toReal(), 0.0);
    EXPECT_FALSE(s.toBool());
    EXPECT_TRUE(s.toData().isEmpty());
    EXPECT_TRUE(s.toArray().empty());
    EXPECT_TRUE(s.toDictionary().empty());
    EXPECT_TRUE(s["key"].isNull());
    // Asking an integer for a real gives 0.0, not 3.0.
    EXPECT_EQ(Value(3).toReal(), 0.0) << "no silent conversion between number kinds";
    EXPECT_TRUE(Value(2.0).toString().isEmpty());

    const Value d(Dictionary{{"a", 1}});
    EXPECT_EQ(d["a"], Value(1));
    EXPECT_TRUE(d["b"].isNull());
}

TEST(Value, EqualityIsDeepAndKindSensitive)
{
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value(0), Value(false));
    EXPECT_NE(Value(""), Value(QByteArray()));
    EXPECT_NE(Value(Array{}), Value(Dictionary{}));
    // Negative and positive zero count as equal, and a NaN equals another NaN, unlike plain double
    // comparison.
    EXPECT_EQ(Value(-0.0), Value(0.0));
    EXPECT_EQ(Value(std::nan("")), Value(std::nan(""))) << "every tree equals itself";
    EXPECT_NE(Value(std::nan("")), Value(0.0));

    const Value a(Dictionary{{"x", Array{1, Dictionary{{"y", "z"}}}}});
    const Value b(Dictionary{{"x", Array{1, Dictionary{{"y", "z"}}}}});
    const Value c(Dictionary{{"x", Array{1, Dictionary{{"y", "Z"}}}}});
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(Value(Array{1, 2}), Value(Array{1}));
}

} // namespace
