/*
 * Tests the express key and wheel path of MEventHandler on top of EngineFixture. The KeyPath
 * fixture gives the document a default profile with an empty bundle id and a second one for
 * kPaint, and lets tests fill each profile's key models and wheel groups. It also records the flag
 * of each open-key-function-view notification. Each test presses, releases or turns through pen,
 * then checks the synthetic events, toasts, workspace launches and activations, timed
 * notifications and saved prefs that result. The last test pins the raw numbers of a full event
 * sequence against both the engine and the named event helpers used elsewhere.
 */
#include "engine/EngineFixture.h"
#include "support/RecordedMessages.h"

#include "device/MHIDEventBridge.h"
#include "prefs/MPrefKJJWheels.h"
#include "prefs/MTabletKJJPref.h"

namespace lv::test {
namespace {

// Bundle id of the second profile; while an application with this id is in front, that profile's
// keys apply.
constexpr const char* kPaint = "org.example.Paint";
// A wheel group type the engine has no function for.
constexpr std::int64_t kNoSuchType = 7;

// Builds a running-application record with only a pid and a bundle id set, the form that the fake
// workspace's front and running lists take.
platform::RunningApplication application(qint64 pid, const char* bundleID)
{
    platform::RunningApplication running;
    running.pid = pid;
    running.bundleIdentifier = QString::fromLatin1(bundleID);
    return running;
}

class KeyPath : public EngineFixture {
protected:
    KeyPath()
    {
        // Each notification appends the bool its object carries, or false when it carries none.
        // The tests expect true after the wheel key has been held for three seconds, and false on
        // release.
        MHIDEventBridge::addPostOpenKeyFunctionViewNotiWithObserver(&viewObserver, [this](const LVNotification& n) {
            viewFlags.push_back(n.object.boolValue().value_or(false));
        });
        document->tablet_kjj_pref = std::make_shared<MTabletKJJPref>();
        // Index 0 is the default profile, used whenever no profile matches the front application;
        // index 1 applies while kPaint is in front.
        document->tablet_kjj_pref->mKJJs = makeSharedList<MTabletKJJModel>({profile(""), profile(kPaint)});
    }

    // Each profile starts with empty key and wheel group lists, so tests can fill them in place by
    // dereferencing.
    static std::shared_ptr<MTabletKJJModel> profile(const char* bundleID)
    {
        auto model = std::make_shared<MTabletKJJModel>();
        model->mAppInfo = std::make_shared<MPrefAppModel>();
        model->mAppInfo->bundleID = QString::fromLatin1(bundleID);
        model->keyModels = makeSharedList<MPrefKJJKeyModel>();
        model->wheels = std::make_shared<MPrefKJJWheels>();
        model->wheels->wheelGroup = makeSharedList<MPrefKJJWheel>();
        return model;
    }

    MTabletKJJModel& defaultProfile() { return *document->tablet_kjj_pref->mKJJs->front(); }

    // Replaces the chosen profile's key list in place. List position i serves express key i + 1
    // unless the tablet pref's sort says otherwise.
    void setKeys(std::vector<std::shared_ptr<MPrefKJJKeyModel>> keys, std::size_t profileIndex = 0)
    {
        *(*document->tablet_kjj_pref->mKJJs)[profileIndex]->keyModels = std::move(keys);
    }

    // Both directions carry the same value. Their names, "left" and "right", are what the turn
    // toasts show in WheelTurnsByGroupType.
    static std::shared_ptr<MPrefKJJWheel> group(const char* name, lv::WheelFunctionType type, std::int32_t left,
                                                std::int32_t right, std::int32_t value = 0)
    {
        auto wheel = std::make_shared<MPrefKJJWheel>();
        wheel->mName = QString::fromUtf8(name);
        wheel->mType = type;
        const auto direction = [value](std::int32_t keycode, const char* which) {
            auto model = std::make_shared<MPrefKJJWheelModel>();
            model->keycode = keycode;
            model->mValue = value;
            model->mName = QString::fromLatin1(which);
            return model;
        };
        wheel->leftWheel = direction(left, "left");
        wheel->rightWheel = direction(right, "right");
        return wheel;
    }
    static std::shared_ptr<MPrefKJJWheel> keyGroup(const char* name, std::int32_t left, std::int32_t right)
    {
        return group(name, lv::WheelFunctionType::Key, left, right);
    }
    // Scrolls `lines` turned left and as many the other way turned right, as the shipped groups do.
    static std::shared_ptr<MPrefKJJWheel> scrollGroup(const char* name, std::int32_t lines)
    {
        auto wheel =
            group(name, lv::WheelFunctionType::Scroll, MPrefEventModel::kNoKeyCode, MPrefEventModel::kNoKeyCode, lines);
        // The right direction gets the negated count, so with 3 lines a left turn posts scroll(3)
        // and a right turn posts scroll(-3).
        wheel->rightWheel->mValue = -lines;
        return wheel;
    }

