#pragma once

#include "common/core/SharedObjectPool.h"
#include "common/core/Value.h"
#include "device/LVHIDHandler.h"
#include "device/LVHIDHandlerDelegate.h"
#include "device/MHIDDevice.h"
#include "device/MHIDDeviceRef.h"
#include "device/MHIDDeviceRefDelegate.h"
#include "device/MHIDInterfaceReq.h"
#include "device/MHIDTabletDataModel.h"
#include "platform/Clock.h"
#include "platform/LifeToken.h"
#include "platform/Scheduler.h"
#include "platform/ShortLock.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace lv {
class DeviceTransport;
}

// The process-wide registry of connected tablets: matches the device list's tablets, keeps their
// interfaces, chooses the current device, identifies it, routes every input report and carries the
// hooks the shell, the calibration window and the firmware updater follow devices and reports by.
// Matching and removal run on "com.device.status", reports and answers on the main queue, connect
// retries on "com.try"; the registry is read and written under one lock, never held while a hook,
// notification or send is made.
class MHIDManager : public LVHIDHandlerDelegate, public MHIDDeviceRefDelegate {
public:
    using DevicePtr = std::shared_ptr<MHIDDevice>;
    using DeviceRefPtr = std::shared_ptr<MHIDDeviceRef>;
    using ReqPtr = std::shared_ptr<MHIDInterfaceReq>;
    // The device record and the whole report, id byte first.
    using DeviceReportBlock = std::function<void(const DevicePtr&, const QByteArray&)>;

    // The one manager of the process, made on first use and never freed. Only main() reaches it;
    // everything else is handed it through its constructor.
    static MHIDManager& shareInstance();

    // Reads the device list and installs its matching list; nothing is matched before startWorking().
    MHIDManager();
    ~MHIDManager() override;
    MHIDManager(const MHIDManager&) = delete;
    MHIDManager& operator=(const MHIDManager&) = delete;

    // The HID manager wrapper every output report goes through (the delegate methods below take the
    // name hidHandler).
    LVHIDHandler& handler() const { return *m_hidHandler; }

    // Opens the HID manager for exclusive use and starts it; false (and nothing else) when it cannot
    // be opened.
    bool startWorking();

    // Connected devices in arrival order.
    std::vector<DevicePtr> connect_devices() const;
    DevicePtr connectedDeviceWithVPID(const QString& vpID) const;
    // A device's interfaces, read under the registry lock (matching and removal change them on
    // another thread).
    std::vector<DeviceRefPtr> deviceRefsOf(const DevicePtr& device) const;
    // The first connected device becomes current, silently, when none is.
    DevicePtr curDevice();
    void setCurDevice(DevicePtr device);
    // Told on the main queue after the current device changed (by any road); returns a token for
    // removeCurDeviceObserver().
    int addCurDeviceObserver(std::function<void()> observer);
    void removeCurDeviceObserver(int token);
    // Told on the main queue with the new level whenever the battery level of `device` changes, until
    // removePowerObserver() or until the device leaves the registry; returns a token.
    int addPowerObserver(const DevicePtr& device, std::function<void(std::int32_t power)> observer);
    void removePowerObserver(int token);

    void setCurDevicesChangedBlock(std::function<void()> block);
    bool needDevicesChanged() const;
    void setNeedDevicesChanged(bool need);
    // Every USB report of a device whose running system is 0 goes here, and nowhere else.
    void setUpgradeDeviceReceiveDataBlock(DeviceReportBlock block);
    // Every USB report with id 2 or 9, before it is parsed.
    void setCalibrationReceiveDataBlock(DeviceReportBlock block);

    // The templates in file order, and by vpID.
    const std::vector<DevicePtr>& supportDevices() const { return mSupportDevices; }
    DevicePtr supportDeviceWithVPID(const QString& vpID) const;

    void switchSelectDevice(const DevicePtr& device);
    void devicesChangedWithDevice(const DevicePtr& device);
    void sendCurDevicesChanged();

    // LVHIDHandlerDelegate: matching and removal.
    void hidHandler(LVHIDHandler* handler, LVHIDDeviceHandle device, std::int32_t result, const QString& vpID,
                    std::int32_t pup, const lv::Array& usagePairs) override;
    void hidHandler(LVHIDHandler* handler, LVHIDDeviceHandle device, std::int32_t result, const QString& vpID) override;
    // MHIDDeviceRefDelegate: the report routing. The device's transport says where the report goes
    // (the updater's hook, the connect acknowledgement, the calibration hook and the parser, the answer
    // handling, or nowhere); a transport number the device list does not define drops every report.
    void deviceRef(const DeviceRefPtr& deviceRef, const DevicePtr& aDevice, const QByteArray& data,
                   std::uint32_t reportID, std::uint32_t type) override;

