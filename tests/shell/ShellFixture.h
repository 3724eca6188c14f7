#pragma once

#include "support/Models.h"

#include "common/widgets/LVViewController.h"
#include "device/MHIDManager.h"
#include "platform/fake/FakePlatform.h"
#include "prefs/MPrefGlobalSetting.h"
#include "prefs/MPrefManager.h"
#include "shell/MViewController.h"
#include "shell/ThemeSource.h"
#include "simulator/SimulatedTablet.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace lv::test {

// The root page over the fake platform and a device manager of its own, with simulated tablets to
// plug in and pull out; time passes only when the test says so.
struct ShellFixture : ::testing::Test {
    MViewController::Platform services()
    {
        return {.scheduler = platform.scheduler(),
                .workspace = platform.workspace(),
                .dialogs = platform.dialogs(),
                .distributedNotifier = platform.distributedNotifier(),
                .userDefaults = platform.userDefaults(),
                .permissions = platform.permissions()};
    }
    // Makes the root page and loads it, as the window controller does.
    MViewController& load()
    {
        root = std::make_unique<MViewController>(*devices, *store, themes, services(), [this] { ++languageSetups; });
        root->setFixedSize(960, 600);
        root->viewDidLoad();
        return *root;
    }
    SimulatedTablet& plug(const QString& vpID)
    {
        const auto entry = devices->supportDeviceWithVPID(vpID);
        EXPECT_TRUE(entry) << qPrintable(vpID);
        tablets.push_back(std::make_unique<SimulatedTablet>(platform.hid(), platform.scheduler().mainQueue(),
                                                            SimulatedTabletProfile::fromTemplate(*entry, 3)));
        tablets.back()->plugIn();
        settle();
        return *tablets.back();
    }
    // Runs what is due now, and deletes the pages that left.
    void settle()
    {
        platform.scheduler().runUntilIdle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void runTo(double s)
    {
        platform.scheduler().advanceTo(lv::platform::seconds(s));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    bool click(const char* objectName)
    {
        auto* button = root->findChild<QAbstractButton*>(QString::fromLatin1(objectName));
        if (!button)
            return false;
        button->click();
        settle();
        return true;
    }

    lv::platform::FakePlatform platform;
    std::unique_ptr<MHIDManager> devices = std::make_unique<MHIDManager>();
    std::unique_ptr<MPrefManager> store = std::make_unique<MPrefManager>();
    MPrefGlobalSetting global;
    lv::ThemeSource themes{global, lv::Bundle::main()};
    std::vector<std::unique_ptr<SimulatedTablet>> tablets;
    std::unique_ptr<MViewController> root;
    int languageSetups = 0;
};

} // namespace lv::test
