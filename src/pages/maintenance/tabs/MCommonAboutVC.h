#pragma once

#include "shell/MContentTabVC.h"

#include <QString>

#include <functional>
#include <map>

class LVLanguageButton;
class LVLanguageTextField;
class MHIDManager;
class MLanguageManager;
class MURLBarView;

namespace lv {
class ThemeSource;
}

namespace lv::platform {
class Workspace;
}

// The about tab: the application's version, the current tablet's firmware and hardware versions, the
// maker's texts, a row of links (in simplified Chinese with QR codes shown under the pointer) opened in
// the browser, and the button that opens the firmware updater.
class MCommonAboutVC : public MContentTabVC {
    Q_OBJECT
public:
    // The application's version and its build, shown as "version(build)".
    struct AppVersion {
        QString shortVersion;
        QString build;
    };
    // Opens the firmware updater centred over `window`, modal to the application.
    using OpenFirmwareUpdater = std::function<void(QWidget& window)>;

    // Everything handed in outlives the page.
    MCommonAboutVC(MHIDManager& devices, lv::ThemeSource& themes, MLanguageManager& languages,
                   lv::platform::Workspace& workspace, AppVersion version, OpenFirmwareUpdater openFirmwareUpdater,
                   QWidget* parent = nullptr);

    void viewDidLoad() override;
    // Fills the link row for the current interface language, in the current skin.
    void configLanguage();
    void refreshTheme();
    void firmwareUpgradeAction();

    // Link title to its address text; empty for a link that only shows its QR code.
    const std::map<QString, QString>& urlDic() const { return m_urlDic; }

private:
    void buildViews();
    void openLink(const QString& title);

    MHIDManager& m_devices;
    lv::ThemeSource& m_themes;
    MLanguageManager& m_languages;
    lv::platform::Workspace& m_workspace;
    const AppVersion m_version;
    const OpenFirmwareUpdater m_openFirmwareUpdater;
    std::map<QString, QString> m_urlDic;

    MURLBarView* m_urlBarView = nullptr;
    LVLanguageTextField* m_firmwareTitleLab = nullptr;
    LVLanguageTextField* m_firmwareLab = nullptr;
    LVLanguageTextField* m_deviceLabTitleLab = nullptr;
    LVLanguageTextField* m_deviceLab = nullptr;
    LVLanguageTextField* m_lorvanTitleLab = nullptr;
    LVLanguageTextField* m_versionTitleLab = nullptr;
    LVLanguageTextField* m_versionLab = nullptr;
    LVLanguageTextField* m_gsLab = nullptr;
    LVLanguageTextField* m_copyrightLab = nullptr;
    LVLanguageTextField* m_tipLab = nullptr;
    LVLanguageButton* m_checkBtn = nullptr;
};
