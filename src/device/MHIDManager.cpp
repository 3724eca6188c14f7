/*
 * Tracks the connected tablets of the process. Setup loads the supported-device list from the main
 * bundle, indexes it by vpID and registers one vendor/product match per entry with the HID
 * handler. Each matched interface reaches the add callback, which copies the list's device and
 * interface, records them as connected, registers the input callback and, once per connection,
 * sends identification requests. The remove callback drops the interface and, with the last one,
 * the device. m_lock guards connected state, the current device and observers; observers and
 * blocks run outside it, and change notices are queued on the main queue.
 */
#include "device/MHIDManager.h"

#include "common/core/Bundle.h"
#include "common/core/ObjectMapper.h"
#include "device/DeviceLog.h"
#include "device/DeviceMessageLog.h"
#include "device/DeviceTransport.h"
#include "device/LVMatchDevice.h"
#include "device/MHIDEventBridge.h"
#include "device/MHIDInterfaceHandler.h"
#include "platform/Hid.h"
#include "platform/Permissions.h"
#include "platform/Services.h"

#include <algorithm>
#include <utility>

using lv::platform::Services;
using lv::platform::whileAlive;

MHIDManager& MHIDManager::shareInstance()
{
    // Allocated on first call and never deleted.
    static MHIDManager* instance = new MHIDManager;
    return *instance;
}

MHIDManager::MHIDManager()
    : m_hidHandler(std::make_unique<LVHIDHandler>(this))
    , tryQueue(Services::scheduler().serialQueue(QStringLiteral("com.try")))
{
    // Runs after both members exist, since setup uses the handler.
    setupHidHandler();
}

// Cleared in the body, before the members, the handler among them, are destroyed.
MHIDManager::~MHIDManager() { m_hidHandler->mDelegate = nullptr; }

void MHIDManager::setupHidHandler()
{
    // The list must be loaded before it is sorted, and the match entries exist only after that.
    m_hidHandler->createHIDManagerRef();
    loadSupportDevices();
    // Lives on the stack only through setupMatchDevices, which receives its address.
    const lv::Array matchDevices = sortSupportDevicesAndReturnMatchDevices();
    m_hidHandler->setupMatchDevices(&matchDevices);
}

void MHIDManager::loadSupportDevices()
{
    const std::optional<lv::Value> list = lv::Bundle::main().plist(QStringLiteral("MHIDSupportDevices"));
    // A missing or malformed list leaves mSupportDevices as it was, so no match entries come from
    // it.
    if (!list || !list->isArray()) {
        qCWarning(lvDevice, "the device list MHIDSupportDevices is missing or not a list; no tablet will match");
        return;
    }
    mSupportDevices = lv::objectArrayWithValue<MHIDDevice>(*list);
}

lv::Array MHIDManager::sortSupportDevicesAndReturnMatchDevices()
{
    // Every entry gets a match dictionary, but an entry with an empty vpID gets no lookup entry,
    // so its interfaces are later ignored. With duplicate vpIDs the later entry wins.
    mSupport_VPID_Device_Dict.clear();
    lv::Array matchDevices;
    for (const DevicePtr& device : mSupportDevices) {
        matchDevices.push_back(lv::Value(matchDeviceDictWithVendorID(device->vendorID, device->productID)));
        if (!device->vpID.isEmpty())
            mSupport_VPID_Device_Dict[device->vpID] = device;
    }
    return matchDevices;
}

bool MHIDManager::startWorking()
{
    const std::int32_t status = m_hidHandler->hidManagerOpen();
    // Start is attempted only after a successful open; a failure logs the status in hex and
    // returns false.
    if (status != lv::platform::HidStatus::Success) {
        qCWarning(lvDevice, "the HID manager could not be opened (0x%08x)", std::uint32_t(status));
        return false;
    }
    m_hidHandler->hidManagerStarWorking();
    return true;
}

MHIDManager::DevicePtr MHIDManager::supportDeviceWithVPID(const QString& vpID) const
{
    // Takes no lock of its own; hidHandler calls it while holding m_lock.
    const auto found = mSupport_VPID_Device_Dict.find(vpID);
    return found == mSupport_VPID_Device_Dict.end() ? nullptr : found->second;
}

