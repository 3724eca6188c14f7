/*
 * Tests lv::PropertyList reading XML and binary property lists into Value trees, writing XML, and
 * reading and writing files. Helpers build binary lists by hand or through libplist, so the reader
 * is checked against both sources. mustRead turns a failed read into a test failure and still
 * returns a Value. The writing tests check key order, exact layout and bit-exact round trips,
 * including under a locale that uses a decimal comma. The damaged-input tests feed truncated,
 * corrupted, deeply nested and self-referencing data and expect an error rather than a crash.
 */
#include "common/core/PropertyList.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <plist/plist.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

using lv::Array;
using lv::Dictionary;
using lv::PropertyList;
using lv::Value;

// Builds raw bytes from small integers. Each value is narrowed with char(), so only its low eight
// bits reach the output.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out += char(v);
    return out;
}

// Writes the low width bytes of value, most significant first. For example, bigEndian(0x0102, 4)
// gives 00 00 01 02.
QByteArray bigEndian(std::uint64_t value, int width)
{
    QByteArray out;
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
        out += char((value >> shift) & 0xFF);
    return out;
}

// A binary property list around the given objects, with four-byte offsets and references.
QByteArray binaryPlist(const std::vector<QByteArray>& objects, std::uint64_t root = 0)
{
    QByteArray out = "bplist00";
    QByteArray offsets;
    for (const QByteArray& object : objects) {
        // Each offset counts from the start of the whole buffer, header included, so the first
        // object always sits at 8.
        offsets += bigEndian(std::uint64_t(out.size()), 4);
        out += object;
    }
    const std::uint64_t tableOffset = std::uint64_t(out.size());
    out += offsets;
    // The trailer is six zero bytes and the two one-byte widths, then the object count, root index
    // and table offset as eight-byte big-endian numbers. With two objects of 5 and 3 bytes, the
    // table starts at 8+5+3 = 16.
    out += QByteArray(6, '\0');
    out += char(4); // offset width
    out += char(4); // reference width
    out += bigEndian(objects.size(), 8);
    out += bigEndian(root, 8);
    out += bigEndian(tableOffset, 8);
    return out;
}

// A four-byte reference, matching the reference width that binaryPlist declares in its trailer.
QByteArray ref(std::uint64_t index) { return bigEndian(index, 4); }

// Serialises the libplist tree to binary and copies the bytes. It then frees both the buffer and
// the tree, so the caller must not use root afterwards.
QByteArray libplistBinary(plist_t root)
{
    char* raw = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &raw, &length);
    QByteArray out(raw, length);
    std::free(raw);
    plist_free(root);
    return out;
}

// On failure it records the error as a non-fatal test failure and returns a default Value. The
// caller's comparison then fails too, and the test is not aborted.
Value mustRead(const QByteArray& input)
{
    const lv::Result<Value> result = PropertyList::read(input);
    EXPECT_TRUE(result.ok()) << result.error().toStdString();
    return result.ok() ? result.value() : Value();
}

// --- reading ------------------------------------------------------------------------------------

TEST(PropertyListRead, XmlOfEveryKind)
{
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//X//DTD PLIST 1.0//EN" "http://example.invalid/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>name</key>
	<string>Grüße &lt;&amp;&gt; 日本</string>
	<key>count</key>
	<integer>-42</integer>
	<key>none</key>
	<integer>4294967295</integer>
	<key>huge</key>
	<integer>18446744073709551615</integer>
	<key>ratio</key>
	<real>0.5</real>
	<key>on</key>
	<true/>
	<key>off</key>
	<false/>
	<key>blob</key>
	<data>AAH/</data>
	<key>when</key>
	<date>2001-01-01T00:01:00Z</date>
	<key>list</key>
	<array>
		<integer>1</integer>
		<dict/>
		<array/>
		<string></string>
	</array>
</dict>
</plist>
)";
    // The unsigned 18446744073709551615 is read as -1, the same 64 bits taken as signed, while
    // 4294967295 fits and stays positive. The date is read as a real number of seconds, here 60.0.
    const Value expected(Dictionary{
        {"name", QString::fromUtf8("Grüße <&> 日本")},
        {"count", -42},
        {"none", 4294967295LL},
        {"huge", -1},
        {"ratio", 0.5},
        {"on", true},
        {"off", false},
        {"blob", bytes({0x00, 0x01, 0xFF})},
        {"when", 60.0},
        {"list", Array{1, Dictionary{}, Array{}, QString()}},
    });
    EXPECT_EQ(mustRead(xml), expected);
}

