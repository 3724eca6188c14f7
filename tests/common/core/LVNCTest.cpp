/*
 * Exercises the notification centre LVNC through its static calls. Observers register a selector
 * under an observer pointer, a name and an optional sender; an empty name matches every name. The
 * tests expect each post to call the matching selectors on the posting thread, in registration
 * order, before it returns. Recorder appends "<tag>:<name>" to the fixture's log, so most tests
 * compare that log with an expected sequence. The replaced global operator new counts allocations
 * per thread, which lets one test show that a post allocates nothing; the last tests cover the
 * session centre LVDNC and LVObject.
 */
#include "common/core/LVNC.h"
#include "common/core/LVDNC.h"

#include "common/core/ScopedFakeNotifier.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

// Counts the allocations of each thread, so a test can tell that a post allocated nothing.
namespace {
// Being thread_local, the count only moves for allocations made on the reading thread, so work on
// other threads cannot disturb a before-and-after difference.
thread_local std::size_t allocations = 0;
}

// Counts the request, then takes memory from malloc. A zero size is raised to one byte so even a
// zero-sized new gets a distinct non-null pointer, and a failed malloc throws std::bad_alloc as
// the throwing form must.
void* operator new(std::size_t size)
{
    ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) { return ::operator new(size); }

// Every plain form is replaced together, so memory from one form is never released through another's allocator.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    ++allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// Payload posted as a notification object; tests compare its address to check the object arrives
// unchanged and to filter by sender.
struct Report {
    int value = 0;
};

// Records every call as "<tag>:<name>" in a log shared by the observers of one test.
class Recorder : public LVObserver {
public:
    // Holds the log by reference, so the log must outlive the Recorder; in a TEST_F the body's
    // locals are destroyed before the fixture's log member.
    Recorder(std::vector<std::string>& log, QString tag) : m_log(log), m_tag(std::move(tag)) {}

    LVSelector selector()
    {
        // The lambda captures this, so it may only run while this Recorder lives; tag "a" and name
        // "N" give the entry "a:N".
        return [this](const LVNotification& n) { m_log.push_back((m_tag + QLatin1Char(':') + n.name).toStdString()); };
    }

private:
    std::vector<std::string>& m_log;
    QString m_tag;
};

class LVNCTest : public ::testing::Test {
protected:
    std::vector<std::string> log;
};

TEST_F(LVNCTest, DeliversInRegistrationOrderBeforeThePostReturns)
{
    Recorder a(log, "a"), b(log, "b"), c(log, "c");
    // Added in the order b, a, c rather than alphabetically, so the expected b:N, a:N, c:N can
    // only come from registration order, and it must be complete when the post returns.
    LVNC::addObserver(&b, b.selector(), "N");
    LVNC::addObserver(&a, a.selector(), "N");
    LVNC::addObserver(&c, c.selector(), "N");

    LVNC::postNotificationName("N");
    EXPECT_EQ(log, (std::vector<std::string>{"b:N", "a:N", "c:N"}));
}

TEST_F(LVNCTest, DeliversOnThePostingThreadWithObjectAndUserInfo)
{
    LVObserver observer;
    std::thread::id callThread;
    LVNotification received;
    LVNC::addObserver(
        &observer,
        [&](const LVNotification& n) {
            // Written on the poster thread; the join below makes these writes visible to the test
            // thread before they are read.
            callThread = std::this_thread::get_id();
            received = n;
        },
        "N");
    auto report = std::make_shared<Report>(Report{7});

    std::thread::id postThread;
    std::thread poster([&] {
        postThread = std::this_thread::get_id();
        LVNC::postNotificationName("N", report, QVariantMap{{"k", 3}});
    });
    poster.join();

    EXPECT_EQ(callThread, postThread);
    EXPECT_EQ(received.name, "N");
    ASSERT_TRUE(received.object.as<Report>());
    EXPECT_EQ(received.object.as<Report>().get(), report.get());
    EXPECT_EQ(received.userInfo.value("k").toInt(), 3);
}

