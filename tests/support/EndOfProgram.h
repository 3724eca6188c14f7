#pragma once

#include <chrono>
#include <csignal>

#include <pthread.h>
#include <sys/time.h>

namespace lv::test {

// The end of the program is bounded by the real SIGALRM (lv::platform::SavesInFlight). A test that lets
// a signal end its program does so in a child process, which holds the alarm back first: the bound then
// never ends the child on a slow machine, and the test reads the timer to see the bound instead of
// waiting for it. Threads made afterwards hold it back as well.
inline void holdBackTheEndsAlarm()
{
    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    ::pthread_sigmask(SIG_BLOCK, &alarm, nullptr);
}

// Whether the alarm that ends the program is set to come within `bound` from now, or has come already
// and is held back.
inline bool theEndIsDueWithin(std::chrono::seconds bound)
{
    itimerval timer{};
    ::getitimer(ITIMER_REAL, &timer);
    const auto left = std::chrono::seconds(timer.it_value.tv_sec) + std::chrono::microseconds(timer.it_value.tv_usec);
    sigset_t pending;
    sigemptyset(&pending);
    ::sigpending(&pending);
    const bool come = sigismember(&pending, SIGALRM) == 1;
    return (come || left > std::chrono::microseconds(0)) && left <= bound;
}

} // namespace lv::test
