#include "shell/MConnectVC.h"

#include "device/MHIDManager.h"
#include "shell/MMainViewController.h"
#include "shell/MPermissionsVC.h"

#include <QPointer>

MConnectVC::MConnectVC(MHIDManager& devices, QWidget* parent) : LVViewController(parent), m_devices(devices) {}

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
        page.permissionsCheckResult = [self = QPointer(this)](bool granted) {
            if (self && granted)
                self->enterToMainVC();
        };
    });
}

void MConnectVC::enterToMainVC() { m_pages.change(new MMainViewController(m_devices)); }

void MConnectVC::refreshCurDevice()
{
    if (auto* main = m_pages.current<MMainViewController>())
        main->refreshCurDevice();
}
