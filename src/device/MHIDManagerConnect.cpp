/*
 * Runs the connect sequence and the report routing for connected tablets. When a device matches,
 * it sends identification requests, and a retry loop on the try queue resends the connect request
 * until the interface acknowledges it. Each incoming report is routed by the device's transport to
 * a hook, the parser or the answer handling. Answers update the device record under the lock and
 * chain the next request: a chip/pen answer leads to the status request, and a status answer with
 * system 1 leads to the connect request. Every send first checks, under the lock, that the device
 * and interface are still connected, and the lock is released before the send itself.
 */
#include "device/MHIDManager.h"

#include "device/BleDeviceAnswer.h"
#include "device/DeviceLog.h"
#include "device/DeviceMessageLog.h"
#include "device/DeviceTransport.h"
#include "device/MHIDEventBridge.h"
#include "device/MHIDInterfaceDefine.h"
#include "device/MHIDInterfaceHandler.h"
#include "device/MHIDTabletDataParser.h"
#include "platform/Hid.h"
#include "platform/Services.h"

#include <optional>

using lv::DeviceAnswer;
using lv::ReportRoute;
using lv::platform::Services;
using lv::platform::whileAlive;

namespace {

// The retry loop's first step comes 3 s after tryConnect(), then one step each second. With the
// first connect sent at t=0, retries go out at 3, 4, 5 and 6 s, and at 7 s the count of 4 stops
// the loop with a warning.
constexpr lv::platform::Duration kFirstRetryDelay = lv::platform::seconds(3.0);
constexpr lv::platform::Duration kRetryInterval = lv::platform::seconds(1.0);
constexpr std::int32_t kMaxRetries = 4;

// The report's bytes after its id byte, read in place.
QByteArrayView withoutReportId(const QByteArray& report)
{
    // An empty report has no id byte to drop, so it gives an empty view instead of slicing past
    // the end. The view reads the QByteArray's bytes in place, so it is only good while `report`
    // lives.
    return report.isEmpty() ? QByteArrayView() : QByteArrayView(report).sliced(1);
}

} // namespace

// Recording a new last request restarts the retry count, so each request gets its own kMaxRetries
// attempts.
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
    // A missing request gives Error, which is kept apart from NoDevice (the target has left).
    if (!req) {
        qCWarning(lvDevice, "no request to send");
        return lv::platform::HidStatus::Error;
    }
    LVHIDDeviceHandle handle = nullptr;
    {
        std::lock_guard lock(m_lock);
        if (!isConnectedLocked(device, deviceRef)) {
            qCWarning(lvDevice, "%s is no longer connected; request not sent",
                      device ? qPrintable(device->vpID) : "a device");
            return lv::platform::HidStatus::NoDevice;
        }
        handle = deviceRef->getHIDDeviceRef();
    }
    // The handle was read under the lock, but the send runs after it is released, so no send is
    // ever made while holding the registry lock.
    const std::int32_t status = m_hidHandler->sendReqData(&req->req_data, req->rid, req->reportLength, handle);
    qCDebug(lvDeviceMessages).noquote() << QString::asprintf("%d 发送消息：", status)
                                               + *MHIDData::stringWithData(&req->req_data, false, {});
    if (status != lv::platform::HidStatus::Success)
        qCWarning(lvDevice, "sending to %s failed (0x%08x)", qPrintable(device->vpID), std::uint32_t(status));
    return status;
}