TEST(PropertyListRead, XmlRootOfAnyKind)
{
    EXPECT_EQ(mustRead("<plist version=\"1.0\"><string>x</string></plist>"), Value("x"));
    EXPECT_EQ(mustRead("<plist version=\"1.0\"><integer>7</integer></plist>"), Value(7));
    // A bare array with no plist wrapper and no XML declaration is accepted as a root too.
    EXPECT_EQ(mustRead("<array><true/></array>"), Value(Array{true}));
}

TEST(PropertyListRead, XmlMarkupAroundTheValues)
{
    // Comments, CDATA, processing instructions and quoted '>' in attributes are not values.
    const QByteArray xml = R"(<?xml version="1.0"?><!-- <array> --><plist version="1.0" note="a>b">
<dict><!-- </dict> --><key>a</key><string><![CDATA[<dict>]]></string></dict></plist>)";
    // The CDATA text is taken literally, so the string's value is the text <dict> rather than a
    // nested element.
    EXPECT_EQ(mustRead(xml), Value(Dictionary{{"a", "<dict>"}}));
}

TEST(PropertyListRead, StringsEndAtANul)
{
    // The explicit length 22 keeps the NUL inside the input, and the string stops just before it.
    EXPECT_EQ(mustRead(QByteArray("<string>ab\0cd</string>", 22)), Value("ab"));
    // UTF-16 "a", U+0000, "b" in a binary list.
    const QByteArray utf16 = binaryPlist({bytes({0x63, 0x00, 'a', 0x00, 0x00, 0x00, 'b'})});
    EXPECT_EQ(mustRead(utf16), Value("a"));
    // A U+FEFF that starts a string is a character like any other.
    EXPECT_EQ(mustRead("<string>\xEF\xBB\xBFx</string>"), Value(QChar(0xFEFF) + QString("x")));
}

TEST(PropertyListRead, BinaryWrittenOutByHand)
{
    // {"a": -1, "b": [0.5, true, "é"]}
    const QByteArray input = bytes({
        'b',  'p',  'l',  'i',  's',  't',  '0',  '0',  0xD2, 0x01, 0x02, 0x03, 0x04, // 8: dict, keys 1 2, values 3 4
        0x51, 'a',                                                                    // 13: "a"
        0x51, 'b',                                                                    // 15: "b"
        0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,                         // 17: integer -1
        0xA3, 0x05, 0x06, 0x07,                                                       // 26: array of 5 6 7
        0x23, 0x3F, 0xE0, 0,    0,    0,    0,    0,    0,                            // 30: real 0.5
        0x09,                                                                         // 39: true
        0x61, 0x00, 0xE9,                                                             // 40: UTF-16 "é"
        8,    13,   15,   17,   26,   30,   39,   40,                                 // 43: offsets
        0,    0,    0,    0,    0,    0,    1,    1,                                  // trailer: widths 1 and 1
        0,    0,    0,    0,    0,    0,    0,    8,                                  // 8 objects
        0,    0,    0,    0,    0,    0,    0,    0,                                  // root 0
        0,    0,    0,    0,    0,    0,    0,    43,                                 // offset table at 43
    });
    // Unlike the output of binaryPlist, this list uses one-byte offsets and references, so the
    // reader must honour the widths in the trailer.
    const Value expected(Dictionary{{"a", -1}, {"b", Array{0.5, true, QString::fromUtf8("é")}}});
    EXPECT_EQ(mustRead(input), expected);
}

