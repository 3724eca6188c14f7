#pragma once

#include "support/Models.h"

#include "common/core/Bundle.h"
#include "common/widgets/LVPopUpButton.h"
#include "device/MHIDManager.h"
#include "pages/workarea/MGZQYView.h"
#include "pages/workarea/MTabContentTabletGZQYVC.h"
#include "platform/ChangeCoalescer.h"
#include "platform/fake/FakePlatform.h"
#include "prefs/MPrefGlobalSetting.h"
#include "prefs/MPrefManager.h"
#include "prefs/MTabletGZQYPref.h"
#include "shell/ThemeSource.h"
#include "simulator/SimulatedTablet.h"

#include <QAbstractButton>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace lv::test {

inline const QString kVpIdTD156 = QStringLiteral("65520-769");
inline const QString kTD156ScreenName = QStringLiteral("Torla 15.6");

// The work-area page over the fake platform: the displays the test gives, a simulated tablet connected and made
// the store's current device, and the page made and loaded as the content view does. Time passes only when the
// test says so.
struct WorkAreaPageFixture : ::testing::Test {
    // Call with ASSERT_NO_FATAL_FAILURE. `prepare` changes the work area before the page opens.
    void open(const QString& vpID, std::vector<lv::platform::DisplayInfo> displays,
              const std::function<void(MTabletGZQYPref&)>& prepare = {})
    {
        platform.displays().setDisplays(std::move(displays));
        store = std::make_unique<MPrefManager>();
        devices->startWorking();
        const auto entry = devices->supportDeviceWithVPID(vpID);
        ASSERT_TRUE(entry) << qPrintable(vpID);
        tablet = std::make_unique<SimulatedTablet>(platform.hid(), platform.scheduler().mainQueue(),
                                                   SimulatedTabletProfile::fromTemplate(*entry, 3));
        tablet->plugIn();
        platform.scheduler().runUntilIdle();
        ASSERT_TRUE(devices->curDevice());
        store->followDevice(devices->curDevice());
        ASSERT_TRUE(store->mPrefHandler() && store->mPrefHandler()->tablet_gzqy_pref);
        if (prepare)
            prepare(area());
        store->setScreensChanged([this] {
            if (page)
                page->refreshWhenScreensChanged();
        });
        page = std::make_unique<MTabContentTabletGZQYVC>(
            *devices, *store, themes,
            lv::workarea::WorkAreaPlatform{platform.scheduler(), platform.displays(), platform.workspace()},
            [this] { ++calibrationsOpened; });
        page->viewDidLoad();
    }

    // The displays change and the change settles: the store refits, the page redraws, the store saves.
    void changeDisplays(std::vector<lv::platform::DisplayInfo> displays)
    {
        platform.displays().setDisplays(std::move(displays));
        platform.displays().noteChange();
        platform.scheduler().advance(lv::platform::ChangeCoalescer::settleTime);
        platform.scheduler().runUntilIdle();
    }

    MTabletGZQYPref& area() const { return *store->mPrefHandler()->tablet_gzqy_pref; }

    template <class Widget = QWidget>
    Widget& control(const char* name) const
    {
        auto* widget = page->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return *widget;
    }
    bool shown(const char* name) const { return control(name).isVisibleTo(page.get()); }
    void click(const char* name) { control<QAbstractButton>(name).click(); }
    // What the pull-down does when the user picks the item at `index` (the title item is 0).
    void choose(const char* name, int index)
    {
        auto& popUp = control<LVPopUpButton>(name);
        ASSERT_LT(index, popUp.count());
        popUp.setCurrentIndex(index);
        emit popUp.activated(index);
    }
    // The choices a pull-down offers, after its title item.
    QStringList choices(const char* name) const
    {
        QStringList texts;
        auto& popUp = control<LVPopUpButton>(name);
        for (int i = 1; i < popUp.count(); ++i)
            texts << popUp.itemText(i);
        return texts;
    }
    QString title(const char* name) const { return control<LVPopUpButton>(name).title(); }

    // Whether the current document's file was written since forgetSaves().
    void forgetSaves() const { QFile::remove(store->prefPath()); }
    bool saved() const { return QFile::exists(store->prefPath()); }

    // A drag on an editor with the pointer positions y-up in the editor, as the user makes it.
    void drag(MGZQYView& editor, QPointF from, QPointF to) const
    {
        const auto at = [&editor](QPointF p) { return QPointF(p.x(), editor.height() - p.y()).toPoint(); };
        QTest::mousePress(&editor, Qt::LeftButton, {}, at(from));
        QTest::mouseMove(&editor, at(to));
        QTest::mouseRelease(&editor, Qt::LeftButton, {}, at(to));
    }

    lv::platform::FakePlatform platform;
    MPrefGlobalSetting global;
    lv::ThemeSource themes{global, lv::Bundle::main()};
    std::unique_ptr<MHIDManager> devices = std::make_unique<MHIDManager>();
    std::unique_ptr<MPrefManager> store;
    std::unique_ptr<SimulatedTablet> tablet;
    std::unique_ptr<MTabContentTabletGZQYVC> page;
    int calibrationsOpened = 0;
};

} // namespace lv::test
