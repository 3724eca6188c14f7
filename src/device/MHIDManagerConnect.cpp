#include "device/MHIDManager.h"

#include "device/BleDeviceAnswer.h"
#include "device/DeviceMessageLog.h"
#include "device/MHIDEventBridge.h"
#include "device/MHIDInterfaceDefine.h"
#include "device/MHIDInterfaceHandler.h"
#include "device/MHIDTabletDataParser.h"
#include "device/UsbDeviceAnswer.h"
#include "platform/Hid.h"
#include "platform/Services.h"

#include <QtEndian>

using lv::platform::Services;

namespace {

constexpr std::uint8_t kUsbAnswerReportId = 0xFC;
constexpr std::uint8_t kBleAnswerReportId = 5;
constexpr std::uint8_t kBlePenReportId = 4;
constexpr lv::platform::Duration kBleFirstSendDelay = lv::platform::seconds(3.0);
constexpr lv::platform::Duration kBleSecondSendDelay = lv::platform::seconds(1.0);
constexpr lv::platform::Duration kFirstRetryDelay = lv::platform::seconds(3.0);
constexpr lv::platform::Duration kRetryInterval = lv::platform::seconds(1.0);
constexpr std::int32_t kMaxRetries = 4;

// The report's bytes after its id byte, read in place.
QByteArrayView withoutReportId(const QByteArray& report)
{
    return report.isEmpty() ? QByteArrayView() : QByteArrayView(report).sliced(1);
}

} // namespace

void MHIDManager::setLastReq(ReqPtr req)
{
    std::lock_guard lock(m_lock);
    m_lastReq = std::move(req);
    m_tryCount = 0;
}

MHIDManager::ReqPtr MHIDManager::lastReq() const
{
    std::lock_guard lock(m_lock);
    return m_lastReq;
}

std::int32_t MHIDManager::tryCount() const
{
    std::lock_guard lock(m_lock);
    return m_tryCount;
}

std::int32_t MHIDManager::sendReq(const ReqPtr& req, const DevicePtr& device, const DeviceRefPtr& deviceRef)
{
    if (!req) {
        qWarning("device manager: no request to send");
        return lv::platform::HidStatus::Error;
    }
    LVHIDDeviceHandle handle = nullptr;
    {
        std::lock_guard lock(m_lock);
        if (!isConnectedLocked(device, deviceRef)) {
            qWarning("device manager: %s is no longer connected; request not sent",
                     device ? qPrintable(device->vpID) : "a device");
            return lv::platform::HidStatus::NoDevice;
        }
        handle = deviceRef->getHIDDeviceRef();
    }
    const std::int32_t status = m_hidHandler->sendReqData(&req->req_data, req->rid, req->reportLength, handle);
    qCDebug(lvDeviceMessages).noquote()
        << QString::asprintf("%d 发送消息：", status) + *MHIDData::stringWithData(&req->req_data, false, {});
    if (status != lv::platform::HidStatus::Success)
        qWarning("device manager: sending to %s failed (0x%08x)", qPrintable(device->vpID), std::uint32_t(status));
    return status;
}

void MHIDManager::sendReqWhenMatchingWithDevice(const DevicePtr& device, const DeviceRefPtr& deviceRef)
{
    if (!device || !deviceRef)
        return;
    bool onlyConnect = false;
    std::int64_t transport = 0;
    bool hasProductType = false;
    {
        std::lock_guard lock(m_lock);
        deviceRef->hadConnect = false;
        onlyConnect = device->onlyConnect;
        transport = device->mTransport;
        hasProductType = device->getDeviceProductType_F() != -1;
    }
    if (onlyConnect) {
        const ReqPtr req = MHIDInterfaceHandler::getCommonConnectReqDataWithDevice(device.get(), deviceRef.get());
        setLastReq(req);
        sendReq(req, device, deviceRef);
        tryConnect();
        return;
    }
    ReqPtr req;
    if (!hasProductType) {
        {
            std::lock_guard lock(m_lock);
            device->cpu = 1;
            device->pen = 0;
        }
        req = MHIDInterfaceHandler::getStatusReqDataWithDevice(device.get(), deviceRef.get());
    } else {
        req = MHIDInterfaceHandler::getCpuPenReqDataWithDevice(device.get(), deviceRef.get());
    }
    if (transport == MHIDDevice::kTransportBLE) {
        Services::scheduler().mainQueue().asyncAfter(kBleFirstSendDelay, [this, req, device, deviceRef] {
            sendBleIdentification(req, device, deviceRef, false);
        });
        return;
    }
    setLastReq(req);
    sendReq(req, device, deviceRef);
}

