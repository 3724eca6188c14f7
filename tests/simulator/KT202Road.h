#pragma once

#include "device/MHIDManager.h"
#include "engine/MEventHandler.h"
#include "platform/fake/FakePlatform.h"
#include "prefs/MPrefGlobalSetting.h"
#include "prefs/MPrefManager.h"
#include "simulator/SimulatedTablet.h"

#include <gtest/gtest.h>

#include <QRectF>

#include <memory>

// The whole road in virtual time: a KT202 on the fake HID backend, identified by the device manager,
// feeding the engine of a store made with the engine's factory, over one main display.
struct KT202Road {
    // Call with ASSERT_NO_FATAL_FAILURE: the tablet is plugged in and is the current device.
    void start(const QRectF& displayFrame)
    {
        platform.displays().setDisplays(
            {lv::platform::FakeDisplays::display(1, QStringLiteral("eDP-1"), displayFrame, true)});
        manager = std::make_unique<MHIDManager>();
        ASSERT_TRUE(manager->startWorking());
        manager->setNeedDevicesChanged(true);
        store = std::make_unique<MPrefManager>(MEventHandler::factory(*manager, global));
        ASSERT_TRUE(std::dynamic_pointer_cast<MEventHandler>(store->eventHandler()));

        const auto entry = manager->supportDeviceWithVPID(QStringLiteral("65520-514"));
        ASSERT_TRUE(entry);
        ASSERT_EQ(entry->modelName, QStringLiteral("KT202"));
        tablet = std::make_unique<SimulatedTablet>(platform.hid(), platform.scheduler().mainQueue(),
                                                   SimulatedTabletProfile::fromTemplate(*entry, 3));
        tablet->plugIn();
        platform.scheduler().runUntilIdle();
        ASSERT_TRUE(manager->connectedDeviceWithVPID(QStringLiteral("65520-514")));
        ASSERT_EQ(manager->curDevice(), manager->connectedDeviceWithVPID(QStringLiteral("65520-514")));
    }

    MPrefHandler& document() { return *store->getPrefHandlerWithModelName(QStringLiteral("KT202")); }

    lv::platform::FakePlatform platform;
    MPrefGlobalSetting global;
    // Declared before the store: the engine stops following the manager when the store goes.
    std::unique_ptr<MHIDManager> manager;
    std::unique_ptr<MPrefManager> store;
    std::unique_ptr<SimulatedTablet> tablet;
};
