#pragma once

#include "common/widgets/LVViewController.h"

// The base of every tab page of the content view. The content view pins a page to its page area and
// makes a new one each time a tab opens.
class MContentTabVC : public LVViewController {
    Q_OBJECT
public:
    using LVViewController::LVViewController;

    // Reloads the page for the current device; a page with nothing of the device shows stays as it is.
    virtual void refreshCurDevice();
    // The displays changed. Only the work-area page draws them, and only it is told.
    virtual void refreshWhenScreensChanged();
};