// The second send follows a second later as its own task, so the main queue keeps running between.
void MHIDManager::sendBleIdentification(const ReqPtr& req, const DevicePtr& device, const DeviceRefPtr& deviceRef,
                                        bool second)
{
    {
        std::lock_guard lock(m_lock);
        if (!isConnectedLocked(device, deviceRef))
            return;
    }
    if (!second)
        setLastReq(req);
    sendReq(req, device, deviceRef);
    if (!second) {
        Services::scheduler().mainQueue().asyncAfter(kBleSecondSendDelay, [this, req, device, deviceRef] {
            sendBleIdentification(req, device, deviceRef, true);
        });
    }
}

void MHIDManager::tryConnect()
{
    lv::platform::TimerHandle loop = lv::platform::TimerHandle::make();
    {
        std::lock_guard lock(m_lock);
        m_retryLoop.cancel();
        m_retryLoop = loop;
    }
    tryQueue.asyncAfter(kFirstRetryDelay, loop.guard([this, loop] { retryStep(loop); }));
}

void MHIDManager::retryStep(const lv::platform::TimerHandle& loop)
{
    DevicePtr device;
    DeviceRefPtr ref;
    {
        std::lock_guard lock(m_lock);
        device = curDeviceLocked();
        if (!device || !isConnectedLocked(device, nullptr)) {
            qInfo("device manager: the device to connect is gone; retries stop");
            return;
        }
        // The interface identification chose: an interface that takes no requests would never
        // acknowledge one.
        ref = connectableRef(*device);
        if (!ref) {
            qInfo("device manager: %s has no interface that takes requests; retries stop", qPrintable(device->vpID));
            return;
        }
        if (ref->hadConnect)
            return;
        if (m_tryCount >= kMaxRetries) {
            qWarning("device manager: %s did not acknowledge the connect request", qPrintable(device->vpID));
            return;
        }
        ++m_tryCount;
    }
    const ReqPtr req = MHIDInterfaceHandler::getCommonConnectReqDataWithDevice(device.get(), ref.get());
    if (!req) {
        qWarning("device manager: no connect request for %s; retries stop", qPrintable(device->vpID));
        return;
    }
    sendReq(req, device, ref);
    tryQueue.asyncAfter(kRetryInterval, loop.guard([this, loop] { retryStep(loop); }));
}

void MHIDManager::deviceRef(const DeviceRefPtr& deviceRef, const DevicePtr& aDevice, const QByteArray& data,
                            std::uint32_t reportID, std::uint32_t type)
{
    if (!aDevice || !deviceRef)
        return;
    std::int64_t transport = 0;
    {
        std::lock_guard lock(m_lock);
        transport = aDevice->mTransport;
    }
    if (transport == MHIDDevice::kTransportUSB || transport == MHIDDevice::kTransportUSBBootLoader)
        commonUSBRecvData(data, reportID, type, deviceRef, aDevice);
    else if (transport == MHIDDevice::kTransportBLE)
        commonBLERecvData(data, reportID, type, deviceRef, aDevice);
}

void MHIDManager::commonUSBRecvData(const QByteArray& data, std::uint32_t reportID, std::uint32_t type,
                                    const DeviceRefPtr& deviceRef, const DevicePtr& aDevice)
{
    Q_UNUSED(type);
    DeviceReportBlock upgrade;
    DeviceReportBlock calibration;
    bool bootLoader = false;
    {
        std::lock_guard lock(m_lock);
        bootLoader = aDevice->deviceSystem == 0;
        if (bootLoader) {
            upgrade = m_upgradeDeviceReceiveDataBlock;
        } else {
            if (!deviceRef->hadConnect && data.size() >= 5 && std::uint8_t(data[0]) == 2 && aDevice->connectCMD
                && aDevice->connectRecCMD) {
                const auto ack = qFromLittleEndian<std::int32_t>(data.constData() + 1);
                if (ack == std::int32_t(*aDevice->connectRecCMD)) {
                    deviceRef->hadConnect = true;
                    return;
                }
            }
            calibration = m_calibrationReceiveDataBlock;
        }
    }
    if (bootLoader) {
        if (upgrade)
            upgrade(aDevice, data);
        return;
    }
    if (reportID == 2 || reportID == 9) {
        if (calibration)
            calibration(aDevice, data);
        commonParserTabletData(withoutReportId(data), deviceRef, aDevice);
    } else if (reportID == kUsbAnswerReportId) {
        handleUsbAnswer(data, deviceRef, aDevice);
    }
}

void MHIDManager::commonBLERecvData(const QByteArray& data, std::uint32_t reportID, std::uint32_t type,
                                    const DeviceRefPtr& deviceRef, const DevicePtr& aDevice)
{
    Q_UNUSED(type);
    if (reportID == kBlePenReportId)
        commonParserTabletData(withoutReportId(data), deviceRef, aDevice);
    else if (reportID == kBleAnswerReportId)
        handleBleAnswer(data, deviceRef, aDevice);
}

