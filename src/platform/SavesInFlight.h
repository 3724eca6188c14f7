#pragma once

namespace lv::platform {

// Bounds the end of the program that a signal asks for, and lets it wait for the saves under way, so
// that none leaves its file aside. Before the event loop runs, a signal ends the program with its
// default action at once when no save is under way, else as soon as the last one has renamed or removed
// its file; once the loop runs, the program quits in order. Either way the whole end, from the first
// signal on, takes kLongestWait at most: then the program ends with the signal's default action,
// whatever is still under way, and a save stuck on a disk that stopped answering leaves its file aside
// (the next start sweeps it) rather than a program that does not end. A later signal never puts that
// moment off. Every call is safe from a signal handler and from any thread.
class SavesInFlight {
public:
    // The SIGALRM that ends the wait is the program's: nothing else in it uses alarm().
    static constexpr unsigned kLongestWaitSeconds = 3;

    // Before a save puts its file aside. False once the program can wait no longer: the save must not
    // start.
    static bool begin();
    // Once the save's file aside is renamed or removed; ends the program when a signal asked meanwhile.
    static void end();
    // Whether a signal asked to end the program: a save that waits (for a lock) gives up.
    static bool ending();
    // From a signal's handler before the event loop runs: ends the program with the default action of
    // `signal`, now or after the saves under way.
    static void endProgram(int signal);
    // From a signal's handler once the event loop runs and quits in order: starts the bound of the end.
    static void quitInOrder(int signal);
    // Once the program has torn itself down in order and only leaves: what is left of the end (the C
    // library's exit, a sanitizer's leak check at exit) waits for nothing and is no part of the bound.
    static void tornDown();
};

} // namespace lv::platform
