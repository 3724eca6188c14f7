/*
 * Bridges the platform HID service to the device layer. The set-up calls must come in this order:
 * `createHIDManagerRefWithOptions` picks the service, `setupMatchDevices` installs vendor and
 * product pairs, `hidManagerOpenWithOptions` opens it, and `hidManagerStarWorking` starts delivery
 * to this handler. Each arrival makes an LVHIDSystemDevice owned by its record in `m_interfaces`,
 * guarded by `m_lock`. Matching and removal reach the delegate as tasks on a queue that run only
 * while the handler lives. Input reports are copied into the buffer a client registered for that
 * interface and handed to its callback on the calling thread.
 */
#include "device/LVHIDHandler.h"

#include "device/DeviceLog.h"
#include "device/LVHIDHandlerDelegate.h"
#include "device/LVHIDSystemDevice.h"
#include "device/MHIDInterfaceDefine.h"
#include "platform/RateLimitedLog.h"
#include "platform/Scheduler.h"
#include "platform/Services.h"

#include <QDebug>
#include <QStringList>

#include <algorithm>
#include <limits>

using lv::platform::HidInterfaceId;
using lv::platform::whileAlive;
namespace HidStatus = lv::platform::HidStatus;

namespace {

// Formats the pairs for the debug line; usage 2 on page 13 gives "({DeviceUsage = 2;
// DeviceUsagePage = 13;})".
QString usagePairsText(const lv::Array& pairs)
{
    QStringList items;
    for (const lv::Value& pair : pairs) {
        items << QStringLiteral("{DeviceUsage = %1; DeviceUsagePage = %2;}")
                     .arg(pair["DeviceUsage"].toInteger())
                     .arg(pair["DeviceUsagePage"].toInteger());
    }
    return QStringLiteral("(%1)").arg(items.join(QStringLiteral(", ")));
}

// Accepts an id written as integer or real; a real such as 1234.0 is truncated toward zero before
// narrowing to 32 bits.
std::int32_t toInt32(const lv::Value& value)
{
    return std::int32_t(value.isReal() ? std::int64_t(value.toReal()) : value.toInteger());
}

} // namespace

LVHIDHandler::LVHIDHandler(LVHIDHandlerDelegate* delegate)
    : mDelegate(delegate), queue(lv::platform::Services::scheduler().serialQueue(QStringLiteral("com.device.status")))
{
}

// Stopping with this handler keeps the service from calling into it once it is destroyed.
LVHIDHandler::~LVHIDHandler()
{
    if (m_manager)
        m_manager->stop(this);
}

// The options are ignored; the handler just takes the shared HID service. Every later set-up call
// checks that this ran.
void LVHIDHandler::createHIDManagerRefWithOptions(std::uint32_t options)
{
    Q_UNUSED(options);
    m_manager = &lv::platform::Services::hid();
}

void LVHIDHandler::setupMatchDevices(const lv::Array* matchDevices)
{
    // A null or empty list leaves the service's matching as it was.
    if (!matchDevices || matchDevices->empty())
        return;
    if (!m_manager) {
        qCWarning(lvDevice, "matching list installed before the HID manager was created; ignored");
        return;
    }
    std::vector<lv::platform::HidMatch> matches;
    for (const lv::Value& entry : *matchDevices)
        matches.push_back({toInt32(entry["VendorID"]), toInt32(entry["ProductID"])});
    m_manager->setMatching(std::move(matches));
}

std::int32_t LVHIDHandler::hidManagerOpenWithOptions(std::uint32_t options)
{
    if (!m_manager) {
        qCWarning(lvDevice, "open called before the HID manager was created");
        return HidStatus::Error;
    }
    // Of the options, only the seize bit reaches the service.
    const std::int32_t status = m_manager->open((options & kOptionsSeizeDevice) != 0);
    // Only a successful open lets `hidManagerStarWorking` start the service.
    if (status == HidStatus::Success)
        m_callbacksRegistered = true;
    else
        qCWarning(lvDevice, "HID manager open failed with status 0x%08x", std::uint32_t(status));
    return status;
}

void LVHIDHandler::hidManagerStarWorking()
{
    if (!m_manager || !m_callbacksRegistered) {
        qCWarning(lvDevice, "HID manager scheduled without a successful open; nothing will be matched");
        return;
    }
    m_manager->start(this);
}

