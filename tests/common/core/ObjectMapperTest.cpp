/*
 * Tests the object mapper. A class derives from lv::Mapped and lists its fields in a static
 * FieldTable of keys and member pointers. toDictionary writes the fields into a Dictionary of
 * Value; setValuesWithDictionary and objectWithDictionary read them back, wrapping integers to the
 * field width and leaving a field unchanged when the value has the wrong kind. toDictionaryOver
 * writes onto an existing dictionary and keeps keys the class does not know. deepCopy clones
 * objects, nested objects and shared lists, and a table may extend a base's table and skip keys.
 */
#include "common/core/ObjectMapper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using lv::Array;
using lv::Dictionary;
using lv::Value;

// Written as its number, so Hand::Right appears as 2.
enum class Hand : std::int32_t { Left = 1, Right = 2 };

class Leaf : public lv::Mapped<Leaf> {
public:
    int mValue = 0;
    QString mName;

    // A function-local static is built once, on the first call, and every later call returns that
    // same table.
    static const lv::FieldTable& fields()
    {
        static const lv::FieldTable table = lv::FieldTable().add("mValue", &Leaf::mValue).add("mName", &Leaf::mName);
        return table;
    }
};

// One field of each kind the mapper handles, each registered under its own name.
class Model : public lv::Mapped<Model> {
public:
    bool mFlag = false;
    std::int8_t m8 = 0;
    std::uint8_t mU8 = 0;
    std::int16_t m16 = 0;
    std::uint16_t mU16 = 0;
    std::int32_t m32 = 0;
    std::uint32_t mU32 = 0;
    std::int64_t m64 = 0;
    std::uint64_t mU64 = 0;
    Hand mHand = Hand::Left;
    float mFloat = 0;
    double mDouble = 0;
    QString mText;
    QByteArray mBytes;
    Value mAny;
    Dictionary mDict;
    std::optional<int> mMaybe;
    std::shared_ptr<Leaf> mLeaf;
    std::vector<std::shared_ptr<Leaf>> mLeaves;
    lv::SharedList<Leaf> mShared;
    QStringList mNames;
    std::vector<int> mNumbers;

    static const lv::FieldTable& fields()
    {
        static const lv::FieldTable table = lv::FieldTable()
                                                .add("mFlag", &Model::mFlag)
                                                .add("m8", &Model::m8)
                                                .add("mU8", &Model::mU8)
                                                .add("m16", &Model::m16)
                                                .add("mU16", &Model::mU16)
                                                .add("m32", &Model::m32)
                                                .add("mU32", &Model::mU32)
                                                .add("m64", &Model::m64)
                                                .add("mU64", &Model::mU64)
                                                .add("mHand", &Model::mHand)
                                                .add("mFloat", &Model::mFloat)
                                                .add("mDouble", &Model::mDouble)
                                                .add("mText", &Model::mText)
                                                .add("mBytes", &Model::mBytes)
                                                .add("mAny", &Model::mAny)
                                                .add("mDict", &Model::mDict)
                                                .add("mMaybe", &Model::mMaybe)
                                                .add("mLeaf", &Model::mLeaf)
                                                .add("mLeaves", &Model::mLeaves)
                                                .add("mShared", &Model::mShared)
                                                .add("mNames", &Model::mNames)
                                                .add("mNumbers", &Model::mNumbers);
        return table;
    }
};

std::shared_ptr<Leaf> leaf(int value, const QString& name)
{
    auto l = std::make_shared<Leaf>();
    l->mValue = value;
    l->mName = name;
    return l;
}

// Every field away from its default.
Model filledModel()
{
    Model m;
    m.mFlag = true;
    m.m8 = -8;
    m.mU8 = 200;
    m.m16 = -1600;
    m.mU16 = 60000;
    m.m32 = -32;
    m.mU32 = 4000000000u;
    m.m64 = std::numeric_limits<std::int64_t>::min();
    // Written as −1, the same 64 bits read as signed; read back into mU64 they give the largest
    // value again.
    m.mU64 = 18446744073709551615ULL;
    m.mHand = Hand::Right;
    m.mFloat = 1.5f;
    m.mDouble = 0.1;
    m.mText = "text";
    // The length is given so the embedded zero byte is kept instead of ending the string.
    m.mBytes = QByteArray("\x00\x01", 2);
    m.mAny = Value(Array{1, "two"});
    m.mDict = Dictionary{{"k", 3}};
    m.mMaybe = 4;
    m.mLeaf = leaf(5, "five");
    m.mLeaves = {leaf(6, "six"), leaf(7, "seven")};
    m.mShared = lv::makeSharedList<Leaf>({leaf(8, "eight")});
    m.mNames = {"a", "b"};
    m.mNumbers = {9, -10};
    return m;
}

