/*
 * Checks FakeHid against a VirtualScheduler. Arrivals, removals and input reports reach the
 * observer on the main queue, in the order they happened. Only matched interfaces are told, and a
 * stopped observer hears nothing more, not even what was already queued. Reports told now arrive
 * before the call returns, but only for an interface that is plugged and announced. Output reports
 * are recorded and handed to the interface's handler. Each test drives the fake directly and reads
 * the HidEventLog's lines after running the scheduler.
 */
#include "platform/fake/FakeHid.h"
#include "platform/PlatformLog.h"
#include "platform/fake/VirtualScheduler.h"
#include "support/HidEventLog.h"
#include "support/RecordedMessages.h"

#include <gtest/gtest.h>

namespace lv::platform {
namespace {

using EventLog = lv::test::HidEventLog;

// Every interface here has vendor id 65520, the one the tests match on. Only the product id and
// path vary.
HidInterfaceInfo tablet(std::int32_t productId, const char* path)
{
    HidInterfaceInfo info;
    info.path = path;
    info.vendorId = 65520;
    info.productId = productId;
    return info;
}

// The fake posts to the scheduler's main queue, so the log stays empty until the scheduler runs.
struct FakeHidTest : ::testing::Test {
    VirtualScheduler scheduler;
    FakeHid hid{scheduler.mainQueue()};
    EventLog log;
};

TEST_F(FakeHidTest, TellsOnlyMatchedInterfacesAndThosePresentAtStartFirst)
{
    hid.setMatching({{65520, 514}});
    const HidInterfaceId early = hid.addInterface(tablet(514, "/a"));
    // Product 999 is not matched, so /b is never told.
    hid.addInterface(tablet(999, "/b"));
    ASSERT_EQ(hid.open(true), HidStatus::Success);
    hid.start(&log);
    const HidInterfaceId late = hid.addInterface(tablet(514, "/c"));
    EXPECT_TRUE(log.events.isEmpty()) << "in a later turn";
    // /a, present before start, is told before /c, which was added after.
    scheduler.runUntilIdle();
    EXPECT_EQ(log.events,
              QStringList({QStringLiteral("arrived %1 /a").arg(early), QStringLiteral("arrived %1 /c").arg(late)}));
}

TEST_F(FakeHidTest, ReportsBeforeAnUnplugComeFirstAndNoneAfter)
{
    hid.setMatching({{65520, 514}});
    hid.start(&log);
    const HidInterfaceId id = hid.addInterface(tablet(514, "/a"));
    scheduler.runUntilIdle();
    log.events.clear();

    // This report is queued before the removal, so it arrives first. The report after the removal
    // is dropped with a debug line.
    hid.injectInputReport(id, QByteArray::fromHex("02a0"));
    hid.removeInterface(id);
    {
        // Captures debug messages only while this object lives. The check below shows debug output
        // is turned off again once it is gone.
        const lv::test::RecordedMessages debugLines(QtDebugMsg);
        hid.injectInputReport(id, QByteArray::fromHex("02a1"));
        EXPECT_EQ(debugLines.linesIn(QStringLiteral("lorvan.platform")),
                  QStringList({QStringLiteral("report for unplugged interface %1 lost").arg(id)}));
    }
    EXPECT_FALSE(lvPlatform().isDebugEnabled()) << "debug lines are off again once no one records them";
    // Output to an unplugged interface fails and leaves no record.
    EXPECT_EQ(hid.setOutputReport(id, 0, QByteArray(8, '\0')), HidStatus::NoDevice);
    scheduler.runUntilIdle();
    EXPECT_EQ(log.events,
              QStringList({QStringLiteral("report %1 02a0").arg(id), QStringLiteral("removed %1").arg(id)}));
    EXPECT_TRUE(hid.outputReports().empty());
    EXPECT_FALSE(hid.isPlugged(id));
}

TEST_F(FakeHidTest, AStoppedObserverIsToldNothingMoreNotEvenWhatWasOnItsWay)
{
    hid.setMatching({{65520, 514}});
    hid.start(&log);
    const HidInterfaceId id = hid.addInterface(tablet(514, "/a"));
    scheduler.runUntilIdle();
    log.events.clear();

    EventLog other;
    // Stopping an observer that was never started leaves `log` receiving events.
    hid.stop(&other);
    hid.injectInputReport(id, QByteArray::fromHex("02a0"));
    scheduler.runUntilIdle();
    EXPECT_EQ(log.events, QStringList({QStringLiteral("report %1 02a0").arg(id)})) << "another observer was stopped";
    log.events.clear();

    hid.injectInputReport(id, QByteArray::fromHex("02a1"));
    hid.addInterface(tablet(514, "/b"));
    hid.removeInterface(id);
    // Stopping before the queue runs drops the queued report, the arrival of /b and the removal.
    hid.stop(&log);
    scheduler.runUntilIdle();
    EXPECT_TRUE(log.events.isEmpty());
}

TEST_F(FakeHidTest, ReportsToldNowComeBeforeTheCallReturnsAndOnlyWhilePluggedAndAnnounced)
{
    hid.setMatching({{65520, 514}});
    hid.start(&log);
    const HidInterfaceId id = hid.addInterface(tablet(514, "/a"));
    // The interface's arrival is still queued, so this report is dropped.
    hid.injectInputReportNow(id, QByteArray::fromHex("02a0"));
    EXPECT_TRUE(log.events.isEmpty()) << "not yet announced";
    scheduler.runUntilIdle();
    log.events.clear();

    hid.injectInputReport(id, QByteArray::fromHex("02a1"));
    // Delivered at once, ahead of 02a1, which is still waiting in the queue.
    hid.injectInputReportNow(id, QByteArray::fromHex("02a2"));
    EXPECT_EQ(log.events, QStringList({QStringLiteral("report %1 02a2").arg(id)}));
    hid.removeInterface(id);
    // Dropped because the interface is unplugged. The queued 02a1 and the removal still arrive.
    hid.injectInputReportNow(id, QByteArray::fromHex("02a3"));
    scheduler.runUntilIdle();
    EXPECT_EQ(log.events,
              QStringList({QStringLiteral("report %1 02a2").arg(id), QStringLiteral("report %1 02a1").arg(id),
                           QStringLiteral("removed %1").arg(id)}));
}

TEST_F(FakeHidTest, RecordsOutputReportsAndHandsThemToTheInterface)
{
    const HidInterfaceId id = hid.addInterface(tablet(514, "/a"));
    QByteArray seen;
    hid.setOutputHandler(id, [&](HidInterfaceId, std::uint8_t, const QByteArray& data) { seen = data; });
    EXPECT_EQ(hid.setOutputReport(id, 6, QByteArray::fromHex("000300000003")), HidStatus::Success);
    EXPECT_EQ(seen, QByteArray::fromHex("000300000003"));
    const FakeHid::OutputReport expected{id, 6, QByteArray::fromHex("000300000003")};
    EXPECT_EQ(hid.outputReports(), std::vector<FakeHid::OutputReport>{expected});
    std::uint8_t buffer[2] = {};
    // The fake has no device to answer a control request, so it returns Error.
    EXPECT_EQ(hid.usbControlRequest(id, {}, buffer, 2), HidStatus::Error) << "no device behind it answers";
}

} // namespace
} // namespace lv::platform
