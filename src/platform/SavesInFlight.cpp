#include "platform/SavesInFlight.h"

#include <atomic>
#include <csignal>
#include <limits>

#include <pthread.h>

namespace lv::platform {
namespace {

// The number of saves under way; negative once the program is ending.
std::atomic<int> gSaves{0};
// The signal that asked to end the program while saves were under way; 0 for none.
std::atomic<int> gEndingSignal{0};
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

void SavesInFlight::endProgram(int signal)
{
    gEndingSignal.store(signal);
    if (closeWhenIdle())
        endBy(signal);
}

} // namespace lv::platform
