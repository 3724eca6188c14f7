#pragma once

namespace lv::platform {

// Lets a signal that ends the program wait for the saves under way, so that none leaves its file aside:
// the program ends with the signal's default action at once when no save is under way, else as soon as
// the last one has renamed or removed its file. Every call is safe from a signal handler and from any
// thread.
class SavesInFlight {
public:
    // Before a save puts its file aside. False once the program is ending: the save must not start.
    static bool begin();
    // Once the save's file aside is renamed or removed; ends the program when a signal asked meanwhile.
    static void end();
    // From a signal's handler: ends the program with the default action of `signal`, now or after the
    // saves under way.
    static void endProgram(int signal);
};

} // namespace lv::platform
