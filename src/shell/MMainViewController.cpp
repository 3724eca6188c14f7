/*
 * Hosts a single content page in the page host and routes current-device changes to it, creating
 * the page the first time it is needed.
 */
#include "shell/MMainViewController.h"

#include "shell/MContentVC.h"

MMainViewController::MMainViewController(MHIDManager& devices, MPrefManager& store, lv::ThemeSource& themes,
                                         QWidget* parent)
    : LVViewController(parent), m_devices(devices), m_store(store), m_themes(themes)
{
}

void MMainViewController::viewDidLoad()
{
    LVViewController::viewDidLoad();
    refreshCurDevice();
}

void MMainViewController::refreshCurDevice()
{
    // If the content view is already the shown page, only its device state is refreshed and it is
    // not rebuilt.
    if (auto* content = m_pages.current<MContentVC>()) {
        content->refreshCurDevice();
        return;
    }
    enterToContentVC();
}

// The view is made without a parent and handed to the page host.
void MMainViewController::enterToContentVC() { m_pages.change(new MContentVC(m_devices, m_store, m_themes)); }