void MHIDManager::sendReqWhenMatchingWithDevice(const DevicePtr& device, const DeviceRefPtr& deviceRef)
{
    if (!device || !deviceRef)
        return;
    bool onlyConnect = false;
    const lv::DeviceTransport* transport = nullptr;
    bool hasProductType = false;
    {
        std::lock_guard lock(m_lock);
        // The interface counts as unacknowledged until a connect acknowledgement or Connected
        // answer sets this again, which is what retryStep() checks.
        deviceRef->hadConnect = false;
        onlyConnect = device->onlyConnect;
        transport = &device->transport();
        hasProductType = device->getDeviceProductType_F() != -1;
    }
    // An onlyConnect device skips identification: the connect request goes out at once, is
    // recorded as the last request (count reset), and the retry loop starts.
    if (onlyConnect) {
        const ReqPtr req = MHIDInterfaceHandler::getCommonConnectReqDataWithDevice(device.get(), deviceRef.get());
        setLastReq(req);
        sendReq(req, device, deviceRef);
        tryConnect();
        return;
    }
    ReqPtr req;
    // Without a product type (-1), chip 1 and pen 0 are assumed and the status request goes first;
    // otherwise the chip/pen request goes first, and its answer sends the status request.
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
    // The closure holds the device and interface, and whileAlive drops it if the manager is gone
    // first; nothing is recorded as the last request until the delayed send runs.
    if (const std::optional<lv::DelayedIdentification> delayed = transport->delayedIdentification()) {
        const lv::platform::Duration repeatAfter = delayed->repeatAfter;
        Services::scheduler().mainQueue().asyncAfter(
            delayed->first, whileAlive(m_life.weak(this), [req, device, deviceRef, repeatAfter](MHIDManager& self) {
                self.sendDelayedIdentification(req, device, deviceRef, repeatAfter);
            }));
        return;
    }
    setLastReq(req);
    sendReq(req, device, deviceRef);
}

// The repeat follows as its own task, so the main queue keeps running between.
void MHIDManager::sendDelayedIdentification(const ReqPtr& req, const DevicePtr& device, const DeviceRefPtr& deviceRef,
                                            std::optional<lv::platform::Duration> repeatAfter)
{
    {
        // A device or interface that left during the wait gets no send, and no repeat is scheduled
        // either.
        std::lock_guard lock(m_lock);
        if (!isConnectedLocked(device, deviceRef))
            return;
    }
    // Only the first send records the request; the repeat is scheduled with nullopt, so it neither
    // records it nor schedules again, which makes two sends at most.
    if (repeatAfter)
        setLastReq(req);
    sendReq(req, device, deviceRef);
    if (repeatAfter) {
        Services::scheduler().mainQueue().asyncAfter(
            *repeatAfter, whileAlive(m_life.weak(this), [req, device, deviceRef](MHIDManager& self) {
                self.sendDelayedIdentification(req, device, deviceRef, std::nullopt);
            }));
    }
}

// Each loop has its own handle; the running one is cancelled and replaced under the lock, and
// every step is guarded by its loop's handle, so only the newest loop keeps going.
void MHIDManager::tryConnect()
{
    lv::platform::TimerHandle loop = lv::platform::TimerHandle::make();
    {
        std::lock_guard lock(m_lock);
        m_retryLoop.cancel();
        m_retryLoop = loop;
    }
    tryQueue.asyncAfter(kFirstRetryDelay,
                        loop.guard(whileAlive(m_life.weak(this), [loop](MHIDManager& self) { self.retryStep(loop); })));
}

void MHIDManager::retryStep(const lv::platform::TimerHandle& loop)
{
    DevicePtr device;
    DeviceRefPtr ref;
    {
        std::lock_guard lock(m_lock);
        // curDeviceLocked() may choose the first connected device as current when none is.
        device = curDeviceLocked();
        if (!device || !isConnectedLocked(device, nullptr)) {
            qCInfo(lvDevice, "the device to connect is gone; retries stop");
            return;
        }
        // The interface identification chose: an interface that takes no requests would never
        // acknowledge one.
        ref = connectableRef(*device);
        if (!ref) {
            qCInfo(lvDevice, "%s has no interface that takes requests; retries stop", qPrintable(device->vpID));
            return;
        }
        // An acknowledged interface ends the loop quietly, without a log line.
        if (ref->hadConnect)
            return;
        if (m_tryCount >= kMaxRetries) {
            qCWarning(lvDevice, "%s did not acknowledge the connect request", qPrintable(device->vpID));
            return;
        }
        // The count is raised under the lock before the send, so it includes the request about to
        // go out.
        ++m_tryCount;
    }
    const ReqPtr req = MHIDInterfaceHandler::getCommonConnectReqDataWithDevice(device.get(), ref.get());
    if (!req) {
        qCWarning(lvDevice, "no connect request for %s; retries stop", qPrintable(device->vpID));
        return;
    }
    sendReq(req, device, ref);
    tryQueue.asyncAfter(kRetryInterval,
                        loop.guard(whileAlive(m_life.weak(this), [loop](MHIDManager& self) { self.retryStep(loop); })));
}

