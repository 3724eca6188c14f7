// The engine works the pen mapping out once per document, settings and displays rather than for every
// report; whatever changes one of them reaches the very next report.
#include "engine/EngineFixture.h"

#include "device/MHIDEventBridge.h"
#include "prefs/AreaModels.h"

namespace lv::test {
namespace {

// The reports come as the device link hands them over: with the model code, for which the engine asks
// the store, so the store's document is the one that maps them.
class PenMappingFollowsChanges : public EngineFixture {
protected:
    PenMappingFollowsChanges() { store->savePrefWithHandler(document, kModelKT201); }

    void penReport(const SimulatedReports::PenSample& sample) override
    {
        auto report = std::make_shared<MHIDTabletDataModel>(reportOf(sample));
        report->modelName = model;
        MHIDEventBridge::postRecvTabletDataModelNoti(std::move(report));
        platform.scheduler().runUntilIdle();
    }

    // The whole tablet drives the area at the rotation the document names now.
    static void rotate(MPrefHandler& rotated, std::int64_t degrees)
    {
        rotated.tablet_gzqy_pref->mBoardDegrees = degrees;
        rotated.tablet_gzqy_pref->setupBoardModel(board(MTabletGZQYBoardModel::BoardType::Custom, {0, 0, 1, 1}));
    }

    // The model code the reports carry: the device that feeds the engine.
    QString model = kModelKT201;

    QPointF hoverAt(double x, double y)
    {
        takeEvents();
        pen.hover(x, y);
        const std::vector<SyntheticEvent> events = takeEvents();
        return events.empty() ? QPointF(-1, -1) : events.back().position;
    }
};

TEST_F(PenMappingFollowsChanges, ARotationSavedFromAPageMapsTheNextReport)
{
    EXPECT_EQ(hoverAt(100, 100), QPointF(100, 100));
    EXPECT_EQ(hoverAt(200, 100), QPointF(200, 100));

    rotate(*document, 180);
    store->savePrefWithHandler(document, kModelKT201);
    EXPECT_EQ(hoverAt(200, 100), QPointF(800, 400)) << "turned half way round";

    rotate(*document, 0);
    store->savePrefWithHandler(document, kModelKT201);
    EXPECT_EQ(hoverAt(200, 100), QPointF(200, 100));
}

TEST_F(PenMappingFollowsChanges, AnotherDocumentSavedForTheModelMapsTheNextReport)
{
    EXPECT_EQ(hoverAt(100, 100), QPointF(100, 100));

    auto replacement = std::make_shared<MPrefHandler>();
    mapWholeTabletOntoAllScreens(*replacement);
    replacement->tabletInfo_pref->maxWidth = 5000;
    replacement->tabletInfo_pref->maxHeight = 2500;
    store->savePrefWithHandler(replacement, kModelKT201);
    EXPECT_EQ(hoverAt(100, 100), QPointF(200, 200)) << "half the tablet now spans the display";
}

TEST_F(PenMappingFollowsChanges, AnotherDeviceMapsItsFirstReportThroughItsOwnDocument)
{
    auto other = std::make_shared<MPrefHandler>();
    mapWholeTabletOntoAllScreens(*other);
    other->tabletInfo_pref->maxWidth = 5000;
    other->tabletInfo_pref->maxHeight = 2500;
    store->savePrefWithHandler(other, kModelKT202);
    EXPECT_EQ(hoverAt(100, 100), QPointF(100, 100));

    model = kModelKT202;
    EXPECT_EQ(hoverAt(100, 100), QPointF(200, 200)) << "the other tablet's settings";
    model = kModelKT201;
    EXPECT_EQ(hoverAt(100, 100), QPointF(100, 100)) << "and back";
}

TEST_F(PenMappingFollowsChanges, ADisplayChangeMapsTheNextReport)
{
    EXPECT_EQ(hoverAt(100, 100), QPointF(100, 100));

    platform.displays().setDisplays(
        {platform::FakeDisplays::display(1, QStringLiteral("eDP-1"), {0, 0, 2000, 1000}, true)});
    platform.displays().noteChange();
    platform.scheduler().advance(std::chrono::seconds(1));
    EXPECT_EQ(hoverAt(100, 100), QPointF(200, 200)) << "the same tablet over a display twice the size";
}

} // namespace
} // namespace lv::test
