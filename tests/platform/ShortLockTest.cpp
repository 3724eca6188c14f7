#include "platform/ShortLock.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

using lv::platform::RecursiveShortLock;
using lv::platform::ShortLock;

namespace {

constexpr int kThreads = 4;
constexpr int kRounds = 20000;

// Several threads add to a counter that is not atomic under the lock, each checking that nobody else
// is inside with it; with `takeAgain`, the holder takes the lock once more inside and leaves it before
// checking again. A lock that let two in would lose additions or see the other.
template <class Lock>
void expectOneAtATime(Lock& lock, bool takeAgain)
{
    long counter = 0;
    int inside = 0;
    bool overlapped = false;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round) {
                const std::lock_guard guard(lock);
                overlapped = overlapped || ++inside != 1;
                if (takeAgain)
                    lock.lock();
                ++counter;
                if (takeAgain)
                    lock.unlock();
                overlapped = overlapped || inside != 1;
                --inside;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, long(kThreads) * kRounds);
    EXPECT_FALSE(overlapped);
}

TEST(ShortLockTest, LetsOneThreadInAtATime)
{
    ShortLock lock;
    expectOneAtATime(lock, false);
}

TEST(ShortLockTest, TheRecursiveOneIsTakenAgainByItsHolderAndFreedByTheLastLeave)
{
    RecursiveShortLock lock;
    expectOneAtATime(lock, true);

    lock.lock();
    lock.lock();
    lock.unlock();
    lock.unlock();
    bool taken = false;
    std::thread other([&] {
        const std::lock_guard guard(lock);
        taken = true;
    });
    other.join();
    EXPECT_TRUE(taken) << "free again after the outermost leave";
}

} // namespace
