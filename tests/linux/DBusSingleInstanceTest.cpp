/*
 * Tests DBusSingleInstance: the first claim of a service name gets First and takes show requests;
 * a claim from another connection gets Second and can ask the first to show; asking fails when
 * nobody owns the name; the name is free again once the first is destroyed; and an unreachable bus
 * gives Alone with a single warning.
 */
#include "linux/DBusSingleInstance.h"
#include "support/HangGuard.h"
#include "support/RecordedMessages.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QEventLoop>
#include <QTimer>

#include <future>

namespace {

using lv::platform::DBusSingleInstance;
using Claim = lv::platform::SingleInstance::Claim;

// A name of this test process alone, so tests running side by side on one bus do not meet.
QString uniqueServiceName()
{
    // Process id plus test name keeps the service name apart from other test processes and from
    // the other tests here.
    return QStringLiteral("com.lorvan.Tablet.Test%1.%2")
        .arg(QCoreApplication::applicationPid())
        .arg(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()));
}

struct DBusSingleInstanceTest : ::testing::Test {
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session D-Bus: " << QDBusConnection::sessionBus().lastError().message().toStdString();
    }
    // A second connection to the bus stands in for the later launch's process.
    static QDBusConnection laterProcess()
    {
        // Opened under the name "later-launch", which each test that uses it disconnects at its
        // end.
        return QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("later-launch"));
    }
};

TEST_F(DBusSingleInstanceTest, ALaterLaunchFindsTheNameTakenAndShowsTheFirst)
{
    const QString name = uniqueServiceName();
    int shows = 0;
    QEventLoop loop;
    DBusSingleInstance first(QDBusConnection::sessionBus(), name);
    // The show callback counts and quits the loop, ending the wait below.
    ASSERT_EQ(first.claim([&] {
        ++shows;
        loop.quit();
    }),
              Claim::First);

    DBusSingleInstance later(laterProcess(), name);
    // A Second claimant must never receive show requests, so its callback fails the test if run.
    ASSERT_EQ(later.claim([] { ADD_FAILURE() << "a later launch takes no show requests"; }), Claim::Second);
    // The later launch blocks until the first answers, which it does from this thread's event loop.
    std::future<bool> asked = std::async(std::launch::async, [&later] { return later.askFirstToShow(); });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Bounds the wait so a missing show request fails the expectations instead of hanging.
    guard.start(lv::test::kHangGuard);
    loop.exec();
    EXPECT_EQ(shows, 1);
    // get() waits for the worker thread's call to return and gives its result.
    EXPECT_TRUE(asked.get());
    QDBusConnection::disconnectFromBus(QStringLiteral("later-launch"));
}

TEST_F(DBusSingleInstanceTest, AskingWhenNobodyOwnsTheNameFails)
{
    DBusSingleInstance lonely(QDBusConnection::sessionBus(), uniqueServiceName());
    // Never claimed, so no process owns the name and the request has nobody to reach.
    EXPECT_FALSE(lonely.askFirstToShow());
}

TEST_F(DBusSingleInstanceTest, TheNameIsFreeAgainOnceTheFirstEnds)
{
    const QString name = uniqueServiceName();
    {
        DBusSingleInstance first(QDBusConnection::sessionBus(), name);
        ASSERT_EQ(first.claim([] {}), Claim::First);
    }
    DBusSingleInstance next(laterProcess(), name);
    EXPECT_EQ(next.claim([] {}), Claim::First);
    QDBusConnection::disconnectFromBus(QStringLiteral("later-launch"));
}

TEST(DBusSingleInstanceWithoutBus, RunsAloneAndSaysSoOnce)
{
    // An address whose socket path does not exist yields a connection that is not connected.
    const QDBusConnection none =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("no-bus"));
    DBusSingleInstance alone(none, QStringLiteral("com.lorvan.Tablet.Alone"));
    // Recording starts before claim so its warning is caught.
    const lv::test::RecordedMessages warnings(QtWarningMsg);
    EXPECT_EQ(alone.claim([] {}), Claim::Alone);
    EXPECT_EQ(warnings.linesWith(QStringLiteral("no session D-Bus")).size(), 1);
    QDBusConnection::disconnectFromBus(QStringLiteral("no-bus"));
}

} // namespace
