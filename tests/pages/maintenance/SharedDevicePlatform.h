#pragma once

#include "device/MHIDManager.h"
#include "platform/Services.h"
#include "platform/fake/FakePlatform.h"

namespace lv::test {

// The device manager of the process is made once and keeps the queues and the HID service of the
// platform installed when it is made. Every test of this binary that reaches the manager goes through
// here, so it is always made on this one platform, which lives as long as the process, whichever test
// runs first. The platform is installed only while a test asks for it.
class SharedDevicePlatform {
public:
    static platform::FakePlatform& platform();
    // The services of that platform, to install for a test's lifetime.
    static const platform::Services::Set& services();
    // The manager, made and started on that platform; a failed start fails the running test.
    static MHIDManager& manager();
    // The manager as a test expects to find it: no current device (observers are told on the queue of
    // the platform installed now), no hooks, no device-change block, device changes not followed.
    static void resetManager();
};

} // namespace lv::test