std::vector<MHIDManager::DevicePtr> MHIDManager::connect_devices() const
{
    std::lock_guard lock(m_lock);
    // Returns a copy, so the caller can iterate while devices come and go.
    return m_connectDevices;
}

MHIDManager::DevicePtr MHIDManager::connectedDeviceWithVPID(const QString& vpID) const
{
    std::lock_guard lock(m_lock);
    const auto found = connect_vpid_device_dict.find(vpID);
    return found == connect_vpid_device_dict.end() ? nullptr : found->second;
}

std::vector<MHIDManager::DeviceRefPtr> MHIDManager::deviceRefsOf(const DevicePtr& device) const
{
    if (!device)
        return {};
    std::lock_guard lock(m_lock);
    // A copy taken under the lock, since hidHandler edits the interface list on connect and
    // removal.
    return device->deviceRefs;
}

MHIDManager::DevicePtr MHIDManager::curDeviceLocked()
{
    // With no current device, the first connected one becomes current. It is assigned directly, so
    // no observer notice is queued for it.
    if (!m_curDevice && !m_connectDevices.empty())
        m_curDevice = m_connectDevices.front();
    return m_curDevice;
}

MHIDManager::DevicePtr MHIDManager::curDevice()
{
    std::lock_guard lock(m_lock);
    return curDeviceLocked();
}

void MHIDManager::setCurDeviceLocked(DevicePtr device)
{
    // Setting the same pointer again queues nothing.
    if (m_curDevice == device)
        return;
    m_curDevice = std::move(device);
    // Observers run later on the main queue, outside m_lock, through a weak reference from m_life
    // rather than a bare pointer.
    Services::scheduler().mainQueue().async(
        whileAlive(m_life.weak(this), [](MHIDManager& self) { self.notifyCurDeviceObservers(); }));
}

void MHIDManager::setCurDevice(DevicePtr device)
{
    std::lock_guard lock(m_lock);
    setCurDeviceLocked(std::move(device));
}

int MHIDManager::addCurDeviceObserver(std::function<void()> observer)
{
    std::lock_guard lock(m_lock);
    // One counter serves both observer maps, so a token is unique across them.
    const int token = m_nextObserverToken++;
    m_curDeviceObservers[token] = std::move(observer);
    return token;
}

void MHIDManager::removeCurDeviceObserver(int token)
{
    std::lock_guard lock(m_lock);
    m_curDeviceObservers.erase(token);
}

int MHIDManager::addPowerObserver(const DevicePtr& device, std::function<void(std::int32_t power)> observer)
{
    std::lock_guard lock(m_lock);
    const int token = m_nextObserverToken++;
    // The device is held weakly: notifyPowerObservers locks it to compare.
    m_powerObservers[token] = {device, std::move(observer)};
    return token;
}

void MHIDManager::removePowerObserver(int token)
{
    std::lock_guard lock(m_lock);
    m_powerObservers.erase(token);
}

void MHIDManager::notifyPowerObservers(const DevicePtr& device, std::int32_t power)
{
    // Copied under the lock and called outside it, so an observer may add or remove observers
    // while it runs.
    std::vector<std::function<void(std::int32_t)>> observers;
    {
        std::lock_guard lock(m_lock);
        for (const auto& [token, entry] : m_powerObservers) {
            if (entry.device.lock() == device)
                observers.push_back(entry.observer);
        }
    }
    for (const auto& observer : observers)
        observer(power);
}

void MHIDManager::notifyCurDeviceObservers()
{
    std::vector<std::function<void()>> observers;
    {
        std::lock_guard lock(m_lock);
        for (const auto& [token, observer] : m_curDeviceObservers)
            observers.push_back(observer);
    }
    for (const auto& observer : observers)
        observer();
}

void MHIDManager::setCurDevicesChangedBlock(std::function<void()> block)
{
    std::lock_guard lock(m_lock);
    m_curDevicesChangedBlock = std::move(block);
}

bool MHIDManager::needDevicesChanged() const
{
    std::lock_guard lock(m_lock);
    return m_needDevicesChanged;
}

void MHIDManager::setNeedDevicesChanged(bool need)
{
    std::lock_guard lock(m_lock);
    m_needDevicesChanged = need;
}

void MHIDManager::setUpgradeDeviceReceiveDataBlock(DeviceReportBlock block)
{
    std::lock_guard lock(m_lock);
    m_upgradeDeviceReceiveDataBlock = std::move(block);
}