void LVHIDHandler::registerInputReportCallbackWithHidDeviceRef(LVHIDDeviceHandle device, std::uint8_t* report,
                                                               std::int64_t reportLength,
                                                               LVHIDInputReportCallback callback, void* context)
{
    if (!device || !callback) {
        qCWarning(lvDevice, "input-report callback without a device or a callback; not registered");
        return;
    }
    if (!device->isOpen()) {
        qCWarning(lvDevice, "input-report callback for a closed device; not registered");
        return;
    }
    // The registration is stored on the interface's own record, so it goes when that record is
    // cleared on removal.
    const std::lock_guard lock(m_lock);
    Interface* const record = interfaceOfLocked(device);
    if (!record) {
        qCWarning(lvDevice, "input-report callback for a device this handler did not announce; not registered");
        return;
    }
    // A negative length is stored as 0, so every later report for this interface is dropped.
    record->registration = Registration{report, std::max<std::int64_t>(reportLength, 0), callback, context};
}

std::int32_t LVHIDHandler::sendReqData(const QByteArray* data, std::int64_t rid, std::int64_t reportLength,
                                       LVHIDDeviceHandle device)
{
    return sendOutputReport(data, rid, reportLength, device);
}

std::int32_t LVHIDHandler::sendOutputReport(const QByteArray* data, std::int64_t rid, std::int64_t reportLength,
                                            LVHIDDeviceHandle device)
{
    if (!data || !device)
        return HidStatus::Error;
    qCDebug(lvDevice).noquote() << "sendReqData:" << *MHIDData::stringWithData(data, false, {});
    // The id must fit one byte and the length an int, as the slicing and the backend call below
    // need.
    if (rid < 0 || rid > 0xFF || reportLength < 0 || reportLength > std::numeric_limits<int>::max()) {
        qCWarning(lvDevice, "report id %lld or length %lld out of range; not sent", static_cast<long long>(rid),
                  static_cast<long long>(reportLength));
        return HidStatus::Error;
    }
    if (!device->isOpen())
        return HidStatus::NoDevice;
    QByteArray report = data->left(qsizetype(reportLength));
    // The report is exactly `reportLength` bytes: 10 data bytes with length 64 get 54 zero bytes;
    // 80 data bytes are cut to 64.
    report.append(qsizetype(reportLength) - report.size(), '\0');
    return device->backend().setOutputReport(device->id(), std::uint8_t(rid), report);
}

void LVHIDHandler::hidInterfaceArrived(HidInterfaceId id, const lv::platform::HidInterfaceInfo& info)
{
    LVHIDDeviceHandle device = nullptr;
    {
        const std::lock_guard lock(m_lock);
        // The record is made or found under the lock. A second arrival for the same id keeps the
        // first device and is not announced again.
        std::unique_ptr<LVHIDSystemDevice>& slot = m_interfaces[id].device;
        if (slot) {
            qCWarning(lvDevice, "interface %llu arrived twice; ignored", static_cast<unsigned long long>(id));
            return;
        }
        slot = std::make_unique<LVHIDSystemDevice>(*m_manager, id, info);
        device = slot.get();
    }
    // Announced after the lock is released.
    Handler_DeviceMatchingCallback(this, HidStatus::Success, m_manager, device);
}

void LVHIDHandler::hidInterfaceRemoved(HidInterfaceId id)
{
    LVHIDDeviceHandle device = deviceWithId(id);
    // A second removal finds the device already closed by `deviceRemoval` and is only logged.
    if (!device || !device->isOpen()) {
        qCWarning(lvDevice, "removal of unknown interface %llu", static_cast<unsigned long long>(id));
        return;
    }
    Handler_DeviceRemovalCallback(this, HidStatus::Success, m_manager, device);
}

