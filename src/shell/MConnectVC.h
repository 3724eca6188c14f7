#pragma once

#include "common/widgets/LVViewController.h"
#include "shell/PageHost.h"

class MHIDManager;
class MPrefManager;

namespace lv {
class ThemeSource;
}

// The page of a connected tablet: the main page when events can be posted, a permission page until
// then.
class MConnectVC : public LVViewController {
    Q_OBJECT
public:
    // The device manager, the settings store and the theme source outlive the page.
    MConnectVC(MHIDManager& devices, MPrefManager& store, lv::ThemeSource& themes, QWidget* parent = nullptr);

    void viewDidLoad() override;

    void enterToPermissionVC();
    void enterToMainVC();
    // Passes a change of the current device on to the main page; a permission page has nothing to show.
    void refreshCurDevice();

    LVViewController* curChildVC() const { return m_pages.curChildVC(); }

private:
    MHIDManager& m_devices;
    MPrefManager& m_store;
    lv::ThemeSource& m_themes;
    PageHost m_pages{*this};
};
