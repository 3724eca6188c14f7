/*
 * Tests LVDNC, which posts notifications to the installed distributed notifier and passes arrivals
 * from it to observers registered by name and, optionally, object. ScopedFakeNotifier installs a
 * fake notifier for its scope; tests read its posted messages and inject arrivals with deliver.
 * DistributedRecorder writes one log line per call, so both who hears an arrival and the order
 * they hear it in are checked. Removal by name and object, removal of everything, and destruction
 * each end delivery to the affected registrations. An observer registered under one notifier is
 * still served by a notifier installed later.
 */
#include "common/core/LVDNC.h"

#include "common/core/ScopedFakeNotifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Message = lv::platform::FakeDistributedNotifier::Message;

// Records every call as "<tag>:<name>:<object text>".
class DistributedRecorder : public LVObserver {
public:
    // Holds the log by reference, so the log must outlive the recorder.
    DistributedRecorder(std::vector<std::string>& log, QString tag) : m_log(log), m_tag(std::move(tag)) {}

    LVSelector selector()
    {
        return [this](const LVNotification& n) {
            // An arrival with no object logs "-", and an object that is not a string logs "?".
            const QString object = n.object.isNone() ? QStringLiteral("-") : n.object.stringValue().value_or("?");
            m_log.push_back((m_tag + ':' + n.name + ':' + object).toStdString());
        };
    }

private:
    std::vector<std::string>& m_log;
    QString m_tag;
};

class LVDNCTest : public ::testing::Test {
protected:
    ScopedFakeNotifier notifier;
    std::vector<std::string> log;
};

TEST_F(LVDNCTest, PostsGoToTheNotifierUnchanged)
{
    const QVariantMap info{{"count", 2}, {"why", "update"}};
    LVDNC::postNotificationName("QuitDNotification", "com.lorvan.Tablet", info);
    // Without an object or user info, both reach the notifier empty.
    LVDNC::postNotificationName("Bare");

    const auto& posted = notifier.fake().posted();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].name, "QuitDNotification");
    EXPECT_EQ(posted[0].object, "com.lorvan.Tablet");
    EXPECT_EQ(posted[0].userInfo, info);
    EXPECT_EQ(posted[1].name, "Bare");
    EXPECT_TRUE(posted[1].object.isEmpty());
    EXPECT_TRUE(posted[1].userInfo.isEmpty());
}

TEST_F(LVDNCTest, ArrivalsReachObserversByNameAndObject)
{
    DistributedRecorder byName(log, "name"), byObject(log, "object"), everything(log, "all");
    LVDNC::addObserver(&byName, byName.selector(), "N");
    LVDNC::addObserver(&byObject, byObject.selector(), "N", "app");
    // An empty name registers for arrivals of every name.
    LVDNC::addObserver(&everything, everything.selector(), QString());

    notifier.fake().deliver({"N", "app", {}});
    notifier.fake().deliver({"N", "other", {}});
    notifier.fake().deliver({"N", {}, {}});
    notifier.fake().deliver({"M", "app", {}});

    // Each arrival reaches its observers in registration order: the object-bound one hears only N
    // from app, an arrival without object counts as "-", and M reaches only the nameless
    // registration.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "name:N:app",
                       "object:N:app",
                       "all:N:app",
                       "name:N:other",
                       "all:N:other",
                       "name:N:-",
                       "all:N:-",
                       "all:M:app",
                   }));
}

TEST_F(LVDNCTest, ArrivalCarriesItsUserInfo)
{
    LVObserver observer;
    QVariantMap received;
    LVDNC::addObserver(
        &observer, [&](const LVNotification& n) { received = n.userInfo; }, "N");
    const QVariantMap info{{"flag", true}, {"ratio", 0.5}};
    notifier.fake().deliver({"N", {}, info});
    EXPECT_EQ(received, info);
}

TEST_F(LVDNCTest, RemovedAndDestroyedObserversHearNothing)
{
    DistributedRecorder removedOne(log, "removedOne"), removedAll(log, "removedAll"), kept(log, "kept");
    auto destroyed = std::make_unique<DistributedRecorder>(log, "destroyed");
    LVDNC::addObserver(&removedOne, removedOne.selector(), "N", "app");
    LVDNC::addObserver(&removedOne, removedOne.selector(), "M");
    LVDNC::addObserver(&removedAll, removedAll.selector(), "N");
    LVDNC::addObserver(&removedAll, removedAll.selector(), "M");
    LVDNC::addObserver(destroyed.get(), destroyed->selector(), "N");
    LVDNC::addObserver(&kept, kept.selector(), "N");

    // Drops only the N-from-app registration; removedOne still hears M, as the expected log shows.
    LVDNC::removeObserver(&removedOne, "N", "app");
    LVDNC::removeObserver(&removedAll);
    // The log shows that destroying an observer also ends its registrations.
    destroyed.reset();
    notifier.fake().deliver({"N", "app", {}});
    notifier.fake().deliver({"M", {}, {}});

    EXPECT_EQ(log, (std::vector<std::string>{"kept:N:app", "removedOne:M:-"}));
}

TEST(LVDNC, ANotifierInstalledLaterIsHookedOnItsFirstUse)
{
    std::vector<std::string> log;
    DistributedRecorder observer(log, "o");
    {
        ScopedFakeNotifier first;
        // Registered while the first notifier is installed, which is gone before any arrival.
        LVDNC::addObserver(&observer, observer.selector(), "N");
    }
    ScopedFakeNotifier second;
    // The post is the first use of the second notifier, after which its arrival still reaches the
    // observer registered earlier.
    LVDNC::postNotificationName("Other");
    second.fake().deliver({"N", {}, {}});
    EXPECT_EQ(log, (std::vector<std::string>{"o:N:-"}));
}

} // namespace
