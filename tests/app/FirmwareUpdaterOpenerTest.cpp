/*
 * Checks the opener that shows the firmware updater in its two uses. The boot-loader test stores
 * the opener in the root's openFirmwareUpdaterBlock, plugs in a KT202, posts the boot-loader
 * notification and answers the alert. It then inspects the one visible updater and posts the
 * notification again. The other test calls the opener on a page directly. Each test deletes the
 * updater it opened, since a top-level window outlives the test.
 */
#include "app/FirmwareUpdaterOpener.h"
#include "shell/ShellFixture.h"

#include "common/core/LVLanguageHandler.h"
#include "device/MHIDEventBridge.h"

#include <QApplication>

namespace lv::test {
namespace {

struct FirmwareUpdaterOpenerTest : ShellFixture {
    // The visible updater windows.
    static std::vector<FirmwareUpdaterWindow*> updaters()
    {
        std::vector<FirmwareUpdaterWindow*> found;
        // Scans every top-level widget, so an updater counts however it was opened and whatever
        // its parent.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* updater = qobject_cast<FirmwareUpdaterWindow*>(window); updater && updater->isVisible())
                found.push_back(updater);
        }
        return found;
    }

    // The opener is given a language handler built over the fake platform's user defaults and
    // system languages.
    LVLanguageHandler languages{platform.userDefaults(), platform.systemLanguages()};
};

TEST_F(FirmwareUpdaterOpenerTest, TheBootLoaderAlertOpensOneUpdaterWithoutACloseControl)
{
    load();
    root->openFirmwareUpdaterBlock =
        firmwareUpdaterOpener(*devices, languages, themes, FirmwareUpdaterWindow::Opening::ForBootLoader);
    runTo(0.3);
    plug(kVpIdKT202);
    MHIDEventBridge::postRecvTabletBootlaoderNoti();
    // The alert is answered with its first button, and settle runs what follows before the updater
    // is looked for.
    ASSERT_TRUE(platform.dialogs().answerAlert(0));
    settle();

    ASSERT_EQ(updaters().size(), 1U);
    FirmwareUpdaterWindow* updater = updaters().front();
    EXPECT_EQ(updater->opening(), FirmwareUpdaterWindow::Opening::ForBootLoader);
    EXPECT_FALSE(updater->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(updater->parentWidget(), root->window());
    EXPECT_EQ(updater->windowModality(), Qt::ApplicationModal);
    // It asks the update server for the tablet's list with the platform's client.
    ASSERT_EQ(platform.http().requests().size(), 1U);

    MHIDEventBridge::postRecvTabletBootlaoderNoti();
    EXPECT_EQ(platform.dialogs().alerts().size(), 1U) << "no alert while the updater is open";
    // The updater is deleted by hand because it is a top-level window that outlives the test.
    delete updater;
}

TEST_F(FirmwareUpdaterOpenerTest, ThePagesOpenerGivesTheUpdaterItsCloseControl)
{
    QWidget page;
    // With a page and the ByUser opening, the opener shows the updater at once, without any alert.
    firmwareUpdaterOpener(*devices, languages, themes, FirmwareUpdaterWindow::Opening::ByUser)(page);
    ASSERT_EQ(updaters().size(), 1U);
    EXPECT_TRUE(updaters().front()->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    delete updaters().front();
}

} // namespace
} // namespace lv::test
