#include "platform/SavesInFlight.h"

#include <atomic>
#include <csignal>
#include <limits>

#include <pthread.h>
#include <unistd.h>

namespace lv::platform {
namespace {

// The number of saves under way; negative once the program can wait no longer.
std::atomic<int> gSaves{0};
// The signal the program ends with; 0 while none asked.
std::atomic<int> gSignal{0};
// Set once a signal asked to end the program as soon as no save is under way.
std::atomic<bool> gEndWhenIdle{false};
// Set once the end's bound runs.
std::atomic<bool> gBounded{false};
constexpr int kEnding = std::numeric_limits<int>::min();
static_assert(std::atomic<int>::is_always_lock_free, "used from signal handlers");

// Taken by one caller only: from then on no save starts.
bool closeWhenIdle()
{
    int idle = 0;
    return gSaves.compare_exchange_strong(idle, kEnding);
}

void endBy(int signal)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    // Inside the signal's own handler the signal is blocked; raised there, it would wait for the return.
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &blocked, nullptr);
    ::raise(signal);
}

// The end took as long as it may: no more save starts, and the program ends as the signal asked.
void endAfterTheLongestWait(int /*alarm*/)
{
    gSaves.store(kEnding);
    endBy(gSignal.load());
}

// The first signal starts the clock; a later one does not put the end off.
void boundTheEnd()
{
    if (gBounded.exchange(true))
        return;
    struct sigaction action {};
    action.sa_handler = endAfterTheLongestWait;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGALRM, &action, nullptr);
    ::alarm(SavesInFlight::kLongestWaitSeconds);
}

} // namespace

bool SavesInFlight::begin()
{
    int saves = gSaves.load();
    do {
        if (saves < 0)
            return false;
    } while (!gSaves.compare_exchange_weak(saves, saves + 1));
    return true;
}

void SavesInFlight::end()
{
    // Read after the count falls: a handler that saw the save under way has asked by then.
    if (gSaves.fetch_sub(1) != 1)
        return;
    if (gEndWhenIdle.load() && closeWhenIdle())
        endBy(gSignal.load());
}

bool SavesInFlight::ending() { return gSignal.load() != 0 || gSaves.load() < 0; }

void SavesInFlight::endProgram(int signal)
{
    gSignal.store(signal);
    gEndWhenIdle.store(true);
    if (closeWhenIdle()) {
        endBy(signal);
        return;
    }
    boundTheEnd();
}

void SavesInFlight::quitInOrder(int signal)
{
    int none = 0;
    gSignal.compare_exchange_strong(none, signal);
    boundTheEnd();
}

void SavesInFlight::tornDown()
{
    // Marked bounded first, so a signal from now on never arms the alarm again.
    gBounded.store(true);
    ::alarm(0);
}

} // namespace lv::platform