void MHIDManager::setCalibrationReceiveDataBlock(DeviceReportBlock block)
{
    std::lock_guard lock(m_lock);
    m_calibrationReceiveDataBlock = std::move(block);
}

// A null interface asks only whether the device is connected; otherwise the interface must also be
// one of the device's current ones.
bool MHIDManager::isConnectedLocked(const DevicePtr& device, const DeviceRefPtr& deviceRef) const
{
    if (!device || std::find(m_connectDevices.begin(), m_connectDevices.end(), device) == m_connectDevices.end())
        return false;
    return !deviceRef
        || std::find(device->deviceRefs.begin(), device->deviceRefs.end(), deviceRef) != device->deviceRefs.end();
}

MHIDManager::DeviceRefPtr MHIDManager::connectableRef(const MHIDDevice& device)
{
    for (const DeviceRefPtr& ref : device.deviceRefs) {
        // The first interface that takes requests; none gives null.
        if (!ref->needNoConnect)
            return ref;
    }
    return nullptr;
}

bool MHIDManager::claimIdentificationLocked(const DevicePtr& device)
{
    // operator[] creates the note on first use. The exchange returns the old flag, so only the
    // first claim per connection is true.
    return !std::exchange(m_connectionNotes[device.get()].identificationStarted, true);
}

bool MHIDManager::claimUnknownHardwareNoticeLocked(const DevicePtr& device)
{
    // Notes are dropped with the device's connection; a note taken after it would outlive it.
    if (!isConnectedLocked(device, nullptr))
        return true;
    return !std::exchange(m_connectionNotes[device.get()].unknownHardwareLogged, true);
}

void MHIDManager::switchSelectDevice(const DevicePtr& device)
{
    {
        std::lock_guard lock(m_lock);
        // Same vpID as the current device: the pointer is swapped without announcing a change.
        if (m_curDevice && device && m_curDevice->vpID == device->vpID) {
            setCurDeviceLocked(device);
            return;
        }
        // A device that is not connected clears the current device.
        setCurDeviceLocked(isConnectedLocked(device, nullptr) ? device : nullptr);
    }
    sendCurDevicesChanged();
}

MHIDManager::DeviceRefPtr MHIDManager::devicesChangedLocked(DevicePtr& chosen, bool& announce)
{
    // Returns the interface to identify, and sets `chosen` only when a new current device is
    // picked.
    announce = false;
    if (!m_needDevicesChanged)
        return nullptr;
    if (m_connectDevices.empty()) {
        setCurDeviceLocked(nullptr);
        announce = true;
        return nullptr;
    }
    // A current device that is still connected stays, with nothing announced.
    if (m_curDevice && isConnectedLocked(m_curDevice, nullptr))
        return nullptr;
    chosen = m_connectDevices.front();
    setCurDeviceLocked(chosen);
    announce = true;
    DeviceRefPtr ref = connectableRef(*chosen);
    // Null when the chosen device has no connectable interface or was already identified during
    // this connection.
    if (ref && claimIdentificationLocked(chosen))
        return ref;
    return nullptr;
}

void MHIDManager::devicesChangedWithDevice(const DevicePtr& device)
{
    Q_UNUSED(device);
    DevicePtr chosen;
    bool announce = false;
    DeviceRefPtr ref;
    {
        std::lock_guard lock(m_lock);
        ref = devicesChangedLocked(chosen, announce);
    }
    // Sent after the lock is released, so the send does not run under m_lock.
    if (ref)
        sendReqWhenMatchingWithDevice(chosen, ref);
    if (announce)
        sendCurDevicesChanged();
}

void MHIDManager::sendCurDevicesChanged()
{
    {
        std::lock_guard lock(m_lock);
        // Checked early only to skip queueing; the block is read again on the main queue, since it
        // can be replaced meanwhile.
        if (!m_curDevicesChangedBlock)
            return;
    }
    Services::scheduler().mainQueue().async(whileAlive(m_life.weak(this), [](MHIDManager& self) {
        std::function<void()> block;
        {
            std::lock_guard lock(self.m_lock);
            block = self.m_curDevicesChangedBlock;
        }
        if (block)
            block();
    }));
}