    LVObserver viewObserver;
    std::vector<bool> viewFlags;
};

// A settings file can hold an open target of megabytes; each press logs it cut, not whole.
TEST_F(KeyPath, AnOpenTargetOfMegabytesIsLoggedCutAtEveryPress)
{
    // The target is 8 + 3 × 1024 × 1024 = 3145736 characters, far past the 400-character limit the
    // test puts on each logged line.
    const QString target = QStringLiteral("/home/u/") + QString(3 * 1024 * 1024, QLatin1Char('n'));
    setKeys({opening(target, "Huge")});
    RecordedMessages log(QtWarningMsg);
    pen.pressKey(1);
    pen.releaseKeys();
    pen.pressKey(1);
    pen.releaseKeys();
    const QStringList lines = log.linesWith(QStringLiteral("not opening"));
    // Two presses must give two warnings. On failure, only the first 1000 characters of the log
    // are printed so the output stays readable.
    ASSERT_EQ(lines.size(), 2) << log.lines().join("\n").left(1000).toStdString();
    for (const QString& line : lines) {
        EXPECT_LT(line.size(), 400);
        EXPECT_TRUE(line.contains(QStringLiteral("/home/u/nnn")));
        // The line states the length, 3145736 here, in place of the whole text.
        EXPECT_TRUE(line.contains(QString::number(target.size()))) << "the line names the target's length";
    }
    // The oversized target is never launched.
    EXPECT_TRUE(platform.workspace().launched().isEmpty());
}

TEST_F(KeyPath, FunctionTypesAndSwitches)
{
    platform::DesktopEntry calculator;
    calculator.path = QStringLiteral("/usr/share/applications/calc.desktop");
    calculator.name = QStringLiteral("Calculator");
    platform.workspace().addDesktopEntry(calculator);
    // An entry the workspace can read but that is not installed: one downloaded beside a settings file.
    platform::DesktopEntry downloaded;
    downloaded.path = QStringLiteral("/home/user/Downloads/Paint.desktop");
    downloaded.name = QStringLiteral("Paint");
    platform.workspace().addDesktopEntry(downloaded);
    // Keys 1 to 8 in order are a shortcut, an installed desktop entry, a plain file, no function,
    // an empty target, an entry outside the applications folders, a web address and a bare desktop
    // id.
    setKeys({shortcut(kKeyZ, {kControlModifier}, "Undo"),
             opening(QStringLiteral("/usr/share/applications/calc.desktop"), "Name the file chose"),
             opening(QStringLiteral("/home/u/notes.txt"), "Notes"), noFunction("Nothing"), opening({}, "Empty"),
             opening(downloaded.path, "Paint"), opening(QStringLiteral("https://example.org/help"), "Help"),
             opening(QStringLiteral("calc.desktop"), "By id")});

    pen.pressKey(1);
    pen.releaseKeys();
    EXPECT_EQ(takeEvents(), (std::vector{keyDown(kKeyZ, kControl), keyUp(kKeyZ)}));
    EXPECT_EQ(takeToasts(), QStringList{QStringLiteral("Undo")});

    // Keys 2 to 8 post no synthetic events. Of them, keys 2 and 8 launch calc.desktop and key 7
    // opens its address; keys 3 to 6 launch nothing and show no toast.
    for (int key = 2; key <= 8; ++key) {
        pen.pressKey(key);
        pen.releaseKeys();
    }
    EXPECT_TRUE(takeEvents().empty());
    EXPECT_EQ(platform.workspace().launched(), (QStringList{"calc.desktop", "calc.desktop"}))
        << "installed applications by their id, nothing outside the applications folders";
    EXPECT_EQ(platform.workspace().opened(), QList<QUrl>{QUrl(QStringLiteral("https://example.org/help"))})
        << "web addresses, never a file";
    // The toast for the web address shows only its host.
    EXPECT_EQ(takeToasts(), (QStringList{"Calculator", "example.org", "Calculator"}))
        << "the application's own name, not the one the settings chose";

    // Two keys at once, and codes that are no single key, run the first key's function.
    pen.pressKeys({2, 3});
    pen.releaseKeys();
    EXPECT_EQ(takeEvents(), (std::vector{keyDown(kKeyZ, kControl), keyUp(kKeyZ)})) << "keys 2 and 3 together";
    constexpr std::uint16_t kBeyondTheKeys = 0x100;
    pen.sendKeyCode(kBeyondTheKeys);
    pen.releaseKeys();
    EXPECT_EQ(takeEvents(), (std::vector{keyDown(kKeyZ, kControl), keyUp(kKeyZ)})) << "a code beyond the keys";

    // With kjjEnable set to true, key 1 posts nothing.
    global.kjjEnable = true;
    pen.pressKey(1);
    pen.releaseKeys();
    global.kjjEnable = false;
    EXPECT_TRUE(takeEvents().empty());
    // Only the events are checked here; leftover toasts are drained without an assertion.
    takeToasts();
}

TEST_F(KeyPath, ShowDriverBringsThisApplicationForward)
{
    platform.workspace().setRunningApplications({application(7, "com.lorvan.Tablet.desktop")});
    // An opening with no target and this exact name activates the running application with pid 7,
    // opens nothing, and shows no toast.
    setKeys({opening({}, QStringLiteral("显示驱动"))});
    pen.pressKey(1);
    EXPECT_EQ(platform.workspace().activated(), QList<qint64>{7});
    EXPECT_TRUE(takeToasts().isEmpty());
}

TEST_F(KeyPath, DoubleClickAtTheLastSampleOrThePointer)
{
    setKeys({doubleClickFunction("Double")});
    // With no pen sample seen yet, the double click lands at the pointer location.
    platform.eventSink().setPointerLocationInRoot({300, 200});
    pen.pressKey(1);
    pen.releaseKeys();
    EXPECT_EQ(takeEvents(), doubleClick({300, 200}));

    // After a hover, the double click uses the last sample, (100, 100), and it is posted on the
    // press, before the release. After leave, it falls back to the pointer again.
    pen.hover(100, 100);
    takeEvents();
    pen.pressKey(1);
    EXPECT_EQ(takeEvents(), doubleClick({100, 100}));
    pen.releaseKeys();
    pen.leave();
    takeEvents();
    pen.pressKey(1);
    EXPECT_EQ(takeEvents(), doubleClick({300, 200}));
    EXPECT_EQ(takeToasts().size(), 3);
}

TEST_F(KeyPath, ProfileOfTheFrontApplicationElseTheDefault)
{
    setKeys({shortcut(kKeyS, {}, "Default")}, 0);
    setKeys({shortcut(kKeyD, {}, "Paint")}, 1);
    pen.pressKey(1);
    pen.releaseKeys();
    // With kPaint in front, profile 1's D is used. With an application that matches no profile,
    // profile 0's S is used again.
    platform.workspace().setFrontmostApplication(application(3, kPaint));
    pen.pressKey(1);
    pen.releaseKeys();
    platform.workspace().setFrontmostApplication(application(4, "org.example.Other"));
    pen.pressKey(1);
    pen.releaseKeys();
    EXPECT_EQ(takeEvents(),
              (std::vector{keyDown(kKeyS), keyUp(kKeyS), keyDown(kKeyD), keyUp(kKeyD), keyDown(kKeyS), keyUp(kKeyS)}));
}

TEST_F(KeyPath, SortAndIndexesBeyondTheListsDoNothing)
{
    setKeys({shortcut(kKeyS, {}, "One"), shortcut(kKeyD, {}, "Two"), shortcut(kKeyF, {}, "Three")});
    // Key n uses list index sort[n - 1]. Key 1 goes to index 2 (F) and key 2 to index 0 (S). Key 3
    // goes to index 9, which is out of range, and key 4 is beyond the three sort entries.
    document->tablet_kjj_pref->sort = std::vector<std::int64_t>{2, 0, 9};
    pen.pressKey(1);
    pen.releaseKeys();
    pen.pressKey(2);
    pen.releaseKeys();
    pen.pressKey(3); // sorted to 9: no such key
    pen.releaseKeys();
    pen.pressKey(4); // no sort entry
    pen.releaseKeys();
    EXPECT_EQ(takeEvents(), (std::vector{keyDown(kKeyF), keyUp(kKeyF), keyDown(kKeyS), keyUp(kKeyS)}));

    // Without sort, key 8 would be index 7 of a three-entry list, so nothing is posted.
    document->tablet_kjj_pref->sort.reset();
    pen.pressKey(8);
    pen.releaseKeys();
    EXPECT_TRUE(takeEvents().empty());
}

TEST_F(KeyPath, SecondKeyReleasesTheFirstBeforeGoingDown)
{
    setKeys({shortcut(kKeyS, {}, "One"), shortcut(kKeyD, {}, "Two")});
    pen.pressKey(1);
    pen.pressKey(2);
    pen.releaseKeys();
    // Pressing key 2 while key 1 is held posts key 1's up before key 2's down, so the two
    // shortcuts never overlap.
    EXPECT_EQ(takeEvents(), (std::vector{keyDown(kKeyS), keyUp(kKeyS), keyDown(kKeyD), keyUp(kKeyD)}));
}

TEST_F(KeyPath, ExpressKeyOfTypeNoneOrShiftAlone)
{
    // A key of FunctionType None posts nothing even though it has a key code; modifiersAlone posts
    // only the Shift key down and up.
    setKeys({function(lv::FunctionType::None, kKeyG, {}, "None"), modifiersAlone({kShiftModifier}, "Shift")});
    pen.pressKey(1);
    pen.releaseKeys();
    EXPECT_TRUE(takeEvents().empty());
    pen.pressKey(2);
    pen.releaseKeys();
    EXPECT_EQ(takeEvents(), (std::vector{keyDown(kKeyShift), keyUp(kKeyShift)}));
}

TEST_F(KeyPath, WheelKeyCyclesGroupsSavesAndShowsTheNewGroup)
{
    *defaultProfile().wheels->wheelGroup = {keyGroup("Zoom", kKeyS, kKeyD), scrollGroup("Scroll", 3),
                                            keyGroup("Brush", kKeyF, kKeyH)};
    // Starting at the last of three groups, a wheel key press wraps the index to 0.
    document->tablet_kjj_pref->curWheelGroupIndex = 2;
    pen.pressWheelKey();
    EXPECT_EQ(document->tablet_kjj_pref->curWheelGroupIndex, 0);
    // A fresh MPrefManager reads the index back under kModelKT201, so the press also stored the
    // change.
    const auto saved = MPrefManager().getPrefHandlerWithModelName(kModelKT201);
    ASSERT_TRUE(saved && saved->tablet_kjj_pref);
    EXPECT_EQ(saved->tablet_kjj_pref->curWheelGroupIndex, 0);
    // The toast names the group just switched to.
    EXPECT_EQ(takeToasts(), QStringList{QStringLiteral("Zoom")});
    pen.releaseKeys();
    // The wheel key itself posts no key events.
    EXPECT_TRUE(takeEvents().empty());

    pen.pressWheelKey();
    EXPECT_EQ(document->tablet_kjj_pref->curWheelGroupIndex, 1);
    pen.releaseKeys();
    takeToasts();
}

TEST_F(KeyPath, WheelTurnsByGroupType)
{
    *defaultProfile().wheels->wheelGroup = {keyGroup("Zoom", kKeyS, kKeyD), scrollGroup("Scroll", 3),
                                            group("Quiet", lv::WheelFunctionType::None, kKeyS, kKeyD),
                                            group("Odd", lv::WheelFunctionType(kNoSuchType), kKeyS, kKeyD)};
    // Group 0 turned left and then right posts key S, then key D.
    pen.turnWheel(WheelTurn::Left);
    pen.releaseKeys();
    pen.turnWheel(WheelTurn::Right);
    pen.releaseKeys();
    // Group 1 turned right posts scroll(-3).
    document->tablet_kjj_pref->curWheelGroupIndex = 1;
    pen.turnWheel(WheelTurn::Right);
    pen.releaseKeys();
    document->tablet_kjj_pref->curWheelGroupIndex = 2;
    // Neither the None group nor the group of unknown type posts an event. Across all five turns,
    // only four toasts appear.
    pen.turnWheel(WheelTurn::Left);
    pen.releaseKeys();
    document->tablet_kjj_pref->curWheelGroupIndex = 3;
    pen.turnWheel(WheelTurn::Left);
    pen.releaseKeys();
    EXPECT_EQ(takeEvents(), (std::vector{keyDown(kKeyS), keyUp(kKeyS), keyDown(kKeyD), keyUp(kKeyD), scroll(-3)}));
    EXPECT_EQ(takeToasts(), (QStringList{QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("right"),
                                         QStringLiteral("left")}));

    // With wheelEnable set to true, a turn posts nothing.
    global.wheelEnable = true;
    document->tablet_kjj_pref->curWheelGroupIndex = 0;
    pen.turnWheel(WheelTurn::Left);
    pen.releaseKeys();
    global.wheelEnable = false;
    EXPECT_TRUE(takeEvents().empty());
}

TEST_F(KeyPath, ADirectionTheCustomWheelDialogLeftEmptyPostsNothingAndShowsNoToast)
{
    // A KeyAlt group. Its left direction has key Z and flag group {2}, which the expectation shows
    // as Z with kControl. Its right direction has no key code, no flags and no name.
    auto custom = group("'Ctrl' + 'Z'/", lv::WheelFunctionType::KeyAlt, kKeyZ, MPrefEventModel::kNoKeyCode);
    custom->leftWheel->m_eventFlags_Group = std::vector<std::int64_t>{2};
    custom->rightWheel->m_eventFlags_Group = std::vector<std::int64_t>{};
    custom->rightWheel->mName = QString();
    *defaultProfile().wheels->wheelGroup = {custom};
    // The empty right direction posts no event and shows no toast.
    pen.turnWheel(WheelTurn::Right);
    pen.releaseKeys();
    EXPECT_TRUE(takeEvents().empty());
    EXPECT_TRUE(takeToasts().isEmpty());
    pen.turnWheel(WheelTurn::Left);
    pen.releaseKeys();
    EXPECT_EQ(takeEvents(), (std::vector{keyDown(kKeyZ, kControl), keyUp(kKeyZ)}));
    EXPECT_EQ(takeToasts(), QStringList{QStringLiteral("left")});
}

TEST_F(KeyPath, HoldingTheWheelKeyThreeSecondsOpensTheKeyInformation)
{
    *defaultProfile().wheels->wheelGroup = {keyGroup("Zoom", kKeyS, kKeyD)};
    pen.pressWheelKey();
    // Nothing is sent at 2.9 s. The true flag arrives once 3.0 s have passed, and the release then
    // sends false.
    platform.scheduler().advance(platform::seconds(2.9));
    EXPECT_TRUE(viewFlags.empty());
    platform.scheduler().advance(platform::seconds(0.1));
    EXPECT_EQ(viewFlags, std::vector<bool>{true});
    pen.releaseKeys();
    EXPECT_EQ(viewFlags, (std::vector<bool>{true, false}));

    viewFlags.clear();
    // Released after 2 s, the 3 s timeout never sends true, even 5 s later; only the release's
    // false arrives.
    pen.pressWheelKey();
    platform.scheduler().advance(platform::seconds(2.0));
    pen.releaseKeys();
    platform.scheduler().advance(platform::seconds(5.0));
    EXPECT_EQ(viewFlags, std::vector<bool>{false});
}

TEST_F(KeyPath, TheWheelKeyHeldWhenItsHandlerGoesOpensNothing)
{
    *defaultProfile().wheels->wheelGroup = {group("Zoom", lv::WheelFunctionType::Key, 1, 2)};
    pen.pressWheelKey();
    // The handler is destroyed while the wheel key is held, and the later timeout must send
    // nothing.
    handler.reset();
    platform.scheduler().advance(platform::seconds(5.0));
    EXPECT_TRUE(viewFlags.empty());
}

TEST_F(KeyPath, WheelSwitchedOffOrWithoutGroupsNeitherCyclesNorOpens)
{
    *defaultProfile().wheels->wheelGroup = {keyGroup("Zoom", kKeyS, kKeyD), keyGroup("Scroll", kKeyF, kKeyH)};
    // With wheelEnable set to true, holding for 5 s neither cycles the index nor sends true. Only
    // the release's false arrives, and no toast is shown.
    global.wheelEnable = true;
    pen.pressWheelKey();
    platform.scheduler().advance(platform::seconds(5.0));
    pen.releaseKeys();
    global.wheelEnable = false;
    EXPECT_EQ(document->tablet_kjj_pref->curWheelGroupIndex, 0);
    EXPECT_EQ(viewFlags, std::vector<bool>{false});
    EXPECT_TRUE(takeToasts().isEmpty());

    // With no groups, neither the wheel key nor a turn changes the index, posts events or shows
    // toasts.
    defaultProfile().wheels->wheelGroup->clear();
    pen.pressWheelKey();
    pen.turnWheel(WheelTurn::Left);
    EXPECT_EQ(document->tablet_kjj_pref->curWheelGroupIndex, 0);
    EXPECT_TRUE(takeEvents().empty());
    EXPECT_TRUE(takeToasts().isEmpty());
}

TEST_F(KeyPath, WithoutADocumentNothingHappens)
{
    // With a null document, neither keys nor pen samples produce events.
    document.reset();
    pen.pressKey(1);
    pen.touch(100, 100);
    EXPECT_TRUE(takeEvents().empty());
}

TEST_F(KeyPath, DeviceGoneReleasesEverythingHeld)
{
    setKeys({shortcut(kKeyS, {}, "One")});
    setPenButtons(rightClick("Right"));
    pen.hover(100, 100);
    pen.touch(110, 100, PenButton::Lower);
    pen.pressKey(1);
    takeEvents();
    // Releases key S, then the right and left buttons at the last position, then sends the
    // proximity-out events. A second call finds nothing held and sends nothing.
    handler->releaseAllHeld();
    EXPECT_EQ(takeEvents(),
              concat({{keyUp(kKeyS), rightUp({110, 100}), leftUp({110, 100})}, proximityOut({110, 100})}));
    handler->releaseAllHeld();
    EXPECT_TRUE(takeEvents().empty());
}

// The one place the numbers the desktop is sent are written out by hand: a stroke, both side buttons,
// an express key, a double click and a wheel turn, as type, position, button, key, lines, flags and
// numbered fields. The engine must send exactly these, and the named events every other test expects
// must be exactly these, so neither can drift unnoticed.
using PostedEventNumbers = KeyPath;

TEST_F(PostedEventNumbers, AStoryOfPenButtonsAndKeysIsSentAsTheseNumbers)
{
    // Lower button is a right click and upper button a middle click; the keys are Undo and a
    // double click; the single wheel group scrolls 3 lines.
    setPenButtons(rightClick("Right"), function(lv::FunctionType::MiddleClick, 0, {}, "Middle"));
    setKeys({shortcut(kKeyZ, {kControlModifier}, "Undo"), doubleClickFunction("Double")});
    *defaultProfile().wheels->wheelGroup = {scrollGroup("Scroll", 3)};

    pen.hover(100, 50);
    pen.hover(110, 50);
    pen.touch(110, 50);
    pen.touch(120, 55);
    pen.lift();
    pen.pressButton(PenButton::Lower);
    pen.releaseButton();
    pen.pressButton(PenButton::Upper);
    pen.releaseButton();
    pen.pressKey(1);
    pen.releaseKeys();
    pen.pressKey(2);
    pen.releaseKeys();
    pen.turnWheel(WheelTurn::Left);
    pen.releaseKeys();
    pen.leave();

    struct Numbers {
        std::uint32_t type;
        double x, y;
        std::int32_t button, key, lines;
        std::uint64_t flags;
        std::map<std::uint32_t, double> fields;
    };
    // Each row is one event in sending order, listed in the field order of Numbers. The rows are
    // checked against both the engine's output and the named helpers below, so all three must
    // agree row by row.
    const Numbers numbers[] = {
        {24, 100, 50, 0, 0, 0, 0, {{36, 6087}, {37, 1}, {38, 1}}},
        {5, 100, 50, 0, 0, 0, 0, {{7, 2}, {36, 6087}, {37, 1}, {38, 1}}},
        {5, 110, 50, 0, 0, 0, 0x100, {{1, 1}, {7, 1}, {20, 0}, {21, 0}}},
        {1, 110, 50, 0, 0, 0, 0x100, {{1, 1}, {2, 1}, {7, 1}, {18, 1}, {20, 0}, {21, 0}}},
        {6, 120, 55, 0, 0, 0, 0x100, {{1, 1}, {2, 1}, {4, 10}, {5, 5}, {7, 1}, {18, 1}, {19, 1}, {20, 0}, {21, 0}}},
        {2, 120, 55, 0, 0, 0, 0x100, {{1, 1}, {7, 1}, {18, 1}, {20, 0}, {21, 0}}},
        {3, 120, 55, 1, 0, 0, 0, {}},
        {4, 120, 55, 1, 0, 0, 0, {}},
        {5, 120, 55, 0, 0, 0, 0x100, {{1, 1}, {7, 1}, {20, 0}, {21, 0}}},
        {25, 120, 55, 2, 0, 0, 0, {}},
        {26, 120, 55, 2, 0, 0, 0, {}},
        {5, 120, 55, 0, 0, 0, 0x100, {{1, 1}, {7, 1}, {20, 0}, {21, 0}}},
        {10, 0, 0, 0, 6, 0, 0x40000, {}},
        {11, 0, 0, 0, 6, 0, 0x100, {}},
        {1, 120, 55, 0, 0, 0, 0, {{2, 1}}},
        {2, 120, 55, 0, 0, 0, 0, {{2, 0}}},
        {1, 120, 55, 0, 0, 0, 0, {{1, 2}, {2, 1}}},
        {2, 120, 55, 0, 0, 0, 0, {{1, 2}, {2, 0}}},
        {22, 0, 0, 0, 0, 3, 0, {}},
        {5, 120, 55, 0, 0, 0, 0, {{7, 2}, {36, 6087}, {37, 1}, {38, 0}}},
        {24, 120, 55, 0, 0, 0, 0, {{36, 6087}, {37, 1}, {38, 0}}},
    };
    // Only the listed members are set; every other SyntheticEvent member keeps its default value.
    std::vector<SyntheticEvent> written;
    for (const Numbers& n : numbers) {
        SyntheticEvent e;
        e.type = n.type;
        e.position = {n.x, n.y};
        e.mouseButton = n.button;
        e.keyCode = n.key;
        e.scrollLines = n.lines;
        e.flags = n.flags;
        e.fields = n.fields;
        written.push_back(e);
    }

    EXPECT_EQ(takeEvents(), written) << "what the engine sends";
    // The position the pen was lifted at, where the button, double click and proximity-out events
    // land.
    const QPointF lifted(120, 55);
    EXPECT_EQ(concat({proximityIn({100, 50}),
                      {moved({110, 50}), leftDown({110, 50}), leftDragged(lifted, {10, 5}), leftUp(lifted),
                       rightDown(lifted), rightUp(lifted), moved(lifted), middleDown(lifted), middleUp(lifted),
                       moved(lifted), keyDown(kKeyZ, kControl), keyUp(kKeyZ)},
                      doubleClick(lifted),
                      {scroll(3)},
                      proximityOut(lifted)}),
              written)
        << "what the other tests call these events";
}

} // namespace
} // namespace lv::test
