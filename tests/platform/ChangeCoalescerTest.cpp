/*
 * Checks in virtual time that a ChangeCoalescer calls its callback once notices have stopped for
 * its delay, and that a coalescer destroyed with a notice pending never calls it.
 */
#include "platform/ChangeCoalescer.h"
#include "platform/fake/VirtualScheduler.h"

#include <gtest/gtest.h>

using lv::platform::ChangeCoalescer;
using lv::platform::seconds;
using lv::platform::VirtualScheduler;

namespace {

TEST(ChangeCoalescer, ABurstOfNoticesGivesOneCallOnceItSettles)
{
    VirtualScheduler scheduler;
    ChangeCoalescer coalescer(scheduler.mainQueue(), seconds(0.25));
    int calls = 0;
    coalescer.setCallback([&] { ++calls; });

    coalescer.noteChange();
    // Notices come at 0, 0.2 and 0.4 s, each gap shorter than 0.25 s, so the call waits for the
    // last one.
    scheduler.advance(seconds(0.2));
    coalescer.noteChange();
    scheduler.advance(seconds(0.2));
    coalescer.noteChange();
    scheduler.advance(seconds(0.2));
    EXPECT_EQ(calls, 0);
    // This reaches 0.65 s, which is 0.25 s after the last notice at 0.4 s.
    scheduler.advance(seconds(0.05));
    EXPECT_EQ(calls, 1);

    coalescer.noteChange();
    scheduler.advance(seconds(1.0));
    EXPECT_EQ(calls, 2);
}

TEST(ChangeCoalescer, NothingRunsAfterItIsGone)
{
    VirtualScheduler scheduler;
    int calls = 0;
    {
        ChangeCoalescer coalescer(scheduler.mainQueue(), seconds(0.25));
        coalescer.setCallback([&] { ++calls; });
        coalescer.noteChange();
    }
    // The callback still captures `calls`, but the coalescer that would call it is gone.
    scheduler.advance(seconds(1.0));
    EXPECT_EQ(calls, 0);
}

} // namespace
