// Reading a settings-sized property list (about fifty keys, nested three deep) into a model tree,
// the work done for every settings document loaded and every deep copy made.
#include "common/core/ObjectMapper.h"
#include "common/core/PropertyList.h"

#include <benchmark/benchmark.h>

namespace {

// Four scalar members, each registered below under the same name as the key settingsXml gives it
// in every key dictionary, so each of those keys finds a member.
class KeyEntry : public lv::Mapped<KeyEntry> {
public:
    QString mName;
    int mKeyCode = -1;
    std::uint32_t mModifiers = 0;
    int mType = 0;

    static const lv::FieldTable& fields()
    {
        // A function-local static, so the table is built on the first call and every later call
        // returns that same table.
        static const lv::FieldTable table = lv::FieldTable()
                                                .add("mName", &KeyEntry::mName)
                                                .add("mKeyCode", &KeyEntry::mKeyCode)
                                                .add("mModifiers", &KeyEntry::mModifiers)
                                                .add("mType", &KeyEntry::mType);
        return table;
    }
};

class Profile : public lv::Mapped<Profile> {
public:
    QString mAppName;
    QString mBundleID;
    // Filled from the "mKeys" array; each element is a separately owned KeyEntry behind a
    // shared_ptr.
    std::vector<std::shared_ptr<KeyEntry>> mKeys;

    static const lv::FieldTable& fields()
    {
        static const lv::FieldTable table = lv::FieldTable()
                                                .add("mAppName", &Profile::mAppName)
                                                .add("mBundleID", &Profile::mBundleID)
                                                .add("mKeys", &Profile::mKeys);
        return table;
    }
};

class SettingsDocument : public lv::Mapped<SettingsDocument> {
public:
    QString modelName;
    double pressureLow = 0;
    double pressureHigh = 1;
    bool mouseMode = false;
    // Stays a plain Dictionary rather than a mapped type, holding the six calibration entries a,
    // b, c, d, tx and ty as read.
    lv::Dictionary calibration;
    std::vector<double> curve;
    lv::SharedList<Profile> profiles;

    static const lv::FieldTable& fields()
    {
        static const lv::FieldTable table = lv::FieldTable()
                                                .add("modelName", &SettingsDocument::modelName)
                                                .add("pressureLow", &SettingsDocument::pressureLow)
                                                .add("pressureHigh", &SettingsDocument::pressureHigh)
                                                .add("mouseMode", &SettingsDocument::mouseMode)
                                                .add("calibration", &SettingsDocument::calibration)
                                                .add("curve", &SettingsDocument::curve)
                                                .add("profiles", &SettingsDocument::profiles);
        return table;
    }
};

// Two profiles of four keys: 7 + 6 + 2 x (3 + 4 x 4) = 51 keys.
QByteArray settingsXml()
{
    lv::Array profiles;
    for (int p = 0; p < 2; ++p) {
        lv::Array keys;
        for (int k = 0; k < 4; ++k) {
            // For k = 0..3 this gives key codes 14 to 17 and types 0, 1, 2, 0.
            keys.push_back(lv::Dictionary{
                {"mName", QStringLiteral("Key %1").arg(k)},
                {"mKeyCode", 14 + k},
                {"mModifiers", 0x100000},
                {"mType", k % 3},
            });
        }
        profiles.push_back(lv::Dictionary{
            {"mAppName", QStringLiteral("Application %1").arg(p)},
            {"mBundleID", QStringLiteral("com.example.app%1").arg(p)},
            {"mKeys", std::move(keys)},
        });
    }
    // Seven top-level keys, matching the seven fields SettingsDocument registers.
    const lv::Dictionary document{
        {"modelName", "T1"},
        {"pressureLow", 0.05},
        {"pressureHigh", 0.95},
        {"mouseMode", false},
        {"calibration", lv::Dictionary{{"a", 1.0}, {"b", 0.0}, {"c", 0.0}, {"d", 1.0}, {"tx", 12.5}, {"ty", -3.25}}},
        {"curve", lv::Array{0.0, 0.25, 0.5, 0.75, 1.0}},
        {"profiles", std::move(profiles)},
    };
    // Serialized once per benchmark, before its timed loop, so only the reading side is measured.
    return lv::PropertyList::toXml(lv::Value(document));
}

void BM_ReadPropertyList(benchmark::State& state)
{
    const QByteArray xml = settingsXml();
    // Parsing alone, the baseline the model-tree benchmark adds to.
    for (auto _ : state)
        benchmark::DoNotOptimize(lv::PropertyList::read(xml));
}
BENCHMARK(BM_ReadPropertyList);

void BM_ReadIntoModelTree(benchmark::State& state)
{
    const QByteArray xml = settingsXml();
    for (auto _ : state) {
        // Each iteration parses again and then maps, so the time includes BM_ReadPropertyList's
        // cost and the difference between the two is the mapping.
        const lv::Result<lv::Value> value = lv::PropertyList::read(xml);
        benchmark::DoNotOptimize(lv::objectWithDictionary<SettingsDocument>(value->toDictionary()));
    }
}
BENCHMARK(BM_ReadIntoModelTree);

void BM_DeepCopyModelTree(benchmark::State& state)
{
    // Parsed and mapped once outside the loop, so the loop times only the deep copy of the
    // finished tree.
    const lv::Result<lv::Value> value = lv::PropertyList::read(settingsXml());
    const auto document = lv::objectWithDictionary<SettingsDocument>(value->toDictionary());
    for (auto _ : state)
        benchmark::DoNotOptimize(lv::deepCopy(document));
}
BENCHMARK(BM_DeepCopyModelTree);

} // namespace