void MHIDManager::deviceRef(const DeviceRefPtr& deviceRef, const DevicePtr& aDevice, const QByteArray& data,
                            std::uint32_t reportID, std::uint32_t type)
{
    Q_UNUSED(type);
    if (!aDevice || !deviceRef)
        return;
    const lv::DeviceTransport* transport = nullptr;
    ReportRoute route = ReportRoute::Dropped;
    // Only the reports of an update or a calibration take a hook, so pen samples make no copy of one.
    std::optional<DeviceReportBlock> hook;
    {
        std::lock_guard lock(m_lock);
        transport = &aDevice->transport();
        // Only a device with both connect commands set passes its reply command, so the transport
        // can recognise the acknowledgement by it.
        const bool oldStyle = aDevice->connectCMD && aDevice->connectRecCMD;
        route = transport->routeOf({reportID, data, aDevice->deviceSystem, deviceRef->hadConnect,
                                    oldStyle ? aDevice->connectRecCMD : std::nullopt});
        // Hooks are copied here and called after the lock is released, so a hook may call back
        // into the manager.
        switch (route) {
        case ReportRoute::Updater:
            hook = m_upgradeDeviceReceiveDataBlock;
            break;
        case ReportRoute::SampleForCalibration:
            // The updater's hook is copied even when empty, which is why it is tested as *hook
            // below; the calibration hook is copied only when set.
            if (m_calibrationReceiveDataBlock)
                hook = m_calibrationReceiveDataBlock;
            break;
        case ReportRoute::ConnectAcknowledgement:
            deviceRef->hadConnect = true;
            break;
        case ReportRoute::Dropped:
        case ReportRoute::Sample:
        case ReportRoute::Answer:
            break;
        }
    }
    switch (route) {
    case ReportRoute::Dropped:
    case ReportRoute::ConnectAcknowledgement:
        return;
    case ReportRoute::Updater:
        if (*hook)
            (*hook)(aDevice, data);
        return;
    case ReportRoute::SampleForCalibration:
        // The calibration hook gets the whole report, id byte first, while the parser gets it
        // without that byte.
        if (hook)
            (*hook)(aDevice, data);
        commonParserTabletData(withoutReportId(data), deviceRef, aDevice);
        return;
    case ReportRoute::Sample:
        commonParserTabletData(withoutReportId(data), deviceRef, aDevice);
        return;
    case ReportRoute::Answer:
        handleAnswer(*transport, data, deviceRef, aDevice);
        return;
    }
}

void MHIDManager::commonParserTabletData(QByteArrayView data, const DeviceRefPtr& deviceRef, const DevicePtr& aDevice)
{
    Q_UNUSED(deviceRef);
    // A model comes from the main-queue pool; only a successfully parsed one is posted, and
    // otherwise it is simply let go.
    std::shared_ptr<MHIDTabletDataModel> model = m_reportModels.acquire();
    if (MHIDTabletDataParser::parseTabletDataModel(data, aDevice.get(), *model))
        MHIDEventBridge::postRecvTabletDataModelNoti(std::move(model));
}

