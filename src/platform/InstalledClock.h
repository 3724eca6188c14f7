#pragma once

#include "platform/Clock.h"

namespace lv::platform {

// The clock of the services installed at the moment it is read. Objects that outlive one set of services,
// as process-wide ones do from test to test, take this one instead of keeping a clock that may be gone.
// With no services installed (a parser run on its own, as the fuzzers do) time stands still at zero.
class InstalledClock final : public Clock {
public:
    Duration now() const override;
};

const Clock& installedClock();

} // namespace lv::platform