TEST_F(LVNCTest, ObserverAddedTwiceIsCalledTwice)
{
    Recorder a(log, "a");
    LVNC::addObserver(&a, a.selector(), "N");
    LVNC::addObserver(&a, a.selector(), "N");
    LVNC::postNotificationName("N");
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(LVNCTest, EmptyNameObservesEveryName)
{
    Recorder all(log, "all");
    LVNC::addObserver(&all, all.selector(), QString());
    LVNC::postNotificationName("N");
    LVNC::postNotificationName("M");
    EXPECT_EQ(log, (std::vector<std::string>{"all:N", "all:M"}));
}

// Registrations are sorted by name when they come and go; a post still calls those of its name and
// those of every name together, in the order they were added.
TEST_F(LVNCTest, APostCallsItsNameAndEveryNameInRegistrationOrder)
{
    Recorder a(log, "a"), all(log, "all"), m(log, "m"), b(log, "b");
    LVNC::addObserver(&a, a.selector(), "N");
    LVNC::addObserver(&all, all.selector(), QString());
    LVNC::addObserver(&m, m.selector(), "M");
    LVNC::addObserver(&b, b.selector(), "N");

    // Trace for N: a (added first), all (second), b (fourth); M gives all before m; O reaches only
    // the wildcard registration.
    LVNC::postNotificationName("N");
    LVNC::postNotificationName("M");
    LVNC::postNotificationName("O");
    EXPECT_EQ(log, (std::vector<std::string>{"a:N", "all:N", "b:N", "all:M", "m:M", "all:O"}));

    log.clear();
    // Without a name every registration of all goes; with "N" only a's registration for that name
    // goes.
    LVNC::removeObserver(&all);
    LVNC::removeObserver(&a, "N");
    LVNC::postNotificationName("N");
    LVNC::postNotificationName("O");
    EXPECT_EQ(log, (std::vector<std::string>{"b:N"}));
}

TEST_F(LVNCTest, RemovingOneRegistrationKeepsTheOthers)
{
    Recorder a(log, "a"), b(log, "b");
    LVNC::addObserver(&a, a.selector(), "N");
    LVNC::addObserver(&a, a.selector(), "M");
    LVNC::addObserver(&b, b.selector(), "N");

    LVNC::removeObserver(&a, "N");
    LVNC::postNotificationName("N");
    LVNC::postNotificationName("M");
    EXPECT_EQ(log, (std::vector<std::string>{"b:N", "a:M"}));
}

TEST_F(LVNCTest, RemoveAllAfterTwoNamesRemovesBoth)
{
    Recorder a(log, "a"), b(log, "b");
    LVNC::addObserver(&a, a.selector(), "N");
    LVNC::addObserver(&a, a.selector(), "M");
    LVNC::addObserver(&b, b.selector(), "M");

    LVNC::removeObserver(&a);
    LVNC::postNotificationName("N");
    LVNC::postNotificationName("M");
    EXPECT_EQ(log, (std::vector<std::string>{"b:M"}));
}

TEST_F(LVNCTest, DestroyedObserverIsNeverCalled)
{
    auto doomed = std::make_unique<Recorder>(log, "doomed");
    Recorder kept(log, "kept");
    LVNC::addObserver(doomed.get(), doomed->selector(), "N");
    LVNC::addObserver(&kept, kept.selector(), QString());
    // doomed is destroyed while still registered; kept is a wildcard, so its entry proves the post
    // ran and passed over doomed's registration.
    doomed.reset();

    LVNC::postNotificationName("N");
    EXPECT_EQ(log, (std::vector<std::string>{"kept:N"}));
}

TEST_F(LVNCTest, ChangesDuringAPostTakeEffectAsPromised)
{
    Recorder self(log, "self"), later(log, "later"), added(log, "added");
    LVObserver changer;
    // The first observer removes itself and one further down, and adds a third.
    LVNC::addObserver(
        &changer,
        [&](const LVNotification& n) {
            // Trace of the first post: changer removes itself and later, which has not run yet,
            // and adds added; self, registered before the post and still present, runs and removes
            // itself; later was removed before its turn and added joined mid-post, so neither
            // runs.
            log.push_back("changer:" + n.name.toStdString());
            LVNC::removeObserver(&changer);
            LVNC::removeObserver(&later);
            LVNC::addObserver(&added, added.selector(), "N");
        },
        "N");
    LVNC::addObserver(
        &self,
        [&](const LVNotification& n) {
            log.push_back("self:" + n.name.toStdString());
            LVNC::removeObserver(&self, "N");
        },
        "N");
    LVNC::addObserver(&later, later.selector(), "N");

    LVNC::postNotificationName("N");
    EXPECT_EQ(log, (std::vector<std::string>{"changer:N", "self:N"}));

    log.clear();
    LVNC::postNotificationName("N");
    EXPECT_EQ(log, (std::vector<std::string>{"added:N"}));
}

TEST_F(LVNCTest, AnObserverRemovedDuringAPostIsLetGoWhenThePostEnds)
{
    auto captured = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = captured;
    LVObserver observer;
    bool heldDuringItsCall = false;
    LVNC::addObserver(
        &observer,
        [&, captured](const LVNotification&) {
            LVNC::removeObserver(&observer);
            heldDuringItsCall = !watch.expired();
        },
        "N");
    captured.reset();

    LVNC::postNotificationName("N");
    EXPECT_TRUE(heldDuringItsCall);
    EXPECT_TRUE(watch.expired());
}

TEST_F(LVNCTest, PostsOnSeveralThreadsReachEveryObserverWhileOthersComeAndGo)
{
    constexpr int kThreads = 4;
    constexpr int kPostsPerThread = 2000;
    std::atomic<int> steadyCalls{0};
    LVObserver steady;
    // steady stays registered for every post, so it must count exactly kThreads × kPostsPerThread
    // = 4 × 2000 = 8000 calls.
    LVNC::addObserver(
        &steady, [&](const LVNotification&) { steadyCalls.fetch_add(1); }, "Busy");

    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([] {
            for (int i = 0; i < kPostsPerThread; ++i)
                LVNC::postNotificationName("Busy");
        });
    }
    // Each passing observer's call reads state its registration holds, which a post that still walks
    // an older list may reach after the observer was removed.
    for (int i = 0; i < 500; ++i) {
        // Declared inside the loop, so each passing observer is destroyed right after its removal
        // while the posters may still be running.
        LVObserver passing;
        auto state = std::make_shared<std::atomic<int>>(0);
        LVNC::addObserver(
            &passing, [state](const LVNotification&) { state->fetch_add(1); }, "Busy");
        LVNC::removeObserver(&passing);
    }
    for (std::thread& poster : posters)
        poster.join();
    LVNC::removeObserver(&steady);

    EXPECT_EQ(steadyCalls.load(), kThreads * kPostsPerThread);
}

