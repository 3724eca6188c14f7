/*
 * Picks the connected tablet's page when the view loads. If checkProcessTrusted passes, it shows
 * the main page. Otherwise it shows a permission page that switches to the main page once it
 * reports a grant. All page changes go through the PageHost.
 */
#include "shell/MConnectVC.h"

#include "device/MHIDManager.h"
#include "shell/MMainViewController.h"
#include "shell/MPermissionsVC.h"

#include <QPointer>

MConnectVC::MConnectVC(MHIDManager& devices, MPrefManager& store, lv::ThemeSource& themes, QWidget* parent)
    : LVViewController(parent), m_devices(devices), m_store(store), m_themes(themes)
{
}

void MConnectVC::viewDidLoad()
{
    LVViewController::viewDidLoad();
    if (m_devices.checkProcessTrusted())
        enterToMainVC();
    else
        enterToPermissionVC();
}

void MConnectVC::enterToPermissionVC()
{
    m_pages.change(new MPermissionsVC(m_devices), [this](MPermissionsVC& page) {
        // A denied result leaves the permission page in place. The QPointer guard ignores a result
        // that arrives after this page is gone.
        page.permissionsCheckResult = [self = QPointer(this)](bool granted) {
            if (self && granted)
                self->enterToMainVC();
        };
    });
}

void MConnectVC::enterToMainVC() { m_pages.change(new MMainViewController(m_devices, m_store, m_themes)); }

void MConnectVC::refreshCurDevice()
{
    // Null while the permission page is showing, so the change is dropped.
    if (auto* main = m_pages.current<MMainViewController>())
        main->refreshCurDevice();
}
