#pragma once

#include "pages/maintenance/ReportRateTest.h"
#include "platform/Dialogs.h"
#include "shell/MContentTabVC.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class LVButton;
class LVLanguageButton;
class LVLanguageTextField;
class LVPopUpButton;
class MHIDManager;
class MLanguageManager;
class MPrefGlobalSetting;
class MPrefManager;
class MThemeManager;

namespace lv {
class ThemeSource;
}

namespace lv::platform {
class Clock;
class Toast;
} // namespace lv::platform

// The settings tab: the interface language, the skin, the four switches that turn express keys, toasts,
// the wheel and pressure off, the export, import and clearing of the settings, the device reset of the
// models that have one (over USB), and, on a wireless connection, the report-rate stability test. Every
// change is made on the objects the input engine uses (the store's current document and the global
// settings) and saved at once, so it takes effect without a restart.
class MCommonSettingVC : public MContentTabVC {
    Q_OBJECT
public:
    // The services the page uses; all outlive it.
    struct Platform {
        lv::platform::Dialogs& dialogs;
        lv::platform::Toast& toast;
        const lv::platform::Clock& clock;
    };

    // The models that take the reset request, over USB only.
    static constexpr std::array<const char*, 4> kResetModels{"KT203", "KT205", "KT202", "KT204"};

    // Everything handed in outlives the page.
    MCommonSettingVC(MHIDManager& devices, MPrefManager& store, MPrefGlobalSetting& global, lv::ThemeSource& themes,
                     MLanguageManager& languages, Platform platform, QWidget* parent = nullptr);
    ~MCommonSettingVC() override;

    void viewDidLoad() override;

    // Called after a skin change, once the page has repainted; none is skipped.
    std::function<void()> themeDidChange;

    // The actions of the page's controls.
    // `index`: the offered languages in list order; any other index changes nothing.
    void languageAction(int index);
    void skinSelectAction(std::int64_t tag);
    void kjjEnableAction(bool on);
    void tipsEnabelAction(bool on);
    void wheelEnableAction(bool on);
    void pressureEnableAction(bool on);
    void exportSetting();
    void importSetting();
    void cleanCache();
    void resetSystemInfo();

    // The grade key of a score for the model of the current device.
    QString getStabilityTestLevel(std::int32_t score) const;
    const lv::ReportRateTest& stabilityTest() const { return m_stabilityTest; }

private:
    void buildViews();
    void setupLanguage();
    void setupButton();
    void showSkin();
    void showSwitches();
    void refreshTheme();
    // The skin the global settings hold now is built and shown, and the owner told.
    void showNewSkin();
    // Stores a switch and saves the global settings.
    void setSwitch(bool MPrefGlobalSetting::*flag, bool on);
    void addLanguageChangedNoti();
    void refreshWhenLanguageChangedNoti();
    void recvTabletDataModelNoti(const LVNotification& notification);
    void recvResetSystemResult(const LVNotification& notification);
    void showStabilityResult();
    // A panel's completion that hands the chosen file to `then` while the page is there; `what` names
    // what is not done when it is gone.
    lv::platform::Dialogs::OpenPanelCompletion whenChosen(const char* what,
                                                          void (MCommonSettingVC::*then)(const QString&));
    void exportTo(const QString& path);
    void importFrom(const QString& path);
    // Tells the user which open functions of an imported file were cleared.
    void tellCleared(const QStringList& cleared);
    // An alert with one button; `message` is shown as it is.
    void tell(const QString& message);
    QString curModelName() const;

    MHIDManager& m_devices;
    MPrefManager& m_store;
    MPrefGlobalSetting& m_global;
    lv::ThemeSource& m_themes;
    MLanguageManager& m_languages;
    Platform m_platform;
    lv::ReportRateTest m_stabilityTest;

    LVLanguageTextField* m_bfTitleLab = nullptr;
    LVLanguageTextField* m_languageTitleLab = nullptr;
    LVPopUpButton* m_languagePop = nullptr;
    LVLanguageTextField* m_skinTitleLab = nullptr;
    // grayRadio, whiteRadio, blueRadio: the index is the skin index.
    std::array<LVLanguageButton*, 3> m_skinBtns{};
    LVLanguageTextField* m_enableTitleLab = nullptr;
    LVLanguageButton* m_kjjButton = nullptr;
    LVLanguageButton* m_tipsButton = nullptr;
    LVLanguageButton* m_wheelButton = nullptr;
    LVLanguageButton* m_pressureButton = nullptr;
    LVLanguageTextField* m_phoneSetingTitleLab = nullptr;
    LVLanguageButton* m_ressetSystemButton = nullptr;
    QWidget* m_stabilityTestView = nullptr;
    LVLanguageTextField* m_stabilityTestTitleLab = nullptr;
    LVLanguageTextField* m_stabilityTestTipLab = nullptr;
    LVLanguageButton* m_stabilityTestBtn = nullptr;
    LVLanguageTextField* m_stabilityTestResultLab = nullptr;
};