TEST(ObjectMapper, EveryKindToDictionaryAndBack)
{
    const Model m = filledModel();
    const Dictionary expected{
        {"mFlag", true},
        {"m8", -8},
        {"mU8", 200},
        {"m16", -1600},
        {"mU16", 60000},
        {"m32", -32},
        {"mU32", 4000000000LL},
        {"m64", std::numeric_limits<std::int64_t>::min()},
        {"mU64", -1},
        {"mHand", 2},
        {"mFloat", 1.5},
        {"mDouble", 0.1},
        {"mText", "text"},
        {"mBytes", QByteArray("\x00\x01", 2)},
        {"mAny", Array{1, "two"}},
        {"mDict", Dictionary{{"k", 3}}},
        {"mMaybe", 4},
        {"mLeaf", Dictionary{{"mValue", 5}, {"mName", "five"}}},
        {"mLeaves", Array{Dictionary{{"mValue", 6}, {"mName", "six"}}, Dictionary{{"mValue", 7}, {"mName", "seven"}}}},
        {"mShared", Array{Dictionary{{"mValue", 8}, {"mName", "eight"}}}},
        {"mNames", Array{"a", "b"}},
        {"mNumbers", Array{9, -10}},
    };
    EXPECT_EQ(Value(m.toDictionary()), Value(expected));

    const std::shared_ptr<Model> back = lv::objectWithDictionary<Model>(expected);
    EXPECT_EQ(back->mFlag, true);
    EXPECT_EQ(back->m8, -8);
    EXPECT_EQ(back->mU8, 200);
    EXPECT_EQ(back->m16, -1600);
    EXPECT_EQ(back->mU16, 60000);
    EXPECT_EQ(back->m32, -32);
    EXPECT_EQ(back->mU32, 4000000000u);
    EXPECT_EQ(back->m64, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(back->mU64, 18446744073709551615ULL);
    EXPECT_EQ(back->mHand, Hand::Right);
    EXPECT_EQ(back->mFloat, 1.5f);
    EXPECT_EQ(back->mDouble, 0.1);
    EXPECT_EQ(back->mText, "text");
    EXPECT_EQ(back->mBytes, QByteArray("\x00\x01", 2));
    EXPECT_EQ(back->mAny, Value(Array{1, "two"}));
    EXPECT_EQ(Value(back->mDict), Value(Dictionary{{"k", 3}}));
    EXPECT_EQ(back->mMaybe, 4);
    ASSERT_TRUE(back->mLeaf);
    EXPECT_EQ(back->mLeaf->mValue, 5);
    EXPECT_EQ(back->mLeaf->mName, "five");
    ASSERT_EQ(back->mLeaves.size(), 2u);
    EXPECT_EQ(back->mLeaves[1]->mName, "seven");
    ASSERT_TRUE(back->mShared);
    ASSERT_EQ(back->mShared->size(), 1u);
    EXPECT_EQ(back->mShared->front()->mValue, 8);
    EXPECT_EQ(back->mNames, (QStringList{"a", "b"}));
    EXPECT_EQ(back->mNumbers, (std::vector<int>{9, -10}));
    // Writing the read copy gives the same dictionary, closing the round trip.
    EXPECT_EQ(Value(back->toDictionary()), Value(expected));
}

TEST(ObjectMapper, EmptyFieldsAreLeftOut)
{
    // A default Model: the null Value, empty optional, null leaf and null shared list are left
    // out, while the empty vector and empty string are still written.
    const Dictionary d = Model().toDictionary();
    for (const char* key : {"mAny", "mMaybe", "mLeaf", "mShared"})
        EXPECT_EQ(d.count(key), 0u) << key;
    EXPECT_EQ(d.at("mLeaves"), Value(Array{}));
    EXPECT_EQ(d.at("mText"), Value(QString()));
}

TEST(ObjectMapper, IntegersWrapToTheFieldWidth)
{
    struct Case {
        const char* key;
        Value input;
        Value expected; // the field as written back
    };
    // Traces: 4294967295 keeps its low 32 bits as signed, −1; 200 in int8 is 200 − 256 = −56;
    // 70000 in int16 is 70000 − 65536 = 4464; −1 in uint32 reads back 4294967295; reals truncate
    // toward zero, so 3.9 gives 3 and −3.9 gives −3.
    const Case cases[] = {
        {"m32", Value(4294967295LL), Value(-1)},  {"m32", Value(-1), Value(-1)},
        {"mU32", Value(-1), Value(4294967295LL)}, {"m8", Value(200), Value(-56)},
        {"mU8", Value(-1), Value(255)},           {"m16", Value(70000), Value(4464)},
        {"mU64", Value(-1), Value(-1)},           {"m64", Value(3.9), Value(3)},
        {"m64", Value(-3.9), Value(-3)},          {"m32", Value(true), Value(1)},
        {"mHand", Value(2.0), Value(2)},          {"mDouble", Value(7), Value(7.0)},
        {"mFloat", Value(true), Value(1.0)},
    };
    for (const Case& c : cases) {
        Model m;
        m.setValuesWithDictionary({{c.key, c.input}});
        EXPECT_EQ(m.toDictionary().at(c.key), c.expected) << c.key;
    }
}

TEST(ObjectMapper, BooleansFromNumbers)
{
    // Any nonzero number is true, including −1 and 0.5.
    const std::pair<Value, bool> cases[] = {
        {Value(0), false},   {Value(2), true},   {Value(-1), true},
        {Value(0.0), false}, {Value(0.5), true}, {Value(true), true},
    };
    for (const auto& [input, expected] : cases) {
        Model m;
        // Starting from the opposite value shows a write happened rather than the field keeping
        // its value.
        m.mFlag = !expected;
        m.setValuesWithDictionary({{"mFlag", input}});
        EXPECT_EQ(m.mFlag, expected);
    }
}

TEST(ObjectMapper, WrongKindsLeaveTheFieldAsItWas)
{
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    // Strings are not parsed; NaN and infinities are refused, and 1e19 and −1e19 lie outside int64
    // and 1e300 outside float, so they are refused rather than wrapped.
    const std::pair<const char*, Value> cases[] = {
        {"m32", Value("12")},
        {"m32", Value(nan)},
        {"m64", Value(inf)},
        {"m64", Value(1e19)},
        {"m64", Value(-1e19)},
        {"mU8", Value(Array{1})},
        {"mHand", Value("Right")},
        {"mFlag", Value("yes")},
        {"mFlag", Value(nan)},
        {"mDouble", Value(nan)},
        {"mDouble", Value(-inf)},
        {"mDouble", Value("0.5")},
        {"mFloat", Value(1e300)},
        {"mText", Value(5)},
        {"mBytes", Value("bytes")},
        {"mDict", Value(Array{})},
        {"mMaybe", Value("4")},
        {"mLeaf", Value("leaf")},
        {"mLeaf", Value(Array{Dictionary{}})},
        {"mLeaves", Value(Dictionary{{"mValue", 1}})},
        {"mShared", Value(3)},
        {"mNames", Value(Dictionary{})},
        {"mNumbers", Value("1,2")},
    };
    for (const auto& [key, input] : cases) {
        // Comparing the whole dictionary shows neither the target field nor any other changed.
        Model m = filledModel();
        const Dictionary before = m.toDictionary();
        m.setValuesWithDictionary({{key, input}});
        EXPECT_EQ(Value(m.toDictionary()), Value(before)) << key;
    }
}

// A stored enum as the settings models have them: 64 bits wide, a few numbers named.
enum class Mode : std::int64_t { Plain = 0, Fancy = 1 };

class Switch : public lv::Mapped<Switch> {
public:
    Mode mMode = Mode::Fancy;

    static const lv::FieldTable& fields()
    {
        static const lv::FieldTable table = lv::FieldTable().add("mMode", &Switch::mMode);
        return table;
    }
};

TEST(ObjectMapper, EnumFieldsKeepNumbersTheyDoNotName)
{
    // 7, −1, 2^32 and the int64 maximum name no Mode, yet each is kept exactly.
    const std::int64_t numbers[] = {0, 1, 7, -1, 4294967296LL, std::numeric_limits<std::int64_t>::max()};
    for (const std::int64_t number : numbers) {
        const Dictionary file{{"mMode", number}, {"mNewer", "kept"}};
        const std::shared_ptr<Switch> read = lv::objectWithDictionary<Switch>(file);
        EXPECT_EQ(static_cast<std::int64_t>(read->mMode), number);
        // toDictionary writes only known fields, so mNewer drops out; toDictionaryOver(file) gives
        // file back whole.
        EXPECT_EQ(Value(read->toDictionary()), Value(Dictionary{{"mMode", number}}));
        EXPECT_EQ(Value(read->toDictionaryOver(file)), Value(file));
        EXPECT_EQ(lv::deepCopy(*read)->mMode, read->mMode) << number;
    }
    for (const Value& unusable : {Value("1"), Value(Array{1}), Value(std::nan(""))}) {
        Switch s;
        s.setValuesWithDictionary({{"mMode", unusable}});
        EXPECT_EQ(s.mMode, Mode::Fancy) << "a value that is no number leaves the default";
    }
}

TEST(ObjectMapper, ArrayElementsOfTheWrongKindAreSkipped)
{
    Model m;
    // Trace: for mLeaves, 1, "x" and the empty array are skipped, and the two dictionaries become
    // leaves with mValue 2 and the default 0; for mNumbers, "2" and the dictionary are skipped and
    // 3.5 becomes 3.
    m.setValuesWithDictionary({
        {"mLeaves", Array{1, Dictionary{{"mValue", 2}}, "x", Array{}, Dictionary{}}},
        {"mNumbers", Array{1, "2", 3.5, Dictionary{}}},
        {"mNames", Array{"a", 1, "b"}},
    });
    ASSERT_EQ(m.mLeaves.size(), 2u);
    EXPECT_EQ(m.mLeaves[0]->mValue, 2);
    EXPECT_EQ(m.mLeaves[1]->mValue, 0);
    EXPECT_EQ(m.mNumbers, (std::vector<int>{1, 3}));
    EXPECT_EQ(m.mNames, (QStringList{"a", "b"}));

    // The same element rule outside a model: of a dictionary and 4 only the dictionary gives a
    // Leaf, and a non-dictionary value gives no object.
    const std::vector<std::shared_ptr<Leaf>> leaves = lv::objectArrayWithValue<Leaf>(Value(Array{Dictionary{}, 4}));
    EXPECT_EQ(leaves.size(), 1u);
    EXPECT_EQ(lv::objectWithValue<Leaf>(Value("no dictionary")), nullptr);
}

TEST(ObjectMapper, UnknownKeysAreIgnored)
{
    Model m = filledModel();
    Dictionary before = m.toDictionary();
    // Unknown keys, the empty key among them, are skipped; only m32 changes.
    m.setValuesWithDictionary({{"mUnknown", 1}, {"m32", 33}, {"", "x"}});
    before["m32"] = 33;
    EXPECT_EQ(Value(m.toDictionary()), Value(before));
}

TEST(ObjectMapper, WritingOverAFilesDictionaryKeepsWhatTheClassDoesNotKnow)
{
    // As a newer version wrote it: keys of its own at the top, in a nested object and in list elements.
    const Dictionary file{
        {"m32", "wrong kind"},
        {"mMaybe", 5},
        {"mNewer", "top"},
        {"mLeaf", Dictionary{{"mValue", 1}, {"mColour", "red"}}},
        {"mLeaves", Array{Dictionary{{"mValue", 1}, {"mShape", "round"}}, Dictionary{{"mValue", 2}}}},
        {"mShared", Array{Dictionary{{"mValue", 3}, {"mShape", "square"}}}},
    };
    // m32 holds a string in the file, so it keeps its default; the unknown keys are not stored on
    // the object.
    Model m = *lv::objectWithDictionary<Model>(file);
    m.m32 = 7;
    m.mMaybe.reset();
    m.mLeaf->mValue = 9;
    // The shared list now has two elements where the file had one.
    m.mShared->push_back(std::make_shared<Leaf>());

    const Dictionary written = m.toDictionaryOver(file);
    EXPECT_EQ(written.at("mNewer").toString(), "top");
    EXPECT_EQ(written.at("m32").toInteger(), 7) << "a known field is written as the object has it";
    EXPECT_FALSE(written.contains("mMaybe")) << "a known field the object emptied stays out";
    EXPECT_EQ(written.at("mLeaf")["mValue"].toInteger(), 9);
    EXPECT_EQ(written.at("mLeaf")["mColour"].toString(), "red");
    // mLeaves kept its length, so each element is written over the file's element at the same
    // index and keeps its mShape.
    EXPECT_EQ(written.at("mLeaves").toArray().at(0)["mShape"].toString(), "round");
    EXPECT_EQ(written.at("mLeaves").toArray().at(1)["mValue"].toInteger(), 2);
    EXPECT_TRUE(written.at("mShared").toArray().at(0)["mShape"].isNull())
        << "a list that changed its length is written as it is now";
    // Over an empty dictionary the result matches plain toDictionary.
    EXPECT_EQ(Value(m.toDictionaryOver({})), Value(m.toDictionary()));
}

class Base : public lv::Mapped<Base> {
public:
    int mA = 0;
    // The non-empty default lets the test see that the skipped key is never read into Derived.
    QString mB = "default";

    static const lv::FieldTable& fields()
    {
        static const lv::FieldTable table = lv::FieldTable().add("mA", &Base::mA).add("mB", &Base::mB);
        return table;
    }
};

// The second template argument names the base whose fields are mapped too.
class Derived : public lv::Mapped<Derived, Base> {
public:
    double mC = 0;
    std::shared_ptr<Leaf> mLeaf;

    static const lv::FieldTable& fields()
    {
        // extending starts from Base's entries; skip("mB") then drops that key from this table
        // only.
        static const lv::FieldTable table =
            lv::FieldTable::extending(Base::fields()).add("mC", &Derived::mC).add("mLeaf", &Derived::mLeaf).skip("mB");
        return table;
    }
};

TEST(ObjectMapper, DerivedTableExtendsTheBaseAndSkipsAKey)
{
    Derived d;
    d.setValuesWithDictionary({{"mA", 1}, {"mB", "ignored"}, {"mC", 2.5}});
    EXPECT_EQ(d.mA, 1);
    EXPECT_EQ(d.mB, "default");
    EXPECT_EQ(d.mC, 2.5);
    EXPECT_EQ(Value(d.toDictionary()), Value(Dictionary{{"mA", 1}, {"mC", 2.5}}));

    // The base's own table keeps the skipped key.
    Base b;
    b.setValuesWithDictionary({{"mA", 1}, {"mB", "read"}});
    EXPECT_EQ(b.mB, "read");
}

TEST(ObjectMapper, DeepCopyIsADistinctObjectOfTheMostDerivedClass)
{
    auto original = std::make_shared<Derived>();
    original->mA = 7;
    original->mC = 0.25;
    original->mLeaf = leaf(1, "one");
    const std::shared_ptr<Base> asBase = original;

    // Copying through a Base pointer still gives the most derived class, Derived here.
    const std::shared_ptr<Base> copy = lv::deepCopy(asBase);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), asBase.get());
    const auto* derived = dynamic_cast<const Derived*>(copy.get());
    ASSERT_NE(derived, nullptr);
    EXPECT_EQ(Value(copy->toDictionary()), Value(original->toDictionary()));
    ASSERT_TRUE(derived->mLeaf);
    // The nested leaf is a new object too, so setting the original's to 99 below leaves the copy's
    // at 1.
    EXPECT_NE(derived->mLeaf, original->mLeaf);

    original->mLeaf->mValue = 99;
    EXPECT_EQ(derived->mLeaf->mValue, 1);
    // A null pointer copies to null.
    EXPECT_EQ(lv::deepCopy(std::shared_ptr<Base>()), nullptr);
}

