#pragma once

#include "common/widgets/LVViewController.h"

#include <functional>

class MHIDManager;

// Tells the user how to give their session access to the tablet and to the virtual input device: two
// buttons open the help on each right, the third checks again.
class MPermissionsVC : public LVViewController {
    Q_OBJECT
public:
    // The device manager outlives the page.
    explicit MPermissionsVC(MHIDManager& devices, QWidget* parent = nullptr);

    void viewDidLoad() override;

    // Set by the page's owner; called with true once the user has granted the right.
    std::function<void(bool)> permissionsCheckResult;

    void goToPrivacyAccessibility();
    void goToPrivacyListenEvent();
    // Asks again whether events can be posted; the page stays while they cannot.
    void enterToContent();

private:
    MHIDManager& m_devices;
};