TEST(PropertyListRead, BinaryFromLibplist)
{
    plist_t root = plist_new_dict();
    // plist_new_uint takes an unsigned 64-bit value, so -7 and the int64 minimum go in as their
    // two's-complement bit patterns and must be read back as signed.
    plist_dict_set_item(root, "negative", plist_new_uint(std::uint64_t(-7)));
    plist_dict_set_item(root, "min", plist_new_uint(std::uint64_t(std::numeric_limits<std::int64_t>::min())));
    plist_dict_set_item(root, "tenth", plist_new_real(0.1));
    plist_dict_set_item(root, "data", plist_new_data("\x00\x7F", 2));
    plist_dict_set_item(root, "uid", plist_new_uid(9));
    plist_t list = plist_new_array();
    plist_array_append_item(list, plist_new_string("x"));
    plist_array_append_item(list, plist_new_bool(0));
    plist_dict_set_item(root, "list", list);

    // The uid is expected back as a plain integer, 9.
    const Value expected(Dictionary{
        {"negative", -7},
        {"min", std::numeric_limits<std::int64_t>::min()},
        {"tenth", 0.1},
        {"data", bytes({0x00, 0x7F})},
        {"uid", 9},
        {"list", Array{"x", false}},
    });
    EXPECT_EQ(mustRead(libplistBinary(root)), expected);
}

// --- writing ------------------------------------------------------------------------------------

TEST(PropertyListWrite, XmlLayoutWithSortedKeys)
{
    // The null "gone" member is left out of the output. Keys are sorted by code unit, so uppercase
    // C comes before a.
    const Value value(Dictionary{
        {"b", Array{1, -2, true, Dictionary{}}},
        {"a", "x<&>y"},
        {"C", 2.5},
        {"d", QByteArray("hi")},
        {"e", Array{}},
        {"gone", Value()},
    });
    // Each nesting level is indented by one tab. Empty containers and booleans use self-closing
    // tags, and data is written as base64.
    const QByteArray expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<plist version=\"1.0\">\n"
                                "<dict>\n"
                                "\t<key>C</key>\n"
                                "\t<real>2.5</real>\n"
                                "\t<key>a</key>\n"
                                "\t<string>x&lt;&amp;&gt;y</string>\n"
                                "\t<key>b</key>\n"
                                "\t<array>\n"
                                "\t\t<integer>1</integer>\n"
                                "\t\t<integer>-2</integer>\n"
                                "\t\t<true/>\n"
                                "\t\t<dict/>\n"
                                "\t</array>\n"
                                "\t<key>d</key>\n"
                                "\t<data>aGk=</data>\n"
                                "\t<key>e</key>\n"
                                "\t<array/>\n"
                                "</dict>\n"
                                "</plist>\n";
    EXPECT_EQ(PropertyList::toXml(value), expected);
    // Two calls give identical bytes, so the output stays the same from one call to the next.
    EXPECT_EQ(PropertyList::toXml(value), PropertyList::toXml(value));
}

TEST(PropertyListWrite, ValuesReadBackIdentically)
{
    const std::int64_t min = std::numeric_limits<std::int64_t>::min();
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    // Covers both signed 64-bit extremes, the subnormal 5e-324, negative zero, an empty key, and
    // strings whose markup must be escaped when written.
    const Value value(Dictionary{
        {"integers", Array{-1, 0, 4294967295LL, min, max}},
        {"reals", Array{0.1, 1e300, -1e-300, 5e-324, 1.0 / 3.0, -0.0, 2.0, 123456789.125}},
        {"strings", Array{"", " padded ", "a\tb\r\nc", QString::fromUtf8("日本語 ü 😀"), "]]> &amp; <!-- -->"}},
        {QString::fromUtf8("kéy <&>"), "value"},
        {"", "empty key"},
        {"data", Array{QByteArray(), QByteArray(1000, '\xAB')}},
    });
    const QByteArray xml = PropertyList::toXml(value);
    EXPECT_EQ(mustRead(xml), value);
    // 0.1 and 1e300 appear in short form rather than as long digit expansions, yet still read back
    // exactly.
    EXPECT_TRUE(xml.contains("<real>0.1</real>"));
    EXPECT_TRUE(xml.contains("<real>1e+300</real>"));
    EXPECT_TRUE(xml.contains("<integer>-9223372036854775808</integer>"));

    // Reals compare bit for bit, not just by ==.
    const Value back = mustRead(xml);
    const Array& reals = back["reals"].toArray();
    const Array& original = value["reals"].toArray();
    ASSERT_EQ(reals.size(), original.size());
    for (std::size_t i = 0; i < reals.size(); ++i) {
        const double a = reals[i].toReal();
        const double b = original[i].toReal();
        // memcmp tells -0.0 apart from 0.0, which == would treat as equal.
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "real " << i;
    }
}

