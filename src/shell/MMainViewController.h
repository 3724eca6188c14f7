#pragma once

#include "common/widgets/LVViewController.h"
#include "shell/PageHost.h"

class MContentVC;
class MHIDManager;
class MPrefManager;

namespace lv {
class ThemeSource;
}

// The page of a connected tablet whose events can be posted: it hosts the content view, named
// "MContentVC", and passes changes of the current device on to it.
class MMainViewController : public LVViewController {
    Q_OBJECT
public:
    // The device manager, the settings store and the theme source outlive the page.
    MMainViewController(MHIDManager& devices, MPrefManager& store, lv::ThemeSource& themes, QWidget* parent = nullptr);

    void viewDidLoad() override;

    // Refreshes the content view for the current device, making it when it is not showing.
    void refreshCurDevice();
    void enterToContentVC();

    LVViewController* curChildVC() const { return m_pages.curChildVC(); }

private:
    MHIDManager& m_devices;
    MPrefManager& m_store;
    lv::ThemeSource& m_themes;
    PageHost m_pages{*this};
};