void LVHIDHandler::hidInputReport(HidInterfaceId id, const QByteArray& report)
{
    if (report.isEmpty())
        return;
    LVHIDDeviceHandle device = nullptr;
    Registration registration;
    {
        const std::lock_guard lock(m_lock);
        // Caches the last interface looked up, so a run of reports from one interface skips the
        // map search.
        if (!m_lastReportInterface || m_lastReportId != id) {
            const auto found = m_interfaces.find(id);
            if (found == m_interfaces.end())
                return;
            m_lastReportId = id;
            m_lastReportInterface = &found->second;
        }
        device = m_lastReportInterface->device.get();
        // The registration is copied under the lock and used after it is released; removal clears
        // it under the same lock.
        registration = m_lastReportInterface->registration;
    }
    if (!device || !registration.callback || !device->isOpen())
        return;
    std::int64_t length = report.size();
    // An 80-byte report with a 64-byte buffer passes its first 64 bytes; the warning is
    // rate-limited.
    if (length > registration.reportLength) {
        static lv::platform::RateLimitedLog longReports(lvDevice, "input reports longer than their buffer");
        if (longReports.admit()) {
            qCWarning(lvDevice, "input report of %lld bytes cut to the buffer's %lld", static_cast<long long>(length),
                      static_cast<long long>(registration.reportLength));
        }
        length = registration.reportLength;
    }
    // A zero length, from a clamped registration, or a null buffer delivers nothing.
    if (length == 0 || !registration.report)
        return;
    std::copy_n(report.constData(), length, reinterpret_cast<char*>(registration.report));
    // The report id passed is the report's first byte, since reports arrive whole, id byte first.
    registration.callback(registration.context, HidStatus::Success, device, kReportTypeInput,
                          std::uint8_t(report.at(0)), registration.report, length);
}

// The properties are read now, on the calling thread, and captured by value, so the queued task
// does not read them from the handle.
void LVHIDHandler::deviceMatching(std::int32_t result, LVHIDDeviceHandle device)
{
    const QString vpID = LVHIDDeviceRef::getVPIDWithHIDDeviceRef(device);
    const std::int32_t pup = LVHIDDeviceRef::getPUPWithHIDDeviceRef(device);
    const lv::Array usagePairs = LVHIDDeviceRef::getUsagePairsWithHIDDeviceRef(device);
    qCDebug(lvDevice).noquote()
        << QStringLiteral("vpid:%1, pup:%2, usagePairs:%3").arg(vpID).arg(pup).arg(usagePairsText(usagePairs));
    if (!mDelegate)
        return;
    // The delegate is read when the task runs: its owner lets go of it before it goes.
    queue.async(whileAlive(m_life.weak(this), [device, result, vpID, pup, usagePairs](LVHIDHandler& self) {
        if (LVHIDHandlerDelegate* delegate = self.mDelegate)
            delegate->hidHandler(&self, device, result, vpID, pup, usagePairs);
    }));
}

void LVHIDHandler::deviceRemoval(std::int32_t result, LVHIDDeviceHandle device)
{
    const QString vpID = LVHIDDeviceRef::getVPIDWithHIDDeviceRef(device);
    if (mDelegate) {
        queue.async(whileAlive(m_life.weak(this), [device, result, vpID](LVHIDHandler& self) {
            if (LVHIDHandlerDelegate* delegate = self.mDelegate)
                delegate->hidHandler(&self, device, result, vpID);
        }));
    }
    if (!device)
        return;
    // The report buffer belongs to the interface record, which frees it while handling the removal:
    // from here on no report is copied into it.
    device->close();
    const std::lock_guard lock(m_lock);
    if (Interface* const record = interfaceOfLocked(device))
        record->registration = {};
}

LVHIDDeviceHandle LVHIDHandler::deviceWithId(HidInterfaceId id) const
{
    const std::lock_guard lock(m_lock);
    const auto found = m_interfaces.find(id);
    return found == m_interfaces.end() ? nullptr : found->second.device.get();
}

// The caller holds `m_lock`. The record is returned only if it holds this very device object, not
// just one with the same id.
LVHIDHandler::Interface* LVHIDHandler::interfaceOfLocked(LVHIDDeviceHandle device)
{
    const auto found = m_interfaces.find(device->id());
    return found != m_interfaces.end() && found->second.device.get() == device ? &found->second : nullptr;
}

// A plain-function entry point whose context is the handler; a null context does nothing and the
// sender is ignored.
void Handler_DeviceMatchingCallback(void* context, std::int32_t result, void* sender, LVHIDDeviceHandle device)
{
    Q_UNUSED(sender);
    if (context)
        static_cast<LVHIDHandler*>(context)->deviceMatching(result, device);
}

// Same shape as the matching entry point, forwarding to `deviceRemoval`.
void Handler_DeviceRemovalCallback(void* context, std::int32_t result, void* sender, LVHIDDeviceHandle device)
{
    Q_UNUSED(sender);
    if (context)
        static_cast<LVHIDHandler*>(context)->deviceRemoval(result, device);
}
