/*
 * Keeps one interface's report buffer and registers the input-report callback with the handler,
 * passing this record as context. Each report is checked, optionally logged, then stored with a
 * shared pointer to the record in the pending-report store under a sequence number. A main-queue
 * turn takes it back and calls the delegate only if it still exists. The USB device interface is
 * looked up lazily and cached once found.
 */
#include "device/MHIDDeviceRef.h"

#include "device/DeviceLog.h"
#include "device/DeviceMessageLog.h"
#include "device/LVHIDHandler.h"
#include "device/LVHIDSystemDevice.h"
#include "device/MHIDDevice.h"
#include "device/MHIDDeviceRefDelegate.h"
#include "device/MHIDInterfaceDefine.h"
#include "platform/LifeToken.h"
#include "platform/PendingReports.h"
#include "platform/RateLimitedLog.h"
#include "platform/Scheduler.h"
#include "platform/Services.h"

#include <algorithm>

namespace {

// Which interface a report came from, and what it was; the interface's delegate gets it on the main
// queue.
struct ReportOrigin {
    // Keeps the record alive from the callback until the main queue delivers the report.
    std::shared_ptr<MHIDDeviceRef> deviceRef;
    std::uint32_t reportID = 0;
    std::uint32_t type = 0;
};

// Made before the program runs, so a report's two calls reach it without asking whether it was made.
lv::platform::PendingReports<ReportOrigin> g_pendingReports;

lv::platform::PendingReports<ReportOrigin>& pendingReports() { return g_pendingReports; }

// Every report asks whether its bytes are logged: the category is found once here rather than through
// its function's first-use guard each time. Its filter rules may still change; they change it in place.
const QLoggingCategory& g_reportMessages = lvDeviceMessages();

// The main queue's turn of a report: its interface's delegate gets it, if the delegate is still there.
void deliverPendingReport(std::uint64_t sequence)
{
    // Returning early when the take fails means nothing was stored under that sequence.
    lv::platform::PendingReports<ReportOrigin>::Report report;
    if (!pendingReports().take(sequence, report))
        return;
    const ReportOrigin& origin = report.origin;
    // The device is passed as a locked weak pointer, so it arrives null once the device is gone.
    lv::platform::callIfAlive(origin.deviceRef->mDelegate, [&origin, &report](MHIDDeviceRefDelegate& delegate) {
        delegate.deviceRef(origin.deviceRef, origin.deviceRef->aDevice.lock(), report.data, origin.reportID,
                           origin.type);
    });
}

} // namespace

const lv::FieldTable& MHIDDeviceRef::fields()
{
    // The report buffer, connect flag, handler, device and delegate are left out, so dictionaries
    // never carry them.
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
    // Resetting first forces a fresh zeroed buffer even when the clamped size is unchanged.
    m_report.reset();
    getReport();
}

std::span<std::uint8_t> MHIDDeviceRef::getReport()
{
    // The size is clamped to the range 0 to 16384: a negative length gives an empty buffer, and
    // 20000 gives 16384 with a warning.
    const auto wanted = std::size_t(std::clamp(reportLength, 0, kMaxReportBufferLength));
    if (!m_report || m_report->size() != wanted) {
        if (reportLength > kMaxReportBufferLength)
            qCWarning(lvDevice, "interface report length %d is above %d; the buffer is cut to it", reportLength,
                      kMaxReportBufferLength);
        m_report.emplace(wanted, 0);
    }
    return *m_report;
}

// Drops the buffer; the next getReport call makes a new one for the current length.
void MHIDDeviceRef::cleanupWhenRemoval() { m_report.reset(); }

void MHIDDeviceRef::registerInputReportCallbackWithHandler(LVHIDHandler* handler,
                                                           const std::shared_ptr<MHIDDevice>& device)
{
    // Stored even when the handler is null, before that case returns.
    aHandler = handler;
    aDevice = device;
    qCDebug(lvDeviceMessages) << "注册设备回调";
    if (!handler) {
        qCWarning(lvDevice, "no HID handler to register the input-report callback with");
        return;
    }
    const std::span<std::uint8_t> report = getReport();
    // The length passed is the buffer's clamped size, which may differ from reportLength, so a
    // longer report is cut to the buffer.
    handler->registerInputReportCallbackWithHidDeviceRef(getHIDDeviceRef(), report.data(), std::int64_t(report.size()),
                                                         Handler_InputReportCallback, this);
}