TEST(ObjectMapper, ADeepCopiedListIsANewListOfNewObjects)
{
    const auto list = lv::makeSharedList<Leaf>({leaf(1, "one"), leaf(2, "two")});
    // A new list holding new elements with the same contents; a null list copies to null.
    const lv::SharedList<Leaf> copy = lv::deepCopy(list);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, list);
    ASSERT_EQ(copy->size(), 2u);
    for (std::size_t i = 0; i < copy->size(); ++i) {
        EXPECT_NE((*copy)[i], (*list)[i]);
        EXPECT_EQ(Value((*copy)[i]->toDictionary()), Value((*list)[i]->toDictionary()));
    }
    list->front()->mValue = 99;
    EXPECT_EQ(copy->front()->mValue, 1);
    EXPECT_EQ(lv::deepCopy(lv::SharedList<Leaf>()), nullptr);
}

TEST(ObjectMapper, SharedListIsCopiedThroughTheMapperButSharedByAssignment)
{
    Model owner;
    owner.mShared = lv::makeSharedList<Leaf>({leaf(1, "one")});

    // Through the mapper the list and its leaves are new objects.
    const std::shared_ptr<Model> copy = lv::deepCopy(owner);
    ASSERT_TRUE(copy->mShared);
    EXPECT_NE(copy->mShared, owner.mShared);
    ASSERT_EQ(copy->mShared->size(), 1u);
    EXPECT_NE(copy->mShared->front(), owner.mShared->front());
    EXPECT_EQ(copy->mShared->front()->mName, "one");

    Model holder;
    // Plain assignment copies the shared pointer, so both models hold one list: the push below
    // shows in holder but not in copy.
    holder.mShared = owner.mShared;
    EXPECT_EQ(holder.mShared, owner.mShared);
    owner.mShared->push_back(leaf(2, "two"));
    EXPECT_EQ(holder.mShared->size(), 2u);
    EXPECT_EQ(copy->mShared->size(), 1u);
}

} // namespace
