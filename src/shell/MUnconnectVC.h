#pragma once

#include "common/widgets/LVViewController.h"

// Shown while no tablet is connected: asks the user to connect one.
class MUnconnectVC : public LVViewController {
    Q_OBJECT
public:
    using LVViewController::LVViewController;

    void viewDidLoad() override;
};