void MHIDManager::commonParserTabletData(QByteArrayView data, const DeviceRefPtr& deviceRef,
                                         const DevicePtr& aDevice)
{
    Q_UNUSED(deviceRef);
    std::shared_ptr<MHIDTabletDataModel> model = m_reportModels.acquire();
    if (MHIDTabletDataParser::parseTabletDataModel(data, aDevice.get(), *model))
        MHIDEventBridge::postRecvTabletDataModelNoti(std::move(model));
}

void MHIDManager::handleUsbAnswer(const QByteArray& data, const DeviceRefPtr& deviceRef, const DevicePtr& aDevice)
{
    const std::optional<lv::UsbDeviceAnswer> answer = lv::UsbDeviceAnswer::read(data);
    if (!answer)
        return;
    if (MUSBReq_CmdCodeIsEqualTo(answer->cmd, MUSBReq_RessetSystem_CmdCode())) {
        const std::int32_t result = answer->result;
        Services::scheduler().mainQueue().async([result] { MHIDEventBridge::postResetSystemNoti(result); });
        return;
    }
    if (answer->result != 0)
        return;
    bool tilt = false;
    {
        std::lock_guard lock(m_lock);
        tilt = aDevice->tilt;
    }
    if (MUSBReq_CmdCodeIsEqualTo(answer->cmd, MUSBReq_SetConnectHW_CmdCode())) {
        {
            std::lock_guard lock(m_lock);
            deviceRef->hadConnect = true;
        }
        qInfo("device manager: %s connected", qPrintable(aDevice->vpID));
    } else if (MUSBReq_CmdCodeIsEqualTo(answer->cmd, MUSBReq_GetStatus_CmdCode(tilt))) {
        const bool hardwareKnown = !answer->deviceVersion.isEmpty();
        bool tellUnknownHardware = false;
        {
            std::lock_guard lock(m_lock);
            aDevice->deviceSystem = answer->deviceSystem;
            aDevice->firmwareVersion = answer->firmwareVersion;
            aDevice->deviceVersion = answer->deviceVersion;
            tellUnknownHardware = !hardwareKnown && claimUnknownHardwareNoticeLocked(aDevice);
        }
        if (tellUnknownHardware) {
            qInfo("device manager: %s answers its status in %lld bytes, too few for the hardware version (bytes "
                  "83-84); it stays unknown",
                  qPrintable(aDevice->vpID), qlonglong(data.size()));
        }
        qInfo("device manager: %s runs system %d, firmware %s, hardware %s", qPrintable(aDevice->vpID),
              answer->deviceSystem, qPrintable(answer->firmwareVersion),
              hardwareKnown ? qPrintable(answer->deviceVersion) : "unknown");
        if (answer->deviceSystem == 1) {
            sendReq(MHIDInterfaceHandler::getCommonConnectReqDataWithDevice(aDevice.get(), deviceRef.get()), aDevice,
                    deviceRef);
            setLastReq(nullptr);
        } else {
            Services::scheduler().mainQueue().async([] { MHIDEventBridge::postRecvTabletBootlaoderNoti(); });
        }
    } else if (MUSBReq_CmdCodeIsEqualTo(answer->cmd, MUSBReq_GetCpuPen_CmdCode(tilt))) {
        {
            std::lock_guard lock(m_lock);
            aDevice->cpu = answer->cpu;
            aDevice->pen = answer->pen;
        }
        qInfo("device manager: %s has chip %d, pen %d", qPrintable(aDevice->vpID), answer->cpu, answer->pen);
        sendReq(MHIDInterfaceHandler::getStatusReqDataWithDevice(aDevice.get(), deviceRef.get()), aDevice, deviceRef);
    }
}

void MHIDManager::handleBleAnswer(const QByteArray& data, const DeviceRefPtr& deviceRef, const DevicePtr& aDevice)
{
    const std::optional<lv::BleDeviceAnswer> answer = lv::BleDeviceAnswer::read(data);
    if (!answer || answer->result != 0)
        return;
    if (answer->command == lv::BleDeviceAnswer::kConnectCommand) {
        {
            std::lock_guard lock(m_lock);
            deviceRef->hadConnect = true;
        }
        qInfo("device manager: %s connected", qPrintable(aDevice->vpID));
        sendReq(MHIDInterfaceHandler::getCommonBaseInfoReqData_BLE(), aDevice, deviceRef);
    } else if (answer->command == lv::BleDeviceAnswer::kBaseInfoCommand) {
        {
            std::lock_guard lock(m_lock);
            aDevice->power = answer->power;
            aDevice->firmwareVersion = answer->firmwareVersion;
            aDevice->deviceVersion = answer->deviceVersion;
            aDevice->cpu = answer->cpu;
            aDevice->pen = answer->pen;
        }
        qInfo("device manager: %s battery %d, firmware %s, hardware %s, chip %d, pen %d", qPrintable(aDevice->vpID),
              answer->power, qPrintable(answer->firmwareVersion), qPrintable(answer->deviceVersion), answer->cpu,
              answer->pen);
    }
}
