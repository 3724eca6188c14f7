#pragma once

#include "common/widgets/LVViewController.h"
#include "shell/PageHost.h"

class MHIDManager;
class QLabel;

// The page of a connected tablet whose events can be posted: it hosts the content view, named
// "MContentVC". Until the content view's tabs exist, the content names the current tablet.
class MMainViewController : public LVViewController {
    Q_OBJECT
public:
    // The device manager outlives the page.
    explicit MMainViewController(MHIDManager& devices, QWidget* parent = nullptr);

    void viewDidLoad() override;

    // Refreshes the content view for the current device, making it when it is not showing.
    void refreshCurDevice();
    void enterToContentVC();

    LVViewController* curChildVC() const { return m_pages.curChildVC(); }

private:
    void showCurDevice(QLabel& label) const;

    MHIDManager& m_devices;
    PageHost m_pages{*this};
};
