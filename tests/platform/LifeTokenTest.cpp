/*
 * Checks that callbacks wrapped by whileAlive, or run through callIfAlive, run only while their
 * owner is alive, whether the owner ends with a LifeToken member or with its last shared_ptr.
 * Owner writes into a shared Log, and its MembersGone member writes "members gone" as the members
 * are destroyed, so the order of lines shows whether a call ran before or after destruction.
 * VirtualScheduler queues tasks on a virtual clock. The last test uses real threads to show the
 * owner's destruction waiting for a call that is still running.
 */
#include "platform/LifeToken.h"
#include "platform/fake/VirtualScheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using lv::platform::callIfAlive;
using lv::platform::LifeToken;
using lv::platform::seconds;
using lv::platform::VirtualScheduler;
using lv::platform::whileAlive;

namespace {

// Lines written from several threads.
class Log {
public:
    void add(std::string line)
    {
        // Both add and lines take the same mutex, because worker and destroyer threads write
        // lines.
        const std::lock_guard lock(m_mutex);
        m_lines.push_back(std::move(line));
    }
    std::vector<std::string> lines() const
    {
        const std::lock_guard lock(m_mutex);
        // Returns a copy taken under the lock, so the caller never reads the vector while another
        // thread appends to it.
        return m_lines;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// Writes a line when the owner's members go, which is after its token ended.
struct MembersGone {
    Log& log;
    ~MembersGone() { log.add("members gone"); }
};

// An object owned without a shared pointer, as most owners of scheduled work are.
class Owner {
public:
    Owner(std::string name, Log& log) : m_name(std::move(name)), m_log(log), m_members{log} {}
    // Set at the start of the destructor body, before any member is destroyed; the threaded test
    // waits on it to know destruction has begun.
    ~Owner() { destroying = true; }

    // The weak pointer expires once m_life ends, which is how whileAlive tells whether the Owner
    // still lives.
    std::weak_ptr<Owner> weak() { return m_life.weak(this); }
    void note(const std::string& what) { m_log.add(m_name + " " + what); }

    std::atomic<bool> destroying{false};

private:
    std::string m_name;
    Log& m_log;
    MembersGone m_members;
    // Declared last, so it is destroyed first: the token ends before m_members writes its line,
    // and while it waits for a running call, every other member is still whole.
    LifeToken m_life;
};

// Owned through a shared pointer: it names itself with weak_from_this().
class SharedOwner : public std::enable_shared_from_this<SharedOwner> {
public:
    int calls = 0;
};

// Busy-waits, yielding, so the threads can be stepped through a fixed order without sleeps.
void waitFor(const std::atomic<bool>& flag)
{
    while (!flag)
        std::this_thread::yield();
}

TEST(LifeToken, AQueuedTaskRunsWhileItsOwnerLivesAndDoesNothingOnceItIsGone)
{
    VirtualScheduler scheduler;
    Log log;
    auto kept = std::make_unique<Owner>("kept", log);
    auto gone = std::make_unique<Owner>("gone", log);
    scheduler.mainQueue().async(whileAlive(gone->weak(), [](Owner& owner) { owner.note("ran"); }));
    scheduler.mainQueue().asyncAfter(seconds(1.0), whileAlive(kept->weak(), [](Owner& owner) { owner.note("ran"); }));
    // gone is destroyed before the scheduler runs, so its queued task finds the weak pointer
    // expired; only its members-gone line appears.
    gone.reset();
    // kept's task is due after one virtual second, so this advance reaches it.
    scheduler.advance(seconds(1.0));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"members gone", "kept ran"}));
}

TEST(LifeToken, ACompletionGetsItsArgumentsAfterTheOwner)
{
    Log log;
    auto owner = std::make_unique<Owner>("owner", log);
    const std::function<void(int, const std::string&)> completion =
        whileAlive(owner->weak(), [](Owner& self, int status, const std::string& text) {
            self.note(std::to_string(status) + " " + text);
        });
    // whileAlive passes the call's arguments on after the owner reference; the call after reset is
    // dropped without writing a line.
    completion(200, "done");
    owner.reset();
    completion(500, "late");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"owner 200 done", "members gone"}));
}

TEST(LifeToken, AnOwnerHeldBySharedPointersIsNamedByWeakFromThis)
{
    auto owner = std::make_shared<SharedOwner>();
    const std::function<void()> task = whileAlive(owner->weak_from_this(), [](SharedOwner& self) { ++self.calls; });
    task();
    EXPECT_EQ(owner->calls, 1);

    // The call holds the owner: the last outside holder letting go inside it leaves it whole till the end.
    std::shared_ptr<SharedOwner> holder = owner;
    owner.reset();
    const std::weak_ptr<SharedOwner> watch = holder;
    // callIfAlive returns true when it ran the callback.
    EXPECT_TRUE(callIfAlive(watch, [&holder](SharedOwner& self) {
        holder.reset();
        ++self.calls;
        EXPECT_EQ(self.calls, 2);
    }));
    // The object survived the holder's reset inside the call and expired only once callIfAlive
    // returned.
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(callIfAlive(watch, [](SharedOwner&) { ADD_FAILURE() << "called after the owner went"; }));
}

TEST(LifeToken, ACallbackMayDestroyItsOwnOwner)
{
    VirtualScheduler scheduler;
    Log log;
    auto owner = std::make_unique<Owner>("owner", log);
    scheduler.mainQueue().async(whileAlive(owner->weak(), [&owner](Owner& self) {
        self.note("closes itself");
        // Destroys the Owner while self still refers to it; the log shows the note before its
        // members go.
        owner.reset();
    }));
    // Queued while the owner still lived, but run after the first task destroyed it, so it is
    // skipped.
    scheduler.mainQueue().async(whileAlive(owner->weak(), [](Owner& self) { self.note("ran after"); }));
    scheduler.runUntilIdle();
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"owner closes itself", "members gone"}));
}

// A worker is inside a call when the owner is destroyed on another thread: the owner's members go
// only once the call has returned.
TEST(LifeToken, DestructionWaitsForACallRunningOnAnotherThread)
{
    Log log;
    auto owner = std::make_unique<Owner>("owner", log);
    Owner* const raw = owner.get();
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
    const std::function<void()> call = whileAlive(owner->weak(), [&](Owner& self) {
        entered = true;
        waitFor(release);
        self.note("call returned");
    });

    // The worker enters the call and spins until release is set, keeping the call open.
    std::thread worker(call);
    waitFor(entered);
    // Destruction starts on its own thread, since it has to wait for the worker's call and would
    // block the test thread.
    std::thread destroyer([&owner] { owner.reset(); });
    // release is set only after destruction has begun, so the call returns while the owner is
    // being destroyed.
    waitFor(raw->destroying);
    release = true;
    destroyer.join();
    worker.join();
    // "call returned" before "members gone" shows that the destructor waited for the call.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"owner call returned", "members gone"}));
}

} // namespace