TEST(PropertyListWrite, NonFiniteRealsBecomeZero)
{
    const Value value(
        Array{std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()});
    // NaN and both infinities are written so that they read back as 0.0.
    EXPECT_EQ(mustRead(PropertyList::toXml(value)), Value(Array{0.0, 0.0, 0.0}));
}

// --- the locale ---------------------------------------------------------------------------------

class DecimalCommaLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saves the current locale name so TearDown can restore it. It is stored as a std::string
        // because later setlocale calls may overwrite the returned buffer.
        m_previous = std::setlocale(LC_ALL, nullptr);
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
            GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed (scripts/setup generates it)";
    }
    void TearDown() override { std::setlocale(LC_ALL, m_previous.c_str()); }

private:
    std::string m_previous;
};

TEST_F(DecimalCommaLocale, FileWrittenAndReadBack)
{
    char formatted[32];
    std::snprintf(formatted, sizeof formatted, "%.1f", 0.5);
    // Proves that the C library now formats with a decimal comma. The checks below would catch a
    // writer or reader that follows the locale.
    ASSERT_STREQ(formatted, "0,5") << "the locale is not in effect";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("settings.plist");
    const Value value(Dictionary{{"pressure", 0.5}, {"scale", 1.25}, {"tiny", 1e-7}, {"count", -3}});
    ASSERT_TRUE(PropertyList::writeFile(path, value).ok());

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    EXPECT_TRUE(xml.contains("<real>0.5</real>"));
    // The file must use a dot whatever the locale, and reading under the same locale must parse
    // the dot back to 0.5.
    EXPECT_FALSE(xml.contains("0,5"));

    const lv::Result<Value> back = PropertyList::readFile(path);
    ASSERT_TRUE(back.ok()) << back.error().toStdString();
    EXPECT_EQ(*back, value);
    EXPECT_EQ(mustRead("<real>0.5</real>"), Value(0.5));
}

// --- damaged and hostile input ------------------------------------------------------------------

TEST(PropertyListDamaged, MalformedXmlIsAnError)
{
    // The inputs are empty, truncated, mismatched, unknown or misplaced elements, and an unknown
    // entity. An empty plist element and an unterminated closing tag are errors too. Each failure
    // must carry a message.
    const char* cases[] = {
        "",
        "   ",
        "not a property list",
        "<dict><key>a</key>",
        "<dict><key>a</key><string>x</dict>",
        "<array><string>x</array>",
        "<plist><unknown/></plist>",
        "<dict><integer>1</integer></dict>",
        "<dict><key/><true/></dict>",
        "<string>a &bogus; b</string>",
        "<!-- never closed",
        "<array><!-- </array> --><integer>1</integer>",
        "<plist version=\"1.0\"></plist>",
        "<string>\"</string",
    };
    for (const char* input : cases) {
        const lv::Result<Value> result = PropertyList::read(QByteArray(input));
        EXPECT_FALSE(result.ok()) << input;
        EXPECT_FALSE(result.error().isEmpty()) << input;
    }
}

