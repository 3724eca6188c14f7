#pragma once

#include <QString>

namespace lv::platform {

// What the computer says about itself, in texts for people to read (the firmware updater shows them
// so that a support request carries them). Main thread. An empty text where the machine does not say.
class HostInfo {
public:
    virtual ~HostInfo() = default;
    // The processor's model name, such as "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz".
    virtual QString processorName() const = 0;
    // The operating system's name and version, such as "Debian GNU/Linux 12 (bookworm)".
    virtual QString systemVersion() const = 0;
};

} // namespace lv::platform
