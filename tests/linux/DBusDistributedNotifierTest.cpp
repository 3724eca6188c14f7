/*
 * Tests that DBusDistributedNotifier carries a posted name, object and user info over the session
 * bus, both to a notifier on a second connection and back to the sender's own receiver; that
 * values the bus cannot carry are dropped while the rest still arrive; and that without a bus it
 * delivers nothing and warns once. Each bus test installs its Listener first, then settles the
 * connections with a Ping so their match rules exist before the post, then waits at most
 * kHangGuard for arrivals.
 */
#include "linux/DBusDistributedNotifier.h"
#include "support/HangGuard.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDateTime>
#include <QEventLoop>
#include <QTimer>

#include <optional>

namespace {

using lv::platform::DBusDistributedNotifier;

// One delivery exactly as the receiver callback was handed it.
struct Arrival {
    QString name;
    QString object;
    QVariantMap userInfo;
};

// A name no other test process on the same bus posts, since every listener hears every sender.
QString uniqueName()
{
    // The process id and the running test's name make the notification name differ per process and
    // per test, e.g. pid 4242 in test Foo gives "LVTest4242_FooDNotification".
    return QStringLiteral("LVTest%1_%2DNotification")
        .arg(QCoreApplication::applicationPid())
        .arg(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()));
}

// Collects what a notifier hands over under one name and lets the test wait, bounded, until enough
// has arrived.
class Listener {
public:
    // Replaces the notifier's receiver, so one Listener per notifier; deliveries under other names
    // are ignored because every listener on the bus hears every sender.
    Listener(DBusDistributedNotifier& notifier, const QString& wanted)
    {
        notifier.setReceiver([this, wanted](const QString& name, const QString& object, const QVariantMap& userInfo) {
            if (name != wanted)
                return;
            arrivals.push_back({name, object, userInfo});
            // Wakes waitFor so it rechecks the count after each recorded arrival.
            m_loop.quit();
        });
    }

    // Runs the event loop until count arrivals are recorded or the single-shot timer has fired,
    // which also quits the loop; returns at once if enough arrived already.
    bool waitFor(std::size_t count)
    {
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, &m_loop, &QEventLoop::quit);
        timeout.start(lv::test::kHangGuard);
        while (arrivals.size() < count && timeout.isActive())
            m_loop.exec();
        return arrivals.size() >= count;
    }

    std::vector<Arrival> arrivals;

private:
    QEventLoop m_loop;
};

// The bus handles one connection's messages in order, so once this answers, the connection's
// earlier match rules are in place.
void settle(const QDBusConnection& connection)
{
    // A blocking call whose reply is ignored; only the fact that it returned matters.
    connection.call(QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                   "org.freedesktop.DBus.Peer", "Ping"));
}

class DBusDistributedNotifierTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session D-Bus: " << QDBusConnection::sessionBus().lastError().message().toStdString();
    }

    // connectToBus hands back an existing connection of the same name, so dropping kPeer here
    // gives each test a fresh peer connection.
    void TearDown() override { QDBusConnection::disconnectFromBus(kPeer); }

    // A second connection of its own, so the message really crosses the bus as it would between processes.
    QDBusConnection peerBus() { return QDBusConnection::connectToBus(QDBusConnection::SessionBus, kPeer); }

    static inline const QString kPeer = QStringLiteral("lv-notifier-test-peer");
};

TEST_F(DBusDistributedNotifierTest, RoundTripKeepsNameObjectAndUserInfo)
{
    QDBusConnection peer = peerBus();
    ASSERT_TRUE(peer.isConnected());
    DBusDistributedNotifier sender;
    DBusDistributedNotifier receiver(peer);
    const QString name = uniqueName();
    // own listens on the sender itself, so the test also checks that a process hears its own post.
    Listener own(sender, name), other(receiver, name);
    settle(QDBusConnection::sessionBus());
    settle(peer);

    // One value of each kind that must keep its type: non-ASCII text, a small int, a 64-bit value
    // past 32 bits, a negative 64-bit, a real and both booleans.
    const QVariantMap info{
        {"text", QStringLiteral("schließen")},
        {"count", 42},
        {"big", qint64(1) << 40},
        {"negative", qint64(-7)},
        {"ratio", 0.25},
        {"yes", true},
        {"no", false},
    };
    sender.post(name, "com.lorvan.Tablet", info);

    ASSERT_TRUE(other.waitFor(1));
    ASSERT_TRUE(own.waitFor(1));
    for (const Arrival& arrival : {other.arrivals.front(), own.arrivals.front()}) {
        EXPECT_EQ(arrival.object, "com.lorvan.Tablet");
        // QVariantMap keys come out sorted, so the key lists compare in the same order.
        ASSERT_EQ(arrival.userInfo.keys(), info.keys());
        for (auto it = info.cbegin(); it != info.cend(); ++it) {
            const QVariant value = arrival.userInfo.value(it.key());
            // The type is checked on its own because QVariant equality compares numbers by value,
            // so an int 42 would equal a qint64 42.
            EXPECT_EQ(value.typeId(), it.value().typeId()) << it.key().toStdString();
            EXPECT_EQ(value, it.value()) << it.key().toStdString();
        }
    }
}

TEST_F(DBusDistributedNotifierTest, ValuesThatCannotTravelAreLeftOut)
{
    QDBusConnection peer = peerBus();
    DBusDistributedNotifier sender;
    DBusDistributedNotifier receiver(peer);
    const QString name = uniqueName();
    Listener other(receiver, name);
    settle(peer);

    // The date-time has no bus form; the empty object must arrive as an empty string.
    sender.post(name, {}, {{"when", QDateTime::currentDateTimeUtc()}, {"kept", 1}});

    ASSERT_TRUE(other.waitFor(1));
    EXPECT_EQ(other.arrivals.front().object, QString());
    EXPECT_EQ(other.arrivals.front().userInfo, (QVariantMap{{"kept", 1}}));
}

TEST(DBusDistributedNotifierWithoutBus, DoesNothingAndSaysSoOnce)
{
    // Static because the handler is a lambda without captures, turned into a plain function
    // pointer, so it cannot reach a local.
    static int warnings = 0;
    // Reset so a repeated run of the test starts counting from zero.
    warnings = 0;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString&) {
            if (type == QtWarningMsg)
                ++warnings;
        });
    {
        // A connection name that was never opened: Qt hands back a connection that is not connected.
        DBusDistributedNotifier notifier(QDBusConnection(QStringLiteral("lv-notifier-test-no-bus")));
        bool called = false;
        notifier.setReceiver([&](const QString&, const QString&, const QVariantMap&) { called = true; });
        notifier.post("LVTestDNotification", "x", {{"count", 1}});
        // Two posts, yet the test expects one warning in all.
        notifier.post("LVTestDNotification", "x", {});
        // Gives any queued delivery its chance to run before called is checked.
        QCoreApplication::processEvents();
        EXPECT_FALSE(called);
    }
    // The previous handler is put back before the count is checked, so a failing expectation still
    // logs normally.
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings, 1);
}

} // namespace
