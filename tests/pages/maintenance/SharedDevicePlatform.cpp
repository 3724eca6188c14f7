/*
 * Keeps one FakePlatform and one started MHIDManager for the whole test process, each made on
 * first use through a function-local static. Making the platform puts its services in place.
 * platform() keeps that set aside and reinstalls what was there before. manager() installs the set
 * only while it makes and starts the manager.
 */
#include "pages/maintenance/SharedDevicePlatform.h"

#include <gtest/gtest.h>

namespace lv::test {

namespace {

platform::Services::Set& sharedServices()
{
    static platform::Services::Set set;
    return set;
}

} // namespace

platform::FakePlatform& SharedDevicePlatform::platform()
{
    // Made with new and never deleted, so the platform outlives every test and any static that
    // refers to it.
    static platform::FakePlatform* const shared = [] {
        const platform::Services::Set before = platform::Services::installed();
        auto* made = new platform::FakePlatform;
        // install hands back the set it replaces, which here is the set the new platform put in
        // place.
        sharedServices() = platform::Services::install(before);
        return made;
    }();
    return *shared;
}

const platform::Services::Set& SharedDevicePlatform::services()
{
    // Called for its side effect: the first call fills sharedServices.
    platform();
    return sharedServices();
}

MHIDManager& SharedDevicePlatform::manager()
{
    static MHIDManager& made = [] () -> MHIDManager& {
        const platform::Services::Set before = platform::Services::install(services());
        MHIDManager& manager = MHIDManager::shareInstance();
        const bool started = manager.startWorking();
        // Runs the work the start queued, so the manager is ready before the earlier services come
        // back.
        platform().scheduler().runUntilIdle();
        platform::Services::install(before);
        EXPECT_TRUE(started) << "the device manager did not start on the shared test platform";
        return manager;
    }();
    return made;
}

void SharedDevicePlatform::resetManager()
{
    MHIDManager& shared = manager();
    shared.setCurDevice(nullptr);
    shared.setUpgradeDeviceReceiveDataBlock(nullptr);
    shared.setCalibrationReceiveDataBlock(nullptr);
    shared.setCurDevicesChangedBlock(nullptr);
    shared.setNeedDevicesChanged(false);
}

} // namespace lv::test
