/*
 * Creates the updater controller, sets up its window state and feeds its status line. Hooks and
 * queued tasks use weak_from_this, which needs a shared_ptr owner, so make is the only way to
 * build one. Changes to the status line and the controls may come from any thread. They are
 * applied on the main queue under m_statusMutex and announced through statusChangedBlock, and
 * statusLine copies them under the same mutex.
 */
#include "pages/maintenance/MCommonFirmwareUpgradeWC.h"

#include "device/MHIDManager.h"
#include "platform/LifeToken.h"
#include "platform/Services.h"

using lv::platform::Services;

std::shared_ptr<MCommonFirmwareUpgradeWC> MCommonFirmwareUpgradeWC::make(MHIDManager& devices)
{
    // Plain new is used because the constructor is private, which make_shared cannot reach.
    return std::shared_ptr<MCommonFirmwareUpgradeWC>(new MCommonFirmwareUpgradeWC(devices));
}

MCommonFirmwareUpgradeWC::MCommonFirmwareUpgradeWC(MHIDManager& devices) : m_devices(devices) {}

MCommonFirmwareUpgradeWC::~MCommonFirmwareUpgradeWC()
{
    // Writes out any pending count of short answers and removes the device observer, if one was
    // installed, before the controller ends.
    logIgnoredAnswers();
    if (m_curDeviceObserver >= 0)
        m_devices.removeCurDeviceObserver(m_curDeviceObserver);
}

void MCommonFirmwareUpgradeWC::windowDidLoad()
{
    upgradeStatus.store(UpgradeStatus::Idle);
    curDevice = m_devices.curDevice();
    curSelect = -1;
    loadListFirmware();
    installDeviceHooks();
}

void MCommonFirmwareUpgradeWC::onMainQueue(std::function<void(MCommonFirmwareUpgradeWC&)> task)
{
    Services::scheduler().mainQueue().async(lv::platform::whileAlive(weak_from_this(), std::move(task)));
}

void MCommonFirmwareUpgradeWC::updateShowStatusLab(const QString& text, bool isError)
{
    // An error enables the controls, and enableUI then returns the state to idle, while a progress
    // text locks them. The controls task is queued before the text task, so both reach the window
    // in this order.
    enableUI(isError);
    onMainQueue([text, isError](MCommonFirmwareUpgradeWC& self) {
        {
            const std::lock_guard lock(self.m_statusMutex);
            self.m_statusLine.key = text;
            self.m_statusLine.text = self.localizedString(text);
            self.m_statusLine.isError = isError;
        }
        if (self.statusChangedBlock)
            self.statusChangedBlock();
    });
}

void MCommonFirmwareUpgradeWC::enableUI(bool flag)
{
    onMainQueue([flag](MCommonFirmwareUpgradeWC& self) {
        {
            const std::lock_guard lock(self.m_statusMutex);
            self.m_statusLine.controlsEnabled = flag;
        }
        if (flag)
            self.upgradeStatus.store(UpgradeStatus::Idle);
        if (self.statusChangedBlock)
            self.statusChangedBlock();
    });
}

MCommonFirmwareUpgradeWC::StatusLine MCommonFirmwareUpgradeWC::statusLine() const
{
    const std::lock_guard lock(m_statusMutex);
    return m_statusLine;
}
