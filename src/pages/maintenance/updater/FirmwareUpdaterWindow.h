#pragma once

#include "common/core/LVNotification.h"

#include <QWidget>

#include <memory>

class LVLanguageButton;
class LVLanguageHandler;
class LVLanguageTextField;
class MCommonFirmwareUpgradeWC;
class MHIDManager;
class MHIDTabletDataModel;
class MThemeManager;
class QLabel;
class QListWidget;

namespace lv {
class ThemeSource;
} // namespace lv

namespace lv::platform {
class Dialogs;
class HostInfo;
class Workspace;
} // namespace lv::platform

// What the firmware updater window works with; everything outlives the window.
struct FirmwareUpdaterContext {
    MHIDManager& devices;
    // The interface language, which picks the language of the list entries' descriptions.
    const LVLanguageHandler& languages;
    // The question before a close that leaves the tablet in its boot loader, and the notice after a
    // finished update.
    lv::platform::Dialogs& dialogs;
    // Opens the firmware download page.
    lv::platform::Workspace& workspace;
    const lv::platform::HostInfo& host;
    // The skin the window wears; it follows a skin change made while it is open.
    lv::ThemeSource& themes;
};

// The firmware updater: what is known of the tablet and the computer, a live readout of the pen, the
// update server's firmware list with the chosen entry's description, four buttons (update from the
// list, from a typed firmware name, from a local file; open the download page) and the status line,
// blue for progress and red for errors. The controls are off while a download or a flash is under way.
//
// A window of its own, modal to the whole application; objectName "MCommonFirmwareUpgradeWC", which is
// how the shell sees that one is open. It owns the headless controller that does the work and closes
// itself when the controller says so (the tablet left, or restarted after its update). It deletes itself
// once closed; the controller goes with it, so device answers that arrive later are ignored.
//
// Closing while a flash is under way, or (opened for a tablet in its boot loader) before the tablet has
// confirmed an update, first asks the user, since the tablet then stays in its boot loader and cannot be
// used until it is updated.
class FirmwareUpdaterWindow : public QWidget, public LVObserver {
    Q_OBJECT
public:
    enum class Opening {
        // From the about page: the window has its close button and Escape closes it.
        ByUser,
        // From the alert about a tablet in its boot loader: no close button, Escape does nothing; the
        // window ends when the update does.
        ForBootLoader,
    };

    FirmwareUpdaterWindow(const FirmwareUpdaterContext& context, Opening opening, QWidget* parent = nullptr);
    ~FirmwareUpdaterWindow() override;

    Opening opening() const { return m_opening; }
    // None once the window has closed.
    MCommonFirmwareUpgradeWC* controller() const { return m_controller.get(); }

    // The download button's action: opens the firmware download page of the interface language.
    void firmwareDownloadAction();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildInterface();
    void refreshTheme(const MThemeManager& theme);
    void fillInfoLabels();
    void recvTabletDataModelNoti(const LVNotification& notification);
    void showReadout(const MHIDTabletDataModel& report);
    void reloadList();
    void tableViewSelectionDidChange();
    void showStatusLine();
    void colourStatusLine(bool isError);
    // The controller's close rules: no question asked.
    void closeByRule();
    void askBeforeClosing();
    bool needsQuestionBeforeClosing() const;
    // Lets the controller go: nothing it was waiting for is handled any more. Its blocks, which may be
    // running now, stay; they find the controller gone and do nothing.
    void endController();

    const FirmwareUpdaterContext m_context;
    const Opening m_opening;
    std::shared_ptr<MCommonFirmwareUpgradeWC> m_controller;
    bool m_closeAllowed = false;
    bool m_closeQuestionShowing = false;

    QLabel* m_deviceNameLab = nullptr;
    QLabel* m_devicePaNameLab = nullptr;
    QLabel* m_deviceVersionLab = nullptr;
    QLabel* m_fimwareVersionLab = nullptr;
    QLabel* m_fimwareTypeLab = nullptr;
    QLabel* m_penTypeLab = nullptr;
    QLabel* m_macCpuTypeLab = nullptr;
    QLabel* m_macSystemLab = nullptr;
    QLabel* m_XLab = nullptr;
    QLabel* m_YLab = nullptr;
    QLabel* m_tiltXLab = nullptr;
    QLabel* m_tiltYLab = nullptr;
    QLabel* m_pressureLab = nullptr;
    QListWidget* m_tableview = nullptr;
    QLabel* m_fimwareDetailInfo = nullptr;
    LVLanguageButton* m_onlineUpgradeBtn = nullptr;
    LVLanguageButton* m_selectUpgradeBtn = nullptr;
    LVLanguageButton* m_firmwareUpgradeBtn = nullptr;
    LVLanguageButton* m_firmwareDownloadBtn = nullptr;
    LVLanguageTextField* m_upgradeStatusLab = nullptr;
};