TEST_F(LVNCTest, PostingWithNoObserverDoesNothing)
{
    Recorder a(log, "a");
    LVNC::addObserver(&a, a.selector(), "N");
    LVNC::postNotificationName("Unobserved", std::make_shared<Report>());
    EXPECT_TRUE(log.empty());
}

TEST_F(LVNCTest, ObjectFilterPicksTheSender)
{
    auto first = std::make_shared<Report>();
    auto second = std::make_shared<Report>();
    Recorder fromFirst(log, "first"), fromAny(log, "any");
    // The fourth argument is a raw sender address; fromAny gives none and so takes every sender.
    LVNC::addObserver(&fromFirst, fromFirst.selector(), "N", first.get());
    LVNC::addObserver(&fromAny, fromAny.selector(), "N");

    // Trace: first matches both registrations, in registration order, giving first:N then any:N;
    // second and the integer 5 match only fromAny.
    LVNC::postNotificationName("N", first);
    LVNC::postNotificationName("N", second);
    LVNC::postNotificationName("N", 5);
    EXPECT_EQ(log, (std::vector<std::string>{"first:N", "any:N", "any:N", "any:N"}));
}

TEST_F(LVNCTest, RemovingBySenderKeepsOtherSendersAndNames)
{
    auto first = std::make_shared<Report>();
    auto second = std::make_shared<Report>();
    Recorder a(log, "a");
    LVNC::addObserver(&a, a.selector(), "N", first.get());
    LVNC::addObserver(&a, a.selector(), "N", second.get());
    LVNC::addObserver(&a, a.selector(), "M", first.get());

    // An empty name matches every name, so both of the first sender's registrations go.
    LVNC::removeObserver(&a, QString(), first.get());
    LVNC::postNotificationName("N", first);
    LVNC::postNotificationName("M", first);
    LVNC::postNotificationName("N", second);
    EXPECT_EQ(log, (std::vector<std::string>{"a:N"}));
}