TEST(PropertyListDamaged, TruncatedOrCorruptBinaryIsAnError)
{
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "key", plist_new_string("value"));
    plist_dict_set_item(root, "list", plist_new_array());
    const QByteArray whole = libplistBinary(root);
    ASSERT_TRUE(PropertyList::read(whole).ok());
    // Every proper prefix must be refused, from the empty one up to one that cuts the trailer
    // short by a single byte.
    for (qsizetype length = 0; length < whole.size(); ++length)
        EXPECT_FALSE(PropertyList::read(whole.left(length)).ok()) << "length " << length;
    // Every single corrupted byte: some still parse, none may crash.
    for (qsizetype i = 8; i < whole.size(); ++i) {
        // Starting at 8 keeps the header intact, so the binary path is the one exercised. The
        // result is ignored because a flipped byte may still give a valid list; only a crash fails
        // this loop.
        for (int flip : {0x01, 0x80, 0xFF}) {
            QByteArray corrupt = whole;
            corrupt[i] = char(corrupt[i] ^ flip);
            PropertyList::read(corrupt);
        }
    }
}

TEST(PropertyListDamaged, NestingIsLimited)
{
    const auto nestedXml = [](int depth) {
        return QByteArray("<array>").repeated(depth) + QByteArray("</array>").repeated(depth);
    };
    // 512 levels is the largest depth accepted, for XML here and for binary chains below; 513 is
    // refused.
    EXPECT_TRUE(PropertyList::read(nestedXml(512)).ok());
    EXPECT_FALSE(PropertyList::read(nestedXml(513)).ok());
    // Deep enough to overflow the stack in libplist's own recursion if it ever got there.
    EXPECT_FALSE(PropertyList::read(QByteArray("<array>").repeated(200000)).ok());
    // Closing tags hidden in comments do not hide the nesting.
    EXPECT_FALSE(PropertyList::read(QByteArray("<array><!--</array>-->").repeated(600)).ok());

    // Object i is a one-element array that refers to object i+1, and the chain ends in one leaf,
    // so depth is the number of arrays.
    const auto chain = [](int depth) {
        std::vector<QByteArray> objects;
        for (int i = 0; i < depth; ++i)
            objects.push_back(char(0xA1) + ref(i + 1));
        objects.push_back(QByteArray(1, char(0x09)));
        return binaryPlist(objects);
    };
    EXPECT_TRUE(PropertyList::read(chain(512)).ok());
    EXPECT_FALSE(PropertyList::read(chain(513)).ok());
    EXPECT_FALSE(PropertyList::read(chain(200000)).ok());
}

TEST(PropertyListDamaged, BinaryReferenceTricksAreRefused)
{
    // Each array refers twice to the next: 2^40 nodes once libplist expands the references.
    std::vector<QByteArray> bomb;
    for (int i = 0; i < 40; ++i)
        bomb.push_back(char(0xA2) + ref(i + 1) + ref(i + 1));
    bomb.push_back(QByteArray(1, char(0x09)));
    EXPECT_FALSE(PropertyList::read(binaryPlist(bomb)).ok());

    // A shared object is fine while the expanded tree stays small.
    std::vector<QByteArray> shared;
    // Eight levels of doubled references expand to only 2^8 leaves, which the reader accepts.
    for (int i = 0; i < 8; ++i)
        shared.push_back(char(0xA2) + ref(i + 1) + ref(i + 1));
    shared.push_back(QByteArray(1, char(0x09)));
    EXPECT_TRUE(PropertyList::read(binaryPlist(shared)).ok());

    // Two arrays that refer to each other never bottom out. A reference to object 5 in a
    // one-object list points past the offset table.
    const std::vector<QByteArray> cycle{char(0xA1) + ref(1), char(0xA1) + ref(0)};
    EXPECT_FALSE(PropertyList::read(binaryPlist(cycle)).ok());
    const std::vector<QByteArray> outOfRange{char(0xA1) + ref(5)};
    EXPECT_FALSE(PropertyList::read(binaryPlist(outOfRange)).ok());
    // libplist's key accessor asserts on a key with U+0000 in it; such a list must not get that far.
    const std::vector<QByteArray> nulKey{bytes({0xD1, 0, 0, 0, 1, 0, 0, 0, 2}), bytes({0x62, 0, 'a', 0, 0}),
                                         bytes({0x09})};
    EXPECT_FALSE(PropertyList::read(binaryPlist(nulKey)).ok());
    // The same key without the NUL reads normally, which shows the refusal above comes from the
    // NUL and not from the UTF-16 encoding.
    const std::vector<QByteArray> utf16Key{bytes({0xD1, 0, 0, 0, 1, 0, 0, 0, 2}), bytes({0x62, 0, 'a', 0, 'b'}),
                                           bytes({0x09})};
    EXPECT_EQ(mustRead(binaryPlist(utf16Key)), Value(Dictionary{{"ab", true}}));
    // The array claims a count given by an eight-byte integer of all ones, far more than the input
    // holds, and must be refused.
    const std::vector<QByteArray> tooLong{char(0xAF) + bytes({0x13}) + bigEndian(~0ULL, 8)};
    EXPECT_FALSE(PropertyList::read(binaryPlist(tooLong)).ok());
}

