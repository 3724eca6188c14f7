#include "device/MHIDDeviceRef.h"

#include "device/DeviceMessageLog.h"
#include "device/LVHIDHandler.h"
#include "device/LVHIDSystemDevice.h"
#include "device/MHIDDevice.h"
#include "device/MHIDDeviceRefDelegate.h"
#include "device/MHIDInterfaceDefine.h"
#include "platform/Scheduler.h"
#include "platform/Services.h"

#include <algorithm>

const lv::FieldTable& MHIDDeviceRef::fields()
{
    static const lv::FieldTable table = lv::FieldTable()
                                            .add("mPUP", &MHIDDeviceRef::mPUP)
                                            .add("needCheckDeviceUsage", &MHIDDeviceRef::needCheckDeviceUsage)
                                            .add("deviceUsage", &MHIDDeviceRef::deviceUsage)
                                            .add("deviceUsagePage", &MHIDDeviceRef::deviceUsagePage)
                                            .add("reportLength", &MHIDDeviceRef::reportLength)
                                            .add("pupIsPen", &MHIDDeviceRef::pupIsPen)
                                            .add("pupIsInterface", &MHIDDeviceRef::pupIsInterface)
                                            .add("pupIsIAP", &MHIDDeviceRef::pupIsIAP)
                                            .add("needNoConnect", &MHIDDeviceRef::needNoConnect);
    return table;
}

void MHIDDeviceRef::setReportLength(std::int32_t length)
{
    reportLength = length;
    m_report.reset();
    getReport();
}

std::span<std::uint8_t> MHIDDeviceRef::getReport()
{
    const auto wanted = std::size_t(std::clamp(reportLength, 0, kMaxReportBufferLength));
    if (!m_report || m_report->size() != wanted) {
        if (reportLength > kMaxReportBufferLength)
            qWarning("interface: report length %d is above %d; the buffer is cut to it", reportLength,
                     kMaxReportBufferLength);
        m_report.emplace(wanted, 0);
    }
    return *m_report;
}

void MHIDDeviceRef::cleanupWhenRemoval()
{
    m_report.reset();
}

void MHIDDeviceRef::registerInputReportCallbackWithHandler(LVHIDHandler* handler, const std::shared_ptr<MHIDDevice>& device)
{
    aHandler = handler;
    aDevice = device;
    qCDebug(lvDeviceMessages) << "注册设备回调";
    if (!handler) {
        qWarning("interface: no HID handler to register the input-report callback with");
        return;
    }
    const std::span<std::uint8_t> report = getReport();
    handler->registerInputReportCallbackWithHidDeviceRef(getHIDDeviceRef(), report.data(), std::int64_t(report.size()),
                                                         Handler_InputReportCallback, this);
}

void MHIDDeviceRef::inputReportCallbackWithData(const QByteArray& data, std::uint32_t reportID, std::uint32_t type)
{
    qCDebug(lvDeviceMessages).noquote() << "接收数据:" << *MHIDData::stringWithData(&data, false, {});
    MHIDDeviceRefDelegate* delegate = mDelegate;
    if (!delegate)
        return;
    std::shared_ptr<MHIDDeviceRef> self = weak_from_this().lock();
    if (!self) {
        qWarning("interface: a report arrived for an interface that no device holds; dropped");
        return;
    }
    lv::platform::Services::scheduler().mainQueue().async(
        [delegate, self = std::move(self), data, reportID, type] {
            delegate->deviceRef(self, self->aDevice.lock(), data, reportID, type);
        });
}

const LVUSBDeviceInterface* MHIDDeviceRef::deviceInterface()
{
    if (m_deviceInterface)
        return &*m_deviceInterface;
    const LVHIDDeviceHandle device = getHIDDeviceRef();
    if (!device || device->info().transport != lv::platform::HidTransport::Usb) {
        qWarning("Failed to get io_service_t from IOHIDDeviceRef");
        return nullptr;
    }
    m_deviceInterface.emplace(device);
    return &*m_deviceInterface;
}

void Handler_InputReportCallback(void* context, std::int32_t result, void* sender, std::uint32_t type,
                                 std::uint32_t reportID, const std::uint8_t* report, std::int64_t reportLength)
{
    Q_UNUSED(sender);
    if (!context)
        return;
    if (result != 0) {
        qWarning("interface: input report %u with status 0x%08x dropped", reportID, std::uint32_t(result));
        return;
    }
    if (!report || reportLength < 0) {
        qWarning("interface: input report callback without bytes; dropped");
        return;
    }
    const QByteArray data(reinterpret_cast<const char*>(report), qsizetype(reportLength));
    static_cast<MHIDDeviceRef*>(context)->inputReportCallbackWithData(data, reportID, type);
}