namespace {

// The usage page must match. When the interface asks for a usage check, a pair dictionary with
// equal usage and usage page must also exist. Entries that are not dictionaries or that lack a key
// are skipped.
bool interfaceMatches(const MHIDDeviceRef& ref, std::int32_t pup, const lv::Array& usagePairs)
{
    if (ref.mPUP != pup)
        return false;
    if (!ref.needCheckDeviceUsage)
        return true;
    for (const lv::Value& pair : usagePairs) {
        if (!pair.isDictionary())
            continue;
        const lv::Dictionary& dict = pair.toDictionary();
        const auto usage = dict.find(QStringLiteral("DeviceUsage"));
        const auto page = dict.find(QStringLiteral("DeviceUsagePage"));
        if (usage == dict.end() || page == dict.end())
            continue;
        if (usage->second.toInteger() == ref.deviceUsage && page->second.toInteger() == ref.deviceUsagePage)
            return true;
    }
    return false;
}

} // namespace

void MHIDManager::hidHandler(LVHIDHandler* handler, LVHIDDeviceHandle device, std::int32_t result, const QString& vpID,
                             std::int32_t pup, const lv::Array& usagePairs)
{
    Q_UNUSED(handler);
    DevicePtr aDevice;
    DeviceRefPtr deviceRef;
    bool isNew = false;
    bool hadCurrent = false;
    {
        std::lock_guard lock(m_lock);
        // Read before the result check; curDeviceLocked may make the first connected device
        // current as a side effect.
        hadCurrent = curDeviceLocked() != nullptr;
        // A nonzero result is dropped without a log line.
        if (result != 0)
            return;
        const DevicePtr templ = supportDeviceWithVPID(vpID);
        if (!templ) {
            qCWarning(lvDevice, "no device-list entry for %s", qPrintable(vpID));
            return;
        }
        const auto found =
            std::find_if(templ->deviceRefs.begin(), templ->deviceRefs.end(),
                         [&](const DeviceRefPtr& ref) { return interfaceMatches(*ref, pup, usagePairs); });
        if (found == templ->deviceRefs.end()) {
            qCInfo(lvDevice, "%s interface with usage page 0x%04x matches no interface of the list; ignored",
                   qPrintable(vpID), std::uint32_t(pup));
            return;
        }
        const auto connected = connect_vpid_device_dict.find(vpID);
        if (connected != connect_vpid_device_dict.end()) {
            aDevice = connected->second;
        } else {
            // Connected devices are deep copies, so connecting does not change the list entry; the
            // copy's interfaces are cleared and refilled one per matched interface.
            aDevice = lv::deepCopy(*templ);
            if (!aDevice) {
                qCWarning(lvDevice, "could not copy the device-list entry %s", qPrintable(vpID));
                return;
            }
            aDevice->deviceRefs.clear();
            m_connectDevices.push_back(aDevice);
            isNew = true;
        }
        // Each connected interface is its own copy of the matched list interface.
        deviceRef = lv::deepCopy(**found);
        if (!deviceRef) {
            qCWarning(lvDevice, "could not copy the interface entry of %s", qPrintable(vpID));
            return;
        }
        deviceRef->setupHIDDeviceRef(device);
        // The delegate is held as a weak reference from m_life.
        deviceRef->mDelegate = m_life.weak<MHIDDeviceRefDelegate>(this);
        aDevice->deviceRefs.push_back(deviceRef);
        connect_vpid_device_dict[vpID] = aDevice;
    }
    // Before anything can send to the interface: a device may answer as soon as the request is
    // written, and a report that finds no callback is lost.
    deviceRef->registerInputReportCallbackWithHandler(m_hidHandler.get(), aDevice);
    // devicesChangedWithDevice may already claim and send identification for this device. The
    // claim below then returns false, so the requests are not sent twice.
    if (isNew)
        devicesChangedWithDevice(aDevice);

    if (!deviceRef->needNoConnect) {
        bool identify = false;
        {
            std::lock_guard lock(m_lock);
            // A device whose earlier interface takes no requests is identified through this one.
            const bool firstConnectable = connectableRef(*aDevice) == deviceRef;
            // Identify when no device was current before this call, or when this is the first
            // connectable interface of the current device. The interface must still be connected,
            // because the lock was released above. The claim keeps identification to once per
            // connection.
            if ((!hadCurrent || (firstConnectable && m_curDevice == aDevice)) && isConnectedLocked(aDevice, deviceRef))
                identify = claimIdentificationLocked(aDevice);
        }
        if (identify)
            sendReqWhenMatchingWithDevice(aDevice, deviceRef);
        qCInfo(lvDeviceMessages).noquote() << "插入设备：" + aDevice->displayName + aDevice->mTransport_Tip;
    } else if (aDevice->transport().startsInBootLoader()) {
        {
            // A device that starts in its boot loader gets deviceSystem 0 and the boot-loader
            // notification, posted on the main queue.
            std::lock_guard lock(m_lock);
            aDevice->deviceSystem = 0;
        }
        Services::scheduler().mainQueue().async([] { MHIDEventBridge::postRecvTabletBootlaoderNoti(); });
    }
}

