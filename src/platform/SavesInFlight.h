#pragma once

namespace lv::platform {

// Lets a signal that ends the program wait for the saves under way, so that none leaves its file aside:
// the program ends with the signal's default action at once when no save is under way, else as soon as
// the last one has renamed or removed its file, and at the latest kLongestWait after the signal: a save
// stuck on a disk that stopped answering leaves its file aside (the next start sweeps it) rather than a
// program that does not end. Every call is safe from a signal handler and from any thread.
class SavesInFlight {
public:
    // The SIGALRM that ends the wait is the program's: nothing else in it uses alarm().
    static constexpr unsigned kLongestWaitSeconds = 3;

    // Before a save puts its file aside. False once the program is ending: the save must not start.
    static bool begin();
    // Once the save's file aside is renamed or removed; ends the program when a signal asked meanwhile.
    static void end();
    // Whether a signal asked to end the program: a save that waits (for a lock) gives up.
    static bool ending();
    // From a signal's handler: ends the program with the default action of `signal`, now or after the
    // saves under way.
    static void endProgram(int signal);
};

} // namespace lv::platform
