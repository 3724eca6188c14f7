#include "pages/maintenance/MCommonFirmwareUpgradeWC.h"

#include "device/MHIDManager.h"
#include "platform/Services.h"

using lv::platform::Services;

std::shared_ptr<MCommonFirmwareUpgradeWC> MCommonFirmwareUpgradeWC::make()
{
    return std::shared_ptr<MCommonFirmwareUpgradeWC>(new MCommonFirmwareUpgradeWC());
}

MCommonFirmwareUpgradeWC::MCommonFirmwareUpgradeWC() = default;

MCommonFirmwareUpgradeWC::~MCommonFirmwareUpgradeWC()
{
    if (m_curDeviceObserver >= 0)
        MHIDManager::shareInstance().removeCurDeviceObserver(m_curDeviceObserver);
}

void MCommonFirmwareUpgradeWC::windowDidLoad()
{
    upgradeStatus.store(UpgradeStatus::Idle);
    curDevice = MHIDManager::shareInstance().curDevice();
    curSelect = -1;
    loadListFirmware();
    installDeviceHooks();
}

void MCommonFirmwareUpgradeWC::onMainQueue(std::function<void(MCommonFirmwareUpgradeWC&)> task)
{
    Services::scheduler().mainQueue().async([weak = weak_from_this(), task = std::move(task)] {
        if (const auto self = weak.lock())
            task(*self);
    });
}

void MCommonFirmwareUpgradeWC::updateShowStatusLab(const QString& text, bool isError)
{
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
