#include "engine/EngineFixture.h"

#include "device/MHIDEventBridge.h"
#include "prefs/MPrefKJJWheels.h"
#include "prefs/MTabletKJJPref.h"

namespace lv::test {
namespace {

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
        MHIDEventBridge::addPostOpenKeyFunctionViewNotiWithObserver(&viewObserver, [this](const LVNotification& n) {
            viewFlags.push_back(n.object.boolValue().value_or(false));
        });
        document->tablet_kjj_pref = std::make_shared<MTabletKJJPref>();
        document->tablet_kjj_pref->mKJJs = makeSharedList<MTabletKJJModel>({profile(""), profile("org.example.Paint")});
    }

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

    void setKeys(std::vector<std::shared_ptr<MPrefKJJKeyModel>> keys, std::size_t profileIndex = 0)
    {
        *(*document->tablet_kjj_pref->mKJJs)[profileIndex]->keyModels = std::move(keys);
    }

    static std::shared_ptr<MPrefKJJWheel> group(const char* name, std::int64_t type, std::int32_t left,
                                                std::int32_t right, std::int32_t value = 0)
    {
        auto wheel = std::make_shared<MPrefKJJWheel>();
        wheel->mName = QString::fromUtf8(name);
        wheel->mType = lv::WheelFunctionType(type);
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

    void keyReport(std::uint16_t keyCode, std::uint8_t code = 0xF0)
    {
        MHIDTabletDataModel report;
        report.mCode = lv::ReportCode(code);
        report.mKeyCode = keyCode;
        report.modelName = QStringLiteral("KT201");
        handler->recvKeyDataModel(report, document);
    }

    LVObserver viewObserver;
    std::vector<bool> viewFlags;
};

TEST_F(KeyPath, FunctionTypesAndSwitches)
{
    platform::DesktopEntry calculator;
    calculator.path = QStringLiteral("/usr/share/applications/calc.desktop");
    platform.workspace().addDesktopEntry(calculator);
    const auto shortcut = function(0, 6, {2}, "Undo");
    const auto open = function(1, 0, {}, "Calculator");
    open->appPath = QStringLiteral("/usr/share/applications/calc.desktop");
    const auto openFile = function(1, 0, {}, "Notes");
    openFile->appPath = QStringLiteral("/home/u/notes.txt");
    platform::DesktopEntry upperCase;
    upperCase.path = QStringLiteral("/opt/Paint.DESKTOP");
    platform.workspace().addDesktopEntry(upperCase);
    const auto openUpper = function(1, 0, {}, "Paint");
    openUpper->appPath = upperCase.path;
    const auto nothing = function(101, 0, {}, "Nothing");
    const auto openNothing = function(1, 0, {}, "Empty");
    setKeys({shortcut, open, openFile, nothing, openNothing, openUpper});

    keyReport(0x01);
    keyReport(0);
    EXPECT_EQ(takeEvents(), (std::vector{key(true, 6, 0x40000), key(false, 6, 0x100)}));
    EXPECT_EQ(takeToasts(), QStringList{QStringLiteral("Undo")});

    keyReport(0x02);
    keyReport(0x04);
    keyReport(0x08);
    keyReport(0);
    keyReport(0x10);
    keyReport(0);
    keyReport(0x20);
    keyReport(0);
    EXPECT_TRUE(takeEvents().empty());
    EXPECT_EQ(platform.workspace().launched(),
              (QStringList{QStringLiteral("/usr/share/applications/calc.desktop"),
                           QStringLiteral("/opt/Paint.DESKTOP")}));
    EXPECT_EQ(platform.workspace().opened(), QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/home/u/notes.txt"))});
    EXPECT_EQ(takeToasts(),
              (QStringList{QStringLiteral("Calculator"), QStringLiteral("Notes"), QStringLiteral("Paint")}));

    // Two keys at once, and codes that are no single key, run the first key's function.
    for (std::uint16_t code : {0x06, 0x100}) {
        keyReport(code);
        keyReport(0);
        EXPECT_EQ(takeEvents(), (std::vector{key(true, 6, 0x40000), key(false, 6, 0x100)})) << code;
    }

    MPrefGlobalSetting::shareInstance().kjjEnable = true;
    keyReport(0x01);
    keyReport(0);
    MPrefGlobalSetting::shareInstance().kjjEnable = false;
    EXPECT_TRUE(takeEvents().empty());
    takeToasts();
}

TEST_F(KeyPath, ShowDriverBringsThisApplicationForward)
{
    platform.workspace().setRunningApplications({application(7, "com.lorvan.Tablet.desktop")});
    setKeys({function(1, 0, {}, "显示驱动")});
    keyReport(0x01);
    EXPECT_EQ(platform.workspace().activated(), QList<qint64>{7});
    EXPECT_TRUE(takeToasts().isEmpty());
}

TEST_F(KeyPath, DoubleClickAtTheLastSampleOrThePointer)
{
    setKeys({function(21, 0, {}, "Double")});
    platform.eventSink().setPointerLocationInRoot({300, 200});
    keyReport(0x01);
    keyReport(0);
    const QPointF pointer(300, 200);
    const std::vector<SyntheticEvent> atPointer{event(1, pointer, {{2, 1}}), event(2, pointer, {{2, 0}}),
                                               event(1, pointer, {{1, 2}, {2, 1}}),
                                               event(2, pointer, {{1, 2}, {2, 0}})};
    EXPECT_EQ(takeEvents(), atPointer);

    pen(0xA0, 100, 100);
    takeEvents();
    keyReport(0x01);
    EXPECT_EQ(takeEvents().front(), event(1, {100, 100}, {{2, 1}}));
    keyReport(0);
    pen(0xC0, 100, 100);
    takeEvents();
    keyReport(0x01);
    EXPECT_EQ(takeEvents(), atPointer);
    EXPECT_EQ(takeToasts().size(), 3);
}

TEST_F(KeyPath, ProfileOfTheFrontApplicationElseTheDefault)
{
    setKeys({function(0, 1, {}, "Default")}, 0);
    setKeys({function(0, 2, {}, "Paint")}, 1);
    keyReport(0x01);
    keyReport(0);
    platform.workspace().setFrontmostApplication(application(3, "org.example.Paint"));
    keyReport(0x01);
    keyReport(0);
    platform.workspace().setFrontmostApplication(application(4, "org.example.Other"));
    keyReport(0x01);
    keyReport(0);
    EXPECT_EQ(takeEvents(), (std::vector{key(true, 1, 0x100), key(false, 1, 0x100), key(true, 2, 0x100),
                                         key(false, 2, 0x100), key(true, 1, 0x100), key(false, 1, 0x100)}));
}

TEST_F(KeyPath, SortAndIndexesBeyondTheListsDoNothing)
{
    setKeys({function(0, 1, {}, "One"), function(0, 2, {}, "Two"), function(0, 3, {}, "Three")});
    document->tablet_kjj_pref->sort = std::vector<std::int64_t>{2, 0, 9};
    keyReport(0x01);
    keyReport(0);
    keyReport(0x02);
    keyReport(0);
    keyReport(0x04); // sorted to 9: no such key
    keyReport(0);
    keyReport(0x08); // no sort entry
    keyReport(0);
    EXPECT_EQ(takeEvents(), (std::vector{key(true, 3, 0x100), key(false, 3, 0x100), key(true, 1, 0x100),
                                         key(false, 1, 0x100)}));

    document->tablet_kjj_pref->sort.reset();
    keyReport(0x80);
    keyReport(0);
    EXPECT_TRUE(takeEvents().empty());
}

TEST_F(KeyPath, SecondKeyReleasesTheFirstBeforeGoingDown)
{
    setKeys({function(0, 1, {}, "One"), function(0, 2, {}, "Two")});
    keyReport(0x01);
    keyReport(0x02);
    keyReport(0);
    EXPECT_EQ(takeEvents(), (std::vector{key(true, 1, 0x100), key(false, 1, 0x100), key(true, 2, 0x100),
                                         key(false, 2, 0x100)}));
}

TEST_F(KeyPath, ExpressKeyOfTypeNoneOrShiftAlone)
{
    setKeys({function(101, 5, {}, "None"), function(0, -1, {1}, "Shift")});
    keyReport(0x01);
    keyReport(0);
    EXPECT_TRUE(takeEvents().empty());
    keyReport(0x02);
    keyReport(0);
    EXPECT_EQ(takeEvents(), (std::vector{key(true, 56, 0x100), key(false, 56, 0x100)}));
}

TEST_F(KeyPath, WheelKeyCyclesGroupsSavesAndShowsTheNewGroup)
{
    *defaultProfile().wheels->wheelGroup = {group("Zoom", 0, 1, 2), group("Scroll", 1, 0, 0, 3),
                                            group("Brush", 0, 3, 4)};
    document->tablet_kjj_pref->curWheelGroupIndex = 2;
    keyReport(0x308);
    EXPECT_EQ(document->tablet_kjj_pref->curWheelGroupIndex, 0);
    const auto saved = MPrefManager().getPrefHandlerWithModelName(QStringLiteral("KT201"));
    ASSERT_TRUE(saved && saved->tablet_kjj_pref);
    EXPECT_EQ(saved->tablet_kjj_pref->curWheelGroupIndex, 0);
    EXPECT_EQ(takeToasts(), QStringList{QStringLiteral("Zoom")});
    keyReport(0);
    EXPECT_TRUE(takeEvents().empty());

    keyReport(0x308);
    EXPECT_EQ(document->tablet_kjj_pref->curWheelGroupIndex, 1);
    keyReport(0);
    takeToasts();
}

TEST_F(KeyPath, WheelTurnsByGroupType)
{
    *defaultProfile().wheels->wheelGroup = {group("Zoom", 0, 1, 2), group("Scroll", 1, 0, 0, -3),
                                            group("Quiet", 101, 1, 2), group("Odd", 7, 1, 2)};
    keyReport(0x108);
    keyReport(0);
    keyReport(0x208);
    keyReport(0);
    document->tablet_kjj_pref->curWheelGroupIndex = 1;
    keyReport(0x208);
    keyReport(0);
    document->tablet_kjj_pref->curWheelGroupIndex = 2;
    keyReport(0x108);
    keyReport(0);
    document->tablet_kjj_pref->curWheelGroupIndex = 3;
    keyReport(0x108);
    keyReport(0);
    SyntheticEvent scroll;
    scroll.type = 22;
    scroll.scrollLines = -3;
    EXPECT_EQ(takeEvents(), (std::vector{key(true, 1, 0x100), key(false, 1, 0x100), key(true, 2, 0x100),
                                         key(false, 2, 0x100), scroll}));
    EXPECT_EQ(takeToasts(), (QStringList{QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("right"),
                                         QStringLiteral("left")}));

    MPrefGlobalSetting::shareInstance().wheelEnable = true;
    document->tablet_kjj_pref->curWheelGroupIndex = 0;
    keyReport(0x108);
    keyReport(0);
    MPrefGlobalSetting::shareInstance().wheelEnable = false;
    EXPECT_TRUE(takeEvents().empty());
}

TEST_F(KeyPath, HoldingTheWheelKeyThreeSecondsOpensTheKeyInformation)
{
    *defaultProfile().wheels->wheelGroup = {group("Zoom", 0, 1, 2)};
    keyReport(0x308);
    platform.scheduler().advance(platform::seconds(2.9));
    EXPECT_TRUE(viewFlags.empty());
    platform.scheduler().advance(platform::seconds(0.1));
    EXPECT_EQ(viewFlags, std::vector<bool>{true});
    keyReport(0);
    EXPECT_EQ(viewFlags, (std::vector<bool>{true, false}));

    viewFlags.clear();
    keyReport(0x308);
    platform.scheduler().advance(platform::seconds(2.0));
    keyReport(0);
    platform.scheduler().advance(platform::seconds(5.0));
    EXPECT_EQ(viewFlags, std::vector<bool>{false});
}

TEST_F(KeyPath, WheelSwitchedOffOrWithoutGroupsNeitherCyclesNorOpens)
{
    *defaultProfile().wheels->wheelGroup = {group("Zoom", 0, 1, 2), group("Scroll", 0, 3, 4)};
    MPrefGlobalSetting::shareInstance().wheelEnable = true;
    keyReport(0x308);
    platform.scheduler().advance(platform::seconds(5.0));
    keyReport(0);
    MPrefGlobalSetting::shareInstance().wheelEnable = false;
    EXPECT_EQ(document->tablet_kjj_pref->curWheelGroupIndex, 0);
    EXPECT_EQ(viewFlags, std::vector<bool>{false});
    EXPECT_TRUE(takeToasts().isEmpty());

    defaultProfile().wheels->wheelGroup->clear();
    keyReport(0x308);
    keyReport(0x108);
    EXPECT_EQ(document->tablet_kjj_pref->curWheelGroupIndex, 0);
    EXPECT_TRUE(takeEvents().empty());
    EXPECT_TRUE(takeToasts().isEmpty());
}

TEST_F(KeyPath, WithoutADocumentNothingHappens)
{
    MHIDTabletDataModel report;
    report.mCode = lv::ReportCode::KeyWord;
    report.mKeyCode = 0x01;
    handler->recvKeyDataModel(report, nullptr);
    report.mCode = lv::ReportCode::Touch;
    handler->recvPenDataWithModel(report, nullptr);
    EXPECT_TRUE(takeEvents().empty());
}

TEST_F(KeyPath, DeviceGoneReleasesEverythingHeld)
{
    setKeys({function(0, 1, {}, "One")});
    setPenButtons(function(22, 0, {}, "Right"));
    pen(0xA0, 100, 100);
    pen(0xA3, 110, 100);
    keyReport(0x01);
    takeEvents();
    handler->releaseAllHeld();
    EXPECT_EQ(takeEvents(), concat({{key(false, 1, 0x100), event(4, {110, 100}, {}, 0, 1), leftUp({110, 100})},
                                    proximity({110, 100}, false)}));
    handler->releaseAllHeld();
    EXPECT_TRUE(takeEvents().empty());
}

} // namespace
} // namespace lv::test
