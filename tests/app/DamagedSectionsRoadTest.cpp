/*
 * Runs one connection test per entry of kDamages. Each takes the shipped KT202 settings document,
 * damages it, writes it where the manager looks for it and connects the tablet over it. The pen
 * then hovers, touches and lifts, and every posted event with a position must fall on the single
 * display. A warning must name the file and the damaged section or field. After a save, the file
 * must again hold the sections the checks read. Values the writer cannot produce go in as kMarker
 * and are replaced in the written text.
 */
#include "support/Models.h"
#include "support/RecordedMessages.h"
#include "support/TabletRoad.h"

#include "common/core/Bundle.h"
#include "common/core/PropertyList.h"
#include "platform/fake/FakeDisplays.h"
#include "prefs/MPrefManager.h"
#include "prefs/SettingsFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRectF>

#include <functional>

namespace lv::test {
namespace {

using lv::platform::FakeDisplays;
using lv::platform::SyntheticEvent;
namespace EventType = lv::platform::EventType;

// A KT202's settings file with whole sections missing or of the wrong kind, or a field the engine
// reads for every report missing, of the wrong kind or out of its range: the tablet is connected over
// it, and the pen has to move the pointer on the displays all the same.
struct Damage {
    // Also becomes the test's name, renamed as INSTANTIATE_TEST_SUITE_P below requires.
    const char* what;
    // Changes the shipped document into the damaged one.
    std::function<void(Dictionary&)> apply;
    // The section or field the log line names.
    const char* named;
    // A value the file carries as written here, for what the writer cannot write (NaN, infinity): the
    // damage puts kMarker where it goes.
    const char* written = nullptr;
};

// A real no document holds, replaced in the file's text by the damage's written value.
constexpr double kMarker = 0.123456789;

void setIn(Dictionary& document, std::initializer_list<QString> path, Value value)
{
    // A std::function lets the lambda call itself once for each level of the path.
    const std::function<Value(const Value&, const QString*, const QString*)> set =
        [&](const Value& node, const QString* key, const QString* end) -> Value {
        // A missing or non-dictionary node along the path becomes an empty dictionary. So setIn(d,
        // {"a", "b"}, 1) on a document without "a" leaves "a" as {"b": 1}.
        Dictionary inner = node.isDictionary() ? node.toDictionary() : Dictionary{};
        // Each level is rebuilt on the way back up and stored over the old one.
        inner.insert_or_assign(*key, key + 1 == end ? value : set(node[*key], key + 1, end));
        return inner;
    };
    document = set(Value(document), path.begin(), path.end()).toDictionary();
}

void eraseIn(Dictionary& document, std::initializer_list<QString> path)
{
    const std::function<Value(const Value&, const QString*, const QString*)> erase =
        [&](const Value& node, const QString* key, const QString* end) -> Value {
        // Unlike setIn, this creates nothing along the path: the last key is erased from its
        // parent and the parents are rebuilt around it.
        Dictionary inner = node.toDictionary();
        if (key + 1 == end)
            inner.erase(*key);
        else
            inner.insert_or_assign(*key, erase(node[*key], key + 1, end));
        return inner;
    };
    document = erase(Value(document), path.begin(), path.end()).toDictionary();
}

const QString kArea = QStringLiteral("tablet_gzqy_pref");
const QString kBoards = QStringLiteral("rotateDegrees_board_dict");
const QString kPressure = QStringLiteral("pen_yg_pref");

// Writes a field of board 0 among the work area's rotation boards.
void setBoard(Dictionary& d, const char* field, Value value) { setIn(d, {kArea, kBoards, "0", field}, value); }
void setAllScreen(Dictionary& d, const char* field, Value value) { setIn(d, {kArea, "allScreen", field}, value); }
// Mouse mode, with the speed given.
void mouseSpeed(Dictionary& d, Value speed)
{
    setIn(d, {kPressure, "mMode"}, 1);
    setIn(d, {kPressure, "mMouseSpeed"}, speed);
}

// A case's named text is matched as a substring of log lines. So a short name such as
// "rotateDegrees_board_dict.0.offset_width_scale" also matches a line that gives the full path.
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
         // Replaces the whole document, so every section is missing; the expected line names the
         // work-area section.
         d = Dictionary{{"modelName", kModelKT202}};
     },
     "tablet_gzqy_pref"},
    {"the tablet's areas a string",
     [](Dictionary& d) {
         setIn(d, {kArea, kBoards}, "all of it");
     },
     "tablet_gzqy_pref.rotateDegrees_board_dict"},
    {"the pressure curve an array",
     [](Dictionary& d) {
         setIn(d, {kPressure, "mBezier"}, Array{});
     },
     "pen_yg_pref.mBezier"},
    // The work area, field by field.
    {"board 0 without its width",
     [](Dictionary& d) {
         eraseIn(d, {kArea, kBoards, "0", "offset_width_scale"});
     },
     "tablet_gzqy_pref.rotateDegrees_board_dict.0.offset_width_scale"},
    {"without board 0",
     [](Dictionary& d) {
         eraseIn(d, {kArea, kBoards, "0"});
     },
     "tablet_gzqy_pref.rotateDegrees_board_dict.0"},
    {"without the boards",
     [](Dictionary& d) {
         eraseIn(d, {kArea, kBoards});
     },
     "tablet_gzqy_pref.rotateDegrees_board_dict"},
    {"board 0 empty",
     [](Dictionary& d) {
         setIn(d, {kArea, kBoards, "0"}, Dictionary{});
     },
     "tablet_gzqy_pref.rotateDegrees_board_dict.0"},
    {"board 0 width a string", [](Dictionary& d) { setBoard(d, "offset_width_scale", "wide"); },
     "rotateDegrees_board_dict.0.offset_width_scale"},
    {"board 0 width negative", [](Dictionary& d) { setBoard(d, "offset_width_scale", -0.5); },
     "rotateDegrees_board_dict.0.offset_width_scale"},
    {"board 0 width zero", [](Dictionary& d) { setBoard(d, "offset_width_scale", 0.0); },
     "rotateDegrees_board_dict.0.offset_width_scale"},
    {"board 0 height NaN", [](Dictionary& d) { setBoard(d, "offset_height_scale", kMarker); },
     "rotateDegrees_board_dict.0.offset_height_scale", "nan"},
    {"allScreen without its width",
     [](Dictionary& d) {
         eraseIn(d, {kArea, "allScreen", "offset_width_scale"});
     },
     "tablet_gzqy_pref.allScreen.offset_width_scale"},
    {"allScreen without itself",
     [](Dictionary& d) {
         eraseIn(d, {kArea, "allScreen"});
     },
     "tablet_gzqy_pref.allScreen"},
    {"allScreen height zero", [](Dictionary& d) { setAllScreen(d, "offset_height_scale", 0); },
     "tablet_gzqy_pref.allScreen.offset_height_scale"},
    {"allScreen x infinite", [](Dictionary& d) { setAllScreen(d, "offset_x_scale", kMarker); },
     "tablet_gzqy_pref.allScreen.offset_x_scale", "inf"},
    {"screen choice unknown",
     [](Dictionary& d) {
         setIn(d, {kArea, "mScreenType"}, 7);
     },
     "tablet_gzqy_pref.mScreenType"},
    {"screen choice a string",
     [](Dictionary& d) {
         setIn(d, {kArea, "mScreenType"}, "all");
     },
     "tablet_gzqy_pref.mScreenType"},
    {"the chosen display without its area",
     [](Dictionary& d) {
         // Chooses display id "1"; the log is expected to name that display's area under
         // singleScreen_dict.
         setIn(d, {kArea, "mScreenType"}, 101);
         setIn(d, {kArea, "mDisplayID_str"}, "1");
     },
     "tablet_gzqy_pref.singleScreen_dict.1"},
    // The pressure page.
    {"mouse speed huge", [](Dictionary& d) { mouseSpeed(d, 1e308); }, "pen_yg_pref.mMouseSpeed"},
    {"mouse speed far below zero", [](Dictionary& d) { mouseSpeed(d, -1e9); }, "pen_yg_pref.mMouseSpeed"},
    {"mouse speed zero", [](Dictionary& d) { mouseSpeed(d, 0.0); }, "pen_yg_pref.mMouseSpeed"},
    {"mouse speed beyond the slider", [](Dictionary& d) { mouseSpeed(d, 50.0); }, "pen_yg_pref.mMouseSpeed"},
    {"mouse speed infinite", [](Dictionary& d) { mouseSpeed(d, kMarker); }, "pen_yg_pref.mMouseSpeed", "inf"},
    {"mouse speed NaN", [](Dictionary& d) { mouseSpeed(d, kMarker); }, "pen_yg_pref.mMouseSpeed", "nan"},
    {"mouse speed a string", [](Dictionary& d) { mouseSpeed(d, "fast"); }, "pen_yg_pref.mMouseSpeed"},
    {"mouse mode without a speed",
     [](Dictionary& d) {
         // Sets mouse mode through the helper, then takes the speed away again.
         mouseSpeed(d, 1.0);
         eraseIn(d, {kPressure, "mMouseSpeed"});
     },
     "pen_yg_pref.mMouseSpeed"},
    {"pen mode unknown",
     [](Dictionary& d) {
         setIn(d, {kPressure, "mMode"}, 7);
     },
     "pen_yg_pref.mMode"},
    {"pressure curve point outside",
     [](Dictionary& d) {
         setIn(d, {kPressure, "mBezier", "ctrl_point1", "x_scale"}, 3.0);
     },
     "pen_yg_pref.mBezier.ctrl_point1.x_scale"},
};

