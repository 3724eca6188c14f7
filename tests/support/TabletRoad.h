#pragma once

#include "support/DesktopEvents.h"
#include "support/PenActions.h"

#include "app/DriverCore.h"
#include "device/MHIDDevice.h"
#include "device/MHIDManager.h"
#include "engine/MEventHandler.h"
#include "platform/fake/FakePlatform.h"
#include "prefs/MPrefGlobalSetting.h"
#include "prefs/MPrefHandler.h"
#include "prefs/MPrefManager.h"
#include "simulator/SimulatedTablet.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace lv::test {

// The whole road in virtual time, wired as the application wires it: the device link, the settings
// store with its engine and DriverCore, over the displays the test sets, with a simulated tablet of a
// listed model. The user's actions (`pen`) leave the tablet as its reports, and everything each one
// leads to has run before the next.
class TabletRoad : public TabletReportTarget {
public:
    // The product type the simulated tablet names, so it takes the full identification road.
    static constexpr int kProductType = 3;
    // Identification, Bluetooth LE's included, ends well within this much virtual time.
    static constexpr platform::Duration kConnectLimit = platform::seconds(10);

    // Call with ASSERT_NO_FATAL_FAILURE, once the displays and any settings file are in place: starts the
    // wiring, plugs the model in and lets virtual time pass until it is connected and is the store's
    // current device.
    void connect(const QString& modelCode)
    {
        manager = std::make_unique<MHIDManager>();
        store = std::make_unique<MPrefManager>(MEventHandler::factory(*manager, global));
        core = std::make_unique<DriverCore>(*manager, *store);
        ASSERT_TRUE(core->start());
        for (const std::shared_ptr<MHIDDevice>& listed : manager->supportDevices()) {
            if (listed->modelName == modelCode)
                entry = listed;
        }
        ASSERT_TRUE(entry) << "no " << modelCode.toStdString() << " in the device list";
        tablet = std::make_unique<SimulatedTablet>(platform.hid(), platform.scheduler().mainQueue(),
                                                   SimulatedTabletProfile::fromTemplate(*entry, kProductType));
        tablet->plugIn();
        platform.scheduler().advance(DriverCore::kDevicesChangedDelay);
        ASSERT_NO_FATAL_FAILURE(waitUntilCurrent());
    }

    // Call with ASSERT_NO_FATAL_FAILURE after plugging the tablet in again.
    void waitUntilCurrent()
    {
        const platform::Duration limit = platform.scheduler().now() + kConnectLimit;
        while (!isCurrent() && platform.scheduler().now() < limit)
            platform.scheduler().advance(platform::seconds(0.1));
        ASSERT_TRUE(isCurrent()) << entry->modelName.toStdString() << " was not connected";
    }

    bool isCurrent() const
    {
        const auto device = manager->connectedDeviceWithVPID(entry->vpID);
        return device && store->curDevice() == device;
    }

    // The connected model's settings, as the engine reads them.
    MPrefHandler& document() { return *store->mPrefHandler(); }
    std::vector<SyntheticEvent> takeEvents() { return lv::test::takeEvents(platform.eventSink()); }
    QStringList takeToasts()
    {
        QStringList texts = platform.toast().texts();
        platform.toast().clear();
        return texts;
    }

    void penReport(const SimulatedReports::PenSample& sample) override
    {
        tablet->sendPenSample(sample);
        platform.scheduler().runUntilIdle();
    }
    void keyReport(std::uint16_t keyCode) override
    {
        tablet->sendKey(SimulatedReports::KeyForm::Word, keyCode);
        platform.scheduler().runUntilIdle();
    }

    platform::FakePlatform platform;
    MPrefGlobalSetting global;
    // Declared before the store: the engine stops following the manager when the store goes.
    std::unique_ptr<MHIDManager> manager;
    std::unique_ptr<MPrefManager> store;
    std::unique_ptr<DriverCore> core;
    std::shared_ptr<MHIDDevice> entry;
    std::unique_ptr<SimulatedTablet> tablet;
    PenActions pen{*this};
};

} // namespace lv::test