void MHIDDeviceRef::inputReportCallbackWithData(QByteArrayView data, std::uint32_t reportID, std::uint32_t type)
{
    // Logging comes before the delegate check, so bytes are logged even when nobody receives them.
    if (g_reportMessages.isDebugEnabled())
        logReceived(data);
    // Checked before taking a shared pointer, so reports for an interface without a delegate cost
    // no scheduling.
    if (mDelegate.expired())
        return;
    std::shared_ptr<MHIDDeviceRef> self = heldSelf();
    if (!self) {
        static lv::platform::RateLimitedLog orphanReports(lvDevice, "reports for interfaces no device holds");
        if (orphanReports.admit())
            qCWarning(lvDevice, "a report arrived for an interface that no device holds; dropped");
        return;
    }
    // The sequence number returned by add is what the main-queue turn uses to take the report
    // back.
    lv::platform::Services::scheduler().mainQueue().asyncCall(
        deliverPendingReport, pendingReports().add({std::move(self), reportID, type}, data));
}

void MHIDDeviceRef::logReceived(QByteArrayView data)
{
    const QByteArray bytes = data.toByteArray();
    qCDebug(lvDeviceMessages).noquote() << "接收数据:" << *MHIDData::stringWithData(&bytes, false, {});
}

std::shared_ptr<MHIDDeviceRef> MHIDDeviceRef::heldSelf()
{
    // shared_from_this() takes its share without a copy of the weak reference that weak_from_this()
    // would make for every report; an interface that no device holds is the exception.
    try {
        // Since C++17 this throws std::bad_weak_ptr when no shared pointer owns the object.
        return shared_from_this();
    } catch (const std::bad_weak_ptr&) {
        return nullptr;
    }
}

const LVUSBDeviceInterface* MHIDDeviceRef::deviceInterface()
{
    // Only a successful lookup is cached; a failed one is tried again on the next call.
    if (m_deviceInterface)
        return &*m_deviceInterface;
    const LVHIDDeviceHandle device = getHIDDeviceRef();
    // Only a USB interface has a USB device behind it; any other transport gets none.
    if (!device || device->info().transport != lv::platform::HidTransport::Usb) {
        qCWarning(lvDevice, "Failed to get io_service_t from IOHIDDeviceRef");
        return nullptr;
    }
    m_deviceInterface.emplace(device);
    return &*m_deviceInterface;
}

void Handler_InputReportCallback(void* context, std::int32_t result, void* sender, std::uint32_t type,
                                 std::uint32_t reportID, const std::uint8_t* report, std::int64_t reportLength)
{
    Q_UNUSED(sender);
    // A null context has no record to deliver to.
    if (!context)
        return;
    // Failures are logged through a rate limiter so that a stream of errors cannot flood the log.
    if (result != 0) {
        static lv::platform::RateLimitedLog failedReports(lvDevice, "failed input reports");
        if (failedReports.admit())
            qCWarning(lvDevice, "input report %u with status 0x%08x dropped", reportID, std::uint32_t(result));
        return;
    }
    // A zero length with bytes present passes and is delivered as an empty report; only a null
    // pointer or a negative length is dropped.
    if (!report || reportLength < 0) {
        static lv::platform::RateLimitedLog emptyCallbacks(lvDevice, "input-report callbacks without bytes");
        if (emptyCallbacks.admit())
            qCWarning(lvDevice, "input report callback without bytes; dropped");
        return;
    }
    const QByteArrayView data(reinterpret_cast<const char*>(report), qsizetype(reportLength));
    static_cast<MHIDDeviceRef*>(context)->inputReportCallbackWithData(data, reportID, type);
}