class DamagedSectionsRoad : public ::testing::TestWithParam<Damage>, public TabletRoad {};

TEST_P(DamagedSectionsRoad, ThePenPostsOnTheDisplaysAndTheLogNamesFileAndField)
{
    const QRectF screen(0, 0, 1600, 1000);
    platform.displays().setDisplays({FakeDisplays::display(1, QStringLiteral("eDP-1"), screen.toRect(), true)});
    // The pointer starts at the screen's centre, (800, 500).
    platform.eventSink().setPointerLocationInRoot(screen.center());
    // The model's shipped defaults come from the bundle's property list; the test stops if they
    // are missing or not a dictionary.
    const std::optional<Value> shipped = Bundle::main().plist(QStringLiteral("MPref_") + kModelKT202);
    ASSERT_TRUE(shipped && shipped->isDictionary());
    Dictionary damaged = shipped->toDictionary();
    GetParam().apply(damaged);
    const QString file = MPrefManager::prefPathWithKey(kModelKT202);
    // Cases with a written value go through the XML text. The marker, printed with 9 significant
    // digits as <real>0.123456789</real>, must be present. It is replaced with the raw value, and
    // the file is then written by hand.
    if (GetParam().written) {
        QByteArray text = PropertyList::toXml(damaged);
        const QByteArray marker = "<real>" + QByteArray::number(kMarker, 'g', 9) + "</real>";
        ASSERT_TRUE(text.contains(marker));
        text.replace(marker, "<real>" + QByteArray(GetParam().written) + "</real>");
        // The settings directory is created first, in case it does not exist yet.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(text), text.size());
    } else {
        // All other cases use the application's own settings writer.
        ASSERT_TRUE(SettingsFile::write(file, damaged));
    }

    // Recording starts before connecting, so the lines logged while the file is loaded are kept.
    RecordedMessages log(QtWarningMsg);
    ASSERT_NO_FATAL_FAILURE(connect(kModelKT202));
    // Raw tablet coordinates. The positions they map to are checked only for lying on the display.
    pen.hover(8000, 5000);
    pen.hover(9000, 6000);
    pen.touch(9000, 6000);
    pen.touch(12000, 9000);
    pen.lift();
    const std::vector<SyntheticEvent> events = takeEvents();
    EXPECT_FALSE(events.empty()) << "the pen posts nothing";
    for (const SyntheticEvent& event : events) {
        // Key, scroll and proximity events are skipped, and their positions are not checked; every
        // other event must lie on the screen.
        if (event.type == EventType::kKeyDown || event.type == EventType::kKeyUp
            || event.type == EventType::kScrollWheel || event.type == EventType::kTabletProximity)
            continue;
        EXPECT_TRUE(screen.contains(event.position)) << ::testing::PrintToString(event);
    }

    // Only lines that contain both the file's path and the case's named text count.
    const QStringList named = log.linesWith(file).filter(QLatin1String(GetParam().named));
    EXPECT_FALSE(named.isEmpty()) << log.lines().join("\n").toStdString();
    // The repair reaches the file with the next save, so it is made once.
    store->savePref();
    // After saving, the file must again hold these sections and board 0's width, whatever the
    // damage removed.
    const Result<Value> saved = PropertyList::readFile(file);
    ASSERT_TRUE(saved);
    EXPECT_TRUE((*saved)["tabletInfo_pref"].isDictionary());
    EXPECT_TRUE((*saved)["tablet_gzqy_pref"]["rotateDegrees_board_dict"]["0"]["offset_width_scale"].isNumber());
    EXPECT_TRUE((*saved)["pen_yg_pref"]["mBezier"].isDictionary());
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedSectionsRoad, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                             // Spaces become underscores and apostrophes are removed to make a
                             // valid test name: "the tablet's areas a string" becomes
                             // "the_tablets_areas_a_string".
                             QString name = QString::fromLatin1(info.param.what);
                             name.replace(QLatin1Char(' '), QLatin1Char('_')).remove(QLatin1Char('\''));
                             return name.toStdString();
                         });

} // namespace
} // namespace lv::test
