/*
 * Checks that the clock returned by installedClock() reads whichever clock Services holds at the
 * moment of each read, not the one installed when it was first taken, and reads zero when no clock
 * is installed. InstalledOnly installs a set holding only a clock for one scope, and its
 * destructor puts back the set it replaced.
 */
#include "platform/InstalledClock.h"

#include "platform/Services.h"
#include "platform/fake/VirtualScheduler.h"

#include <gtest/gtest.h>

namespace lv::platform {
namespace {

// Installs only a clock, and puts back what was installed before.
class InstalledOnly {
public:
    // Services::install returns the set it replaced, which is kept so the destructor can restore
    // it; only .clock is given, so every other member of the new set takes its default.
    explicit InstalledOnly(Clock* clock) : m_previous(Services::install({.clock = clock})) {}
    ~InstalledOnly() { Services::install(m_previous); }
    InstalledOnly(const InstalledOnly&) = delete;
    InstalledOnly& operator=(const InstalledOnly&) = delete;

private:
    const Services::Set m_previous;
};

TEST(InstalledClock, ReadsWhicheverClockIsInstalledWhenAsked)
{
    // Taken once, before any clock is installed; every read below goes through this same
    // reference.
    const Clock& clock = installedClock();
    VirtualScheduler first;
    VirtualScheduler second;
    first.advance(seconds(5));
    second.advance(seconds(90));
    {
        const InstalledOnly services(&first.clock());
        EXPECT_EQ(clock.now(), seconds(5));
        first.advance(seconds(1));
        EXPECT_EQ(clock.now(), seconds(6));
    }
    {
        const InstalledOnly services(&second.clock());
        EXPECT_EQ(clock.now(), seconds(90)) << "not the clock installed when it was first read";
    }
    const InstalledOnly none(nullptr);
    EXPECT_EQ(clock.now(), Duration::zero()) << "with no services, time stands still";
}

} // namespace
} // namespace lv::platform