// Removes the interface with this handle. Only when the device's last interface goes is the device
// dropped, along with its vpID entry, connection notes and power observers, and then a new current
// device is chosen.
void MHIDManager::hidHandler(LVHIDHandler* handler, LVHIDDeviceHandle device, std::int32_t result, const QString& vpID)
{
    Q_UNUSED(handler);
    DevicePtr aDevice;
    {
        std::lock_guard lock(m_lock);
        if (result != 0)
            return;
        const auto connected = connect_vpid_device_dict.find(vpID);
        if (connected == connect_vpid_device_dict.end())
            return;
        aDevice = connected->second;
        auto& refs = aDevice->deviceRefs;
        const auto found = std::find_if(refs.begin(), refs.end(),
                                        [&](const DeviceRefPtr& ref) { return ref->getHIDDeviceRef() == device; });
        if (found == refs.end())
            return;
        (*found)->cleanupWhenRemoval();
        refs.erase(found);
        // Other interfaces remain, so the device stays connected and nothing is announced.
        if (!refs.empty())
            return;
        m_connectDevices.erase(std::find(m_connectDevices.begin(), m_connectDevices.end(), aDevice));
        connect_vpid_device_dict.erase(connected);
        // Notes are keyed by the device pointer, so they go with the device.
        m_connectionNotes.erase(aDevice.get());
        std::erase_if(m_powerObservers,
                      [&aDevice](const auto& entry) { return entry.second.device.lock() == aDevice; });
    }
    // Outside the lock; picks a new current device when the current one is no longer connected.
    devicesChangedWithDevice(aDevice);
    qCInfo(lvDeviceMessages).noquote() << "拔出设备：" + aDevice->displayName + aDevice->mTransport_Tip;
}

bool MHIDManager::checkProcessTrusted() const { return Services::permissions().canPostEvents(); }

bool MHIDManager::goToPrivacyAccessibility()
{
    return Services::permissions().openAccessHelp(lv::platform::AccessTopic::EventPosting);
}

bool MHIDManager::goToPrivacyListenEvent()
{
    return Services::permissions().openAccessHelp(lv::platform::AccessTopic::DeviceAccess);
}

// Sends the reset request to the current device's first interface. It returns true when there is
// no device, no request, or a send status other than HidStatus::Success, and false only after a
// successful send.
bool MHIDManager::sendRestSystemInfoReq()
{
    DevicePtr device;
    DeviceRefPtr ref;
    {
        std::lock_guard lock(m_lock);
        device = curDeviceLocked();
        if (!device || device->deviceRefs.empty()) {
            qCWarning(lvDevice, "no current device to reset");
            return true;
        }
        ref = device->deviceRefs.front();
    }
    const ReqPtr req = MHIDInterfaceHandler::getResetSystemReqDataWithDevice(device.get(), ref.get());
    if (!req)
        return true;
    return sendReq(req, device, ref) != lv::platform::HidStatus::Success;
}

std::int32_t MHIDManager::sendCTLReqData(std::uint8_t* buffer, std::uint16_t reportLength, MHIDDeviceRef* hidDeviceRef)
{
    // Without an interface or its USB interface the result is -1.
    const LVUSBDeviceInterface* usb = hidDeviceRef ? hidDeviceRef->deviceInterface() : nullptr;
    if (!usb)
        return -1;
    // Request type 0x80 marks a device-to-host control request; `buffer` is passed with
    // reportLength as its size.
    const lv::platform::UsbControlRequest request{.requestType = 0x80, .request = 6, .value = 0x03FF, .index = 0x0409};
    return usb->deviceRequest(request, buffer, reportLength);
}