// --- files --------------------------------------------------------------------------------------

TEST(PropertyListFile, AtomicWriteLeavesOnlyTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Only the target may remain after two writes, the second replacing the first. QDir::Hidden
    // makes any leftover dot-files count in the listing too.
    const QString path = dir.filePath(".globalSetting");
    ASSERT_TRUE(PropertyList::writeFile(path, Value(Dictionary{{"a", 1}})).ok());
    ASSERT_TRUE(PropertyList::writeFile(path, Value(Dictionary{{"b", 2}})).ok());

    const QStringList entries = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(entries, QStringList{".globalSetting"});
    const lv::Result<Value> back = PropertyList::readFile(path);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, Value(Dictionary{{"b", 2}}));
}

// A file is read whole whatever its size up to the cap (4 MiB, far above any settings file); a larger one
// is refused as damaged, naming the path and its size, before a byte of it is read (the file here is
// sparse).
TEST(PropertyListFile, ReadWholeUpToTheCapAndRefusedPastIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("long.plist");
    // 300 KiB of text is well under the cap and must be read back in full.
    const Value value(Dictionary{{"text", QString(300 * 1024, QLatin1Char('x'))}});
    ASSERT_TRUE(PropertyList::writeFile(path, value).ok());
    const lv::Result<Value> back = PropertyList::readFile(path);
    ASSERT_TRUE(back.ok()) << back.error().toStdString();
    EXPECT_EQ(*back, value);

    const QString huge = dir.filePath("huge.plist");
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file ends up one byte over 4 MiB, that is 4194305, with no data written. The fault
    // starts as Missing, so the check proves that readFile set Damaged.
    ASSERT_TRUE(file.resize(4 * 1024 * 1024 + 1));
    file.close();
    PropertyList::FileFault fault = PropertyList::FileFault::Missing;
    const lv::Result<Value> refused = PropertyList::readFile(huge, &fault);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(fault, PropertyList::FileFault::Damaged);
    EXPECT_TRUE(refused.error().contains(huge) && refused.error().contains("4194305 bytes"))
        << refused.error().toStdString();
}

TEST(PropertyListFile, FailuresNameThePath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missingFolder = dir.filePath("no-such-folder/settings.plist");
    const lv::Result<void> written = PropertyList::writeFile(missingFolder, Value(1));
    ASSERT_FALSE(written.ok());
    EXPECT_TRUE(written.error().contains(missingFolder)) << written.error().toStdString();
    // A failed write must not create the missing parent folder.
    EXPECT_FALSE(QDir(dir.filePath("no-such-folder")).exists());

    const lv::Result<Value> read = PropertyList::readFile(missingFolder);
    ASSERT_FALSE(read.ok());
    EXPECT_TRUE(read.error().contains(missingFolder));

    const QString garbage = dir.filePath("garbage.plist");
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<dict><key>a</key>");
    file.close();
    // The file exists but holds incomplete XML, and that parse error must also name the path.
    const lv::Result<Value> unreadable = PropertyList::readFile(garbage);
    ASSERT_FALSE(unreadable.ok());
    EXPECT_TRUE(unreadable.error().contains(garbage));
}

} // namespace
