// Any bytes read as a property list and mapped onto a model tree with every kind of field: the
// dictionary the tree gives must map onto an equal tree, survive a deep copy, and read back
// equal from the XML it is written as.
#include "FuzzSupport.h"
#include "common/core/ObjectMapper.h"
#include "common/core/PropertyList.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Gives the model an enum field stored in one byte, with two named values.
enum class Mode : std::uint8_t { Pen = 0, Mouse = 1 };

// A mapped type whose table names each field by the member's own name.
class Entry : public lv::Mapped<Entry> {
public:
    QString mName;
    int mKeyCode = -1;
    std::uint32_t mFlags = 0;

    static const lv::FieldTable& fields()
    {
        // Built once on first call and shared by every Entry afterwards.
        static const lv::FieldTable table = lv::FieldTable()
                                                .add("mName", &Entry::mName)
                                                .add("mKeyCode", &Entry::mKeyCode)
                                                .add("mFlags", &Entry::mFlags);
        return table;
    }
};

// Derives from Entry through Mapped, so its table starts from Entry's and the fuzz reaches
// inherited fields.
class WheelEntry : public lv::Mapped<WheelEntry, Entry> {
public:
    double mValue = 0;
    // An optional field, so the mapper meets a value that may be absent.
    std::optional<bool> mEnabled;

    static const lv::FieldTable& fields()
    {
        // Extends Entry's table with two fields and skips mFlags, so an inherited field left out
        // is exercised too.
        static const lv::FieldTable table = lv::FieldTable::extending(Entry::fields())
                                                .add("mValue", &WheelEntry::mValue)
                                                .add("mEnabled", &WheelEntry::mEnabled)
                                                .skip("mFlags");
        return table;
    }
};

// Holds object lists of two container kinds and a child of its own type, so a mapped tree can nest
// as deep as the input goes.
class Section : public lv::Mapped<Section> {
public:
    std::vector<std::shared_ptr<Entry>> mKeys;
    lv::SharedList<WheelEntry> mWheels;
    std::shared_ptr<Section> mChild;
    float mScale = 1;

    static const lv::FieldTable& fields()
    {
        static const lv::FieldTable table = lv::FieldTable()
                                                .add("mKeys", &Section::mKeys)
                                                .add("mWheels", &Section::mWheels)
                                                .add("mChild", &Section::mChild)
                                                .add("mScale", &Section::mScale);
        return table;
    }
};

// One field of each kind the mapper handles: bool, signed and unsigned integers of 8, 16 and 64
// bits, an enum, a real, text, bytes, a free-form value, a dictionary, an optional, a nested
// object, a list of objects, a string list and a list of reals.
class Document : public lv::Mapped<Document> {
public:
    bool mOn = false;
    std::int8_t mTiny = 0;
    std::uint16_t mShort = 0;
    std::int64_t mWide = 0;
    std::uint64_t mUnsigned = 0;
    Mode mMode = Mode::Pen;
    double mRatio = 0;
    QString mTitle;
    QByteArray mBlob;
    // The free-form field, the only one that can carry a real that is not finite.
    lv::Value mAny;
    lv::Dictionary mCalibration;
    std::optional<int> mVersion;
    std::shared_ptr<Section> mSection;
    std::vector<std::shared_ptr<Section>> mSections;
    QStringList mNames;
    std::vector<double> mCurve;

    static const lv::FieldTable& fields()
    {
        static const lv::FieldTable table = lv::FieldTable()
                                                .add("mOn", &Document::mOn)
                                                .add("mTiny", &Document::mTiny)
                                                .add("mShort", &Document::mShort)
                                                .add("mWide", &Document::mWide)
                                                .add("mUnsigned", &Document::mUnsigned)
                                                .add("mMode", &Document::mMode)
                                                .add("mRatio", &Document::mRatio)
                                                .add("mTitle", &Document::mTitle)
                                                .add("mBlob", &Document::mBlob)
                                                .add("mAny", &Document::mAny)
                                                .add("mCalibration", &Document::mCalibration)
                                                .add("mVersion", &Document::mVersion)
                                                .add("mSection", &Document::mSection)
                                                .add("mSections", &Document::mSections)
                                                .add("mNames", &Document::mNames)
                                                .add("mCurve", &Document::mCurve);
        return table;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const lv::Result<lv::Value> read = lv::PropertyList::read(input);
    // Input that is not a property list, or whose root is not a dictionary, has nothing to map.
    if (!read || !read->isDictionary())
        return 0;

    const std::shared_ptr<Document> document = lv::objectWithDictionary<Document>(read->toDictionary());
    // The reference for every later check is the model's own dictionary, not the input, since the
    // input may hold what the model does not keep.
    const lv::Value first(document->toDictionary());
    // Maps the reference onto a fresh Document and back; it must come out unchanged.
    const lv::Value second(lv::objectWithDictionary<Document>(first.toDictionary())->toDictionary());
    if (!(second == first))
        fuzz::fail("a model's own dictionary maps onto another model");
    // A deep copy must give the same dictionary as the model it came from.
    if (!(lv::Value(lv::deepCopy(document)->toDictionary()) == first))
        fuzz::fail("a deep copy differs from its original");

    // Only a free-form field can hold a real that is not finite; the file holds 0 for it.
    const lv::Result<lv::Value> reread = lv::PropertyList::read(lv::PropertyList::toXml(first));
    // The reader's own error text goes into the failure message.
    if (!reread)
        fuzz::fail(qPrintable("a model's dictionary does not read back: " + reread.error()));
    // Maps what the XML read back onto a Document again before comparing, so the check covers the
    // whole write, read and map path.
    const lv::Value third(lv::objectWithDictionary<Document>(reread->toDictionary())->toDictionary());
    // Compared against the reference with non-finite reals set to 0, as the XML holds them.
    if (!(third == fuzz::withFiniteReals(first)))
        fuzz::fail("a model written to XML reads back as another model");
    return 0;
}