TEST_F(LVNCTest, PostingAllocatesNothingWhenTheRegistrationsDidNotChange)
{
    LVObserver a, b;
    int calls = 0;
    // The name, the observers and the report are made before the count is read, so only the post
    // itself is measured.
    const QString name = QStringLiteral("N");
    LVNC::addObserver(
        &a, [&calls](const LVNotification&) { ++calls; }, name);
    LVNC::addObserver(
        &b, [&calls](const LVNotification& n) { calls += n.object.as<Report>() ? 1 : 0; }, QString());
    const auto report = std::make_shared<const Report>();

    const std::size_t before = allocations;
    LVNC::postNotificationName(name, report);
    const std::size_t during = allocations - before;

    EXPECT_EQ(during, 0u);
    EXPECT_EQ(calls, 2);
}

TEST_F(LVNCTest, LocalAndSessionCentresAreKeptApart)
{
    // While notifier lives, LVDNC posts go to its fake, which records them and lets the test
    // deliver notices back.
    ScopedFakeNotifier notifier;
    Recorder local(log, "local"), session(log, "session");
    LVNC::addObserver(&local, local.selector(), "N");
    LVDNC::addObserver(&session, session.selector(), "N");

    LVNC::postNotificationName("N");
    EXPECT_TRUE(notifier.fake().posted().empty());
    LVDNC::postNotificationName("N");
    EXPECT_EQ(notifier.fake().posted().size(), 1u);
    // Only this delivered notice reaches session, giving the second log entry.
    notifier.fake().deliver({"N", {}, {}});

    EXPECT_EQ(log, (std::vector<std::string>{"local:N", "session:N"}));
}

TEST(LVObject, NumbersReadLikeBoxedNumbers)
{
    EXPECT_EQ(LVObject(true).integerValue(), 1);
    EXPECT_EQ(LVObject(false).realValue(), 0.0);
    EXPECT_EQ(LVObject(std::int32_t(-3)).integerValue(), -3);
    EXPECT_EQ(LVObject(std::int32_t(2)).boolValue(), true);
    EXPECT_EQ(LVObject(std::int64_t(0)).boolValue(), false);
    // A real reads as an integer by truncation toward zero: -2.75 gives -2.
    EXPECT_EQ(LVObject(-2.75).integerValue(), -2);
    EXPECT_EQ(LVObject(0.5).boolValue(), true);
    // Out-of-range and NaN reals give no integer; strings are not parsed, so "7" has no
    // integerValue, and a number has no stringValue.
    EXPECT_EQ(LVObject(1e300).integerValue(), std::nullopt);
    EXPECT_EQ(LVObject(std::numeric_limits<double>::quiet_NaN()).integerValue(), std::nullopt);
    EXPECT_EQ(LVObject(QString("7")).integerValue(), std::nullopt);
    EXPECT_EQ(LVObject(QString("7")).stringValue(), QString("7"));
    EXPECT_EQ(LVObject(std::int32_t(7)).stringValue(), std::nullopt);
}

TEST(LVObject, SharedObjectIsReadOnlyAsItsOwnType)
{
    auto report = std::make_shared<Report>();
    const LVObject object(report);
    EXPECT_EQ(object.as<Report>().get(), report.get());
    EXPECT_EQ(object.as<int>(), nullptr);
    // identity is the shared object's address, the same kind of raw pointer the sender filters
    // above take; a number has null identity.
    EXPECT_EQ(object.identity(), report.get());
    EXPECT_FALSE(object.isNone());
    EXPECT_EQ(object.integerValue(), std::nullopt);
    EXPECT_TRUE(LVObject().isNone());
    EXPECT_EQ(LVObject(std::int32_t(1)).identity(), nullptr);
}

} // namespace
