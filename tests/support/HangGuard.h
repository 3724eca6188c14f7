#pragma once

#include <chrono>

namespace lv::test {

// How long a test waits for what another thread, process, timer or the bus has to deliver. Only a
// task or message that was lost reaches it: a busy machine may make a test slow, never make it fail.
inline constexpr std::chrono::seconds kHangGuard{60};

} // namespace lv::test
