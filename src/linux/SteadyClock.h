#pragma once

#include "platform/Clock.h"

namespace lv::platform {

// The system's monotonic clock.
class SteadyClock final : public Clock {
public:
    Duration now() const override;
};

} // namespace lv::platform