void MHIDManager::handleAnswer(const lv::DeviceTransport& transport, const QByteArray& data,
                               const DeviceRefPtr& deviceRef, const DevicePtr& aDevice)
{
    bool tilt = false;
    {
        std::lock_guard lock(m_lock);
        tilt = aDevice->tilt;
    }
    // The tilt flag is read under the lock and handed to the transport, which depends on it to
    // read the answer.
    const std::optional<DeviceAnswer> answer = transport.readAnswer(data, tilt);
    if (!answer)
        return;
    // The reset's result is told whatever it is; every other answer counts only when it succeeded.
    if (answer->kind != DeviceAnswer::Kind::ResetSystem && answer->result != 0)
        return;
    switch (answer->kind) {
    case DeviceAnswer::Kind::ResetSystem: {
        const std::int32_t result = answer->result;
        // The reset result, success or not, is posted on the main queue.
        Services::scheduler().mainQueue().async([result] { MHIDEventBridge::postResetSystemNoti(result); });
        return;
    }
    case DeviceAnswer::Kind::Connected: {
        std::lock_guard lock(m_lock);
        // Marking the interface acknowledged makes the next retry step end the loop.
        deviceRef->hadConnect = true;
    }
        qCInfo(lvDevice, "%s connected", qPrintable(aDevice->vpID));
        if (const ReqPtr next = transport.requestAfterConnect())
            sendReq(next, aDevice, deviceRef);
        return;
    case DeviceAnswer::Kind::Status: {
        // An empty hardware version means the answer was too short;
        // claimUnknownHardwareNoticeLocked() limits that log line to once per connection.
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
            qCInfo(lvDevice,
                   "%s answers its status in %lld bytes, too few for the hardware version (bytes "
                   "83-84); it stays unknown",
                   qPrintable(aDevice->vpID), qlonglong(data.size()));
        }
        qCInfo(lvDevice, "%s runs system %d, firmware %s, hardware %s", qPrintable(aDevice->vpID), answer->deviceSystem,
               qPrintable(answer->firmwareVersion), hardwareKnown ? qPrintable(answer->deviceVersion) : "unknown");
        // System 1 gets the connect request, and clearing the last request also resets the try
        // count. Any other system posts the bootloader notice instead (system 0's reports then go
        // to the updater's hook).
        if (answer->deviceSystem == 1) {
            sendReq(MHIDInterfaceHandler::getCommonConnectReqDataWithDevice(aDevice.get(), deviceRef.get()), aDevice,
                    deviceRef);
            setLastReq(nullptr);
        } else {
            Services::scheduler().mainQueue().async([] { MHIDEventBridge::postRecvTabletBootlaoderNoti(); });
        }
        return;
    }
    case DeviceAnswer::Kind::CpuPen: {
        std::lock_guard lock(m_lock);
        aDevice->cpu = answer->cpu;
        aDevice->pen = answer->pen;
    }
        qCInfo(lvDevice, "%s has chip %d, pen %d", qPrintable(aDevice->vpID), answer->cpu, answer->pen);
        // This completes the chip/pen path: chip/pen answer, then status request, then (on system
        // 1) connect request.
        sendReq(MHIDInterfaceHandler::getStatusReqDataWithDevice(aDevice.get(), deviceRef.get()), aDevice, deviceRef);
        return;
    case DeviceAnswer::Kind::BaseInfo: {
        std::lock_guard lock(m_lock);
        // The level is compared before it is stored, so observers hear only of changes. With a
        // stored 80, an answer of 75 notifies with 75, and a second 75 notifies nothing. The
        // notification is queued under the lock but runs after it on the main queue.
        if (aDevice->power != answer->power) {
            Services::scheduler().mainQueue().async(
                whileAlive(m_life.weak(this), [aDevice, power = answer->power](MHIDManager& self) {
                    self.notifyPowerObservers(aDevice, power);
                }));
        }
        aDevice->power = answer->power;
        aDevice->firmwareVersion = answer->firmwareVersion;
        aDevice->deviceVersion = answer->deviceVersion;
        aDevice->cpu = answer->cpu;
        aDevice->pen = answer->pen;
    }
        qCInfo(lvDevice, "%s battery %d, firmware %s, hardware %s, chip %d, pen %d", qPrintable(aDevice->vpID),
               answer->power, qPrintable(answer->firmwareVersion), qPrintable(answer->deviceVersion), answer->cpu,
               answer->pen);
        return;
    }
}
