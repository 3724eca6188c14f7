/*
 * Reads the installed services' clock anew at each call; with none installed, it returns zero.
 */
#include "platform/InstalledClock.h"

#include "platform/Services.h"

namespace lv::platform {

Duration InstalledClock::now() const
{
    const Clock* clock = Services::installed().clock;
    return clock ? clock->now() : Duration::zero();
}

const Clock& installedClock()
{
    static const InstalledClock clock;
    return clock;
}

} // namespace lv::platform
