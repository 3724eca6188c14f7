#pragma once

#include <functional>

namespace lv::platform {

// One running copy of the application per user session. The first launch owns the session's name; a
// later launch only asks that one to show its window. Main thread.
class SingleInstance {
public:
    enum class Claim {
        // This process now owns the name and takes show requests.
        First,
        // Another process of the session owns the name.
        Second,
        // There is no session bus (the service logs why, once): the process runs on its own and nobody
        // can reach it.
        Alone,
    };

    virtual ~SingleInstance() = default;
    // Tries to own the session's name; `showRequested` runs on the main thread for every show request
    // that reaches the owner, as long as this object lives.
    virtual Claim claim(std::function<void()> showRequested) = 0;
    // From a later launch: asks the owner to show its window; false, with a log line, when the request
    // did not reach it.
    virtual bool askFirstToShow() = 0;
};

} // namespace lv::platform