    // `data`: the report without its id byte.
    void commonParserTabletData(QByteArrayView data, const DeviceRefPtr& deviceRef, const DevicePtr& aDevice);

    // The connect sequence: identification or, for an onlyConnect device, the connect request with
    // retries.
    void sendReqWhenMatchingWithDevice(const DevicePtr& device, const DeviceRefPtr& deviceRef);
    // Starts the retry loop, replacing the one running.
    void tryConnect();
    void setLastReq(ReqPtr req);
    ReqPtr lastReq() const;
    std::int32_t tryCount() const;

    // Whether synthetic events can be posted; never asks the user.
    bool checkProcessTrusted() const;
    // Open the help page on granting the rights; false when it did not open.
    bool goToPrivacyAccessibility();
    bool goToPrivacyListenEvent();

    // True when the reset request was NOT sent: no current device, no interface, or a failed send.
    bool sendRestSystemInfoReq();
    // A GET_DESCRIPTOR request for string 0xFF on the interface's USB device; -1 without one.
    std::int32_t sendCTLReqData(std::uint8_t* buffer, std::uint16_t reportLength, MHIDDeviceRef* hidDeviceRef);

private:
    void setupHidHandler();
    void loadSupportDevices();
    lv::Array sortSupportDevicesAndReturnMatchDevices();

    // Under the lock.
    DevicePtr curDeviceLocked();
    bool isConnectedLocked(const DevicePtr& device, const DeviceRefPtr& deviceRef) const;
    void setCurDeviceLocked(DevicePtr device);
    // Chooses again after a change; the interface to identify (if any) is returned.
    DeviceRefPtr devicesChangedLocked(DevicePtr& chosen, bool& announce);
    // The interface a device is identified through: its first that takes requests.
    static DeviceRefPtr connectableRef(const MHIDDevice& device);
    // Marks the device as identified; false when it already was.
    bool claimIdentificationLocked(const DevicePtr& device);
    // Marks the device as told of in the log for a status answer without the hardware version; false
    // when it already was.
    bool claimUnknownHardwareNoticeLocked(const DevicePtr& device);

    // Sends on the interface while it is connected; a gone device or interface gives NoDevice.
    std::int32_t sendReq(const ReqPtr& req, const DevicePtr& device, const DeviceRefPtr& deviceRef);
    // The identification request of a transport that waits before it; sent once more after
    // `repeatAfter` when one is given.
    void sendDelayedIdentification(const ReqPtr& req, const DevicePtr& device, const DeviceRefPtr& deviceRef,
                                   std::optional<lv::platform::Duration> repeatAfter);
    void retryStep(const lv::platform::TimerHandle& loop);
    void notifyCurDeviceObservers();
    void notifyPowerObservers(const DevicePtr& device, std::int32_t power);
    // A device answer, read by the transport it came over.
    void handleAnswer(const lv::DeviceTransport& transport, const QByteArray& data, const DeviceRefPtr& deviceRef,
                      const DevicePtr& aDevice);

    const std::unique_ptr<LVHIDHandler> m_hidHandler;
    mutable lv::platform::RecursiveShortLock m_lock;
    std::vector<DevicePtr> m_connectDevices;
    DevicePtr m_curDevice;
    std::function<void()> m_curDevicesChangedBlock;
    bool m_needDevicesChanged = false;
    DeviceReportBlock m_upgradeDeviceReceiveDataBlock;
    DeviceReportBlock m_calibrationReceiveDataBlock;
    std::vector<DevicePtr> mSupportDevices;
    std::map<QString, DevicePtr> mSupport_VPID_Device_Dict;
    std::map<QString, DevicePtr> connect_vpid_device_dict;
    ReqPtr m_lastReq;
    std::int32_t m_tryCount = 0;
    lv::platform::TaskQueue& tryQueue;
    lv::platform::TimerHandle m_retryLoop;
    // What has been done once per connection of a device: its identification started, its unknown
    // hardware version logged.
    struct ConnectionNotes {
        bool identificationStarted = false;
        bool unknownHardwareLogged = false;
    };
    std::map<const MHIDDevice*, ConnectionNotes> m_connectionNotes;
    std::map<int, std::function<void()>> m_curDeviceObservers;
    struct PowerObserver {
        std::weak_ptr<MHIDDevice> device;
        std::function<void(std::int32_t)> observer;
    };
    std::map<int, PowerObserver> m_powerObservers;
    // Parsed reports are posted as shared models; observers let go of one within a turn or two, so the
    // few in flight at a time are reused. Main queue.
    lv::SharedObjectPool<MHIDTabletDataModel, 8> m_reportModels;
    int m_nextObserverToken = 1;
    lv::platform::LifeToken m_life;
};
