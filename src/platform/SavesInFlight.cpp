#include "platform/SavesInFlight.h"

#include <atomic>
#include <csignal>
#include <limits>

#include <pthread.h>
#include <unistd.h>

namespace lv::platform {
namespace {

// The number of saves under way; negative once the program is ending.
std::atomic<int> gSaves{0};
// The signal that asked to end the program while saves were under way; 0 for none.
std::atomic<int> gEndingSignal{0};
// Set once a signal waits for saves: the wait has its end set.
std::atomic<bool> gWaitBounded{false};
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

// The saves under way did not end in time: no more start, and the program ends as the signal asked.
void endAfterTheLongestWait(int /*alarm*/)
{
    gSaves.store(kEnding);
    endBy(gEndingSignal.load());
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
    // The signal is read after the count falls: a handler that saw the save under way has stored it by then.
    if (gSaves.fetch_sub(1) != 1)
        return;
    if (const int signal = gEndingSignal.load(); signal != 0 && closeWhenIdle())
        endBy(signal);
}

bool SavesInFlight::ending() { return gEndingSignal.load() != 0 || gSaves.load() < 0; }

void SavesInFlight::endProgram(int signal)
{
    gEndingSignal.store(signal);
    if (closeWhenIdle()) {
        endBy(signal);
        return;
    }
    // The first signal starts the clock; a second one does not put the end off.
    if (gWaitBounded.exchange(true))
        return;
    struct sigaction action {};
    action.sa_handler = endAfterTheLongestWait;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGALRM, &action, nullptr);
    ::alarm(kLongestWaitSeconds);
}

} // namespace lv::platform
