#include "support/Models.h"
#include "support/RecordedMessages.h"
#include "support/TabletRoad.h"

#include "common/core/Bundle.h"
#include "common/core/PropertyList.h"
#include "platform/fake/FakeDisplays.h"
#include "prefs/MPrefManager.h"
#include "prefs/SettingsFile.h"

#include <gtest/gtest.h>

#include <functional>

namespace lv::test {
namespace {

using lv::platform::FakeDisplays;

// A KT202's settings file with whole sections missing or of the wrong kind, or a wrong kind of field
// inside one: the tablet is connected over it, and the pen has to move the pointer all the same.
struct Damage {
    const char* what;
    // Changes the shipped document into the damaged one.
    std::function<void(Dictionary&)> apply;
    // The section the log line names.
    const char* section;
};

void setIn(Dictionary& document, const QString& section, const QString& field, Value value)
{
    Dictionary inner = document[section].toDictionary();
    inner.insert_or_assign(field, std::move(value));
    document.insert_or_assign(section, Value(std::move(inner)));
}

const Damage kDamages[] = {
    {"without tabletInfo_pref", [](Dictionary& d) { d.erase("tabletInfo_pref"); }, "tabletInfo_pref"},
    {"without tablet_gzqy_pref", [](Dictionary& d) { d.erase("tablet_gzqy_pref"); }, "tablet_gzqy_pref"},
    {"tabletInfo_pref a string", [](Dictionary& d) { d.insert_or_assign("tabletInfo_pref", "wide"); },
     "tabletInfo_pref"},
    {"pen_yg_pref an array",
     [](Dictionary& d) {
         d.insert_or_assign("pen_yg_pref", Array{1, 2});
     },
     "pen_yg_pref"},
    {"tablet_gzqy_pref a number", [](Dictionary& d) { d.insert_or_assign("tablet_gzqy_pref", 7); }, "tablet_gzqy_pref"},
    {"only modelName",
     [](Dictionary& d) {
         d = Dictionary{{"modelName", kModelKT202}};
     },
     "tablet_gzqy_pref"},
    {"the tablet's areas a string",
     [](Dictionary& d) { setIn(d, "tablet_gzqy_pref", "rotateDegrees_board_dict", "all of it"); },
     "tablet_gzqy_pref.rotateDegrees_board_dict"},
    {"the pressure curve an array", [](Dictionary& d) { setIn(d, "pen_yg_pref", "mBezier", Array{}); },
     "pen_yg_pref.mBezier"},
};

class DamagedSectionsRoad : public ::testing::TestWithParam<Damage>, public TabletRoad {};

TEST_P(DamagedSectionsRoad, ThePenPostsAgainAndTheLogNamesFileAndSection)
{
    platform.displays().setDisplays({FakeDisplays::display(1, QStringLiteral("eDP-1"), {0, 0, 1600, 1000}, true)});
    const std::optional<Value> shipped = Bundle::main().plist(QStringLiteral("MPref_") + kModelKT202);
    ASSERT_TRUE(shipped && shipped->isDictionary());
    Dictionary damaged = shipped->toDictionary();
    GetParam().apply(damaged);
    const QString file = MPrefManager::prefPathWithKey(kModelKT202);
    ASSERT_TRUE(SettingsFile::write(file, damaged));

    RecordedMessages log(QtWarningMsg);
    ASSERT_NO_FATAL_FAILURE(connect(kModelKT202));
    pen.hover(8000, 5000);
    pen.touch(8000, 5000);
    EXPECT_FALSE(takeEvents().empty()) << "the pen posts nothing";

    const QStringList named = log.linesWith(file).filter(QLatin1String(GetParam().section));
    EXPECT_FALSE(named.isEmpty()) << log.lines().join("\n").toStdString();
    // The repair reaches the file with the next save, so it is made once.
    store->savePref();
    const Result<Value> saved = PropertyList::readFile(file);
    ASSERT_TRUE(saved);
    EXPECT_TRUE((*saved)["tabletInfo_pref"].isDictionary());
    EXPECT_TRUE((*saved)["tablet_gzqy_pref"].isDictionary());
    EXPECT_TRUE((*saved)["pen_yg_pref"]["mBezier"].isDictionary());
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedSectionsRoad, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                             QString name = QString::fromLatin1(info.param.what);
                             name.replace(QLatin1Char(' '), QLatin1Char('_')).remove(QLatin1Char('\''));
                             return name.toStdString();
                         });

} // namespace
} // namespace lv::test
