/*
 * Flashes a firmware image into the current tablet by one of two routes. The vendor-request route
 * enters the boot loader, checks the flash size, sends the image info, then sends numbered
 * packages, each answered before the next. The Torla route sends a size request, streams 62-byte
 * pieces from a serial queue, and ends on the device's end report. upgradeStatus holds the step
 * awaiting an answer: receiveUpgradeData acts on reports by that state, and curDeviceChanged
 * follows the device into its boot loader and catches its loss. Each waiting step arms a timeout,
 * and failFlash and closeWindow cancel all four timers.
 */
#include "pages/maintenance/MCommonFirmwareUpgradeWC.h"

#include "device/DeviceTransport.h"
#include "device/MHIDInterfaceHandler.h"
#include "device/MHIDManager.h"
#include "pages/PagesLog.h"
#include "pages/maintenance/FirmwareChecks.h"
#include "pages/maintenance/FirmwareImage.h"
#include "platform/Hid.h"
#include "platform/LifeToken.h"
#include "platform/Services.h"

#include <algorithm>
#include <array>

using lv::FlashRoute;
using lv::platform::Duration;
using lv::platform::Services;
using lv::platform::TimerHandle;
using lv::platform::whileAlive;

namespace {

// A device that stops answering ends the flash after this long instead of leaving it hanging.
constexpr Duration kAnswerTimeout = lv::platform::seconds(5.0);
// From the enter-boot request (or the control request) until the device is back on the bus.
constexpr Duration kReturnTimeout = lv::platform::seconds(10.0);
// From the last package until the device restarts in its application firmware.
constexpr Duration kRestartTimeout = lv::platform::seconds(10.0);
// The boot loader has ten polls, one second apart, to report its chip and its running system.
constexpr Duration kBootLoaderPollInterval = lv::platform::seconds(1.0);
// Poll 0 runs at once and poll 10 is the last look, ten seconds later, so the boot loader gets
// eleven looks before kBootLoaderMissing.
constexpr int kBootLoaderPolls = 10;
// The pause before each Torla piece: a 620-byte file takes ten pieces and so at least 0.1 s.
constexpr Duration kTorlaPiecePause = lv::platform::seconds(0.01);

// A standard answer needs at least 14 bytes to hold the four-byte command read at offset 10.
// Shorter reports are only counted.
constexpr qsizetype kStandardAnswerCommandEnd = 14;
// A flash-check answer needs 20 bytes: the status byte at 15 and the four-byte size at 16.
constexpr qsizetype kFlashCheckAnswerLength = 20;
// These are compared with the big-endian command at bytes 10 to 13, one command per step that
// waits for an answer.
constexpr std::uint32_t kAnswerFlashCheck = 0x03010103;
constexpr std::uint32_t kAnswerFirmwareInfo = 0x03010105;
constexpr std::uint32_t kAnswerFirmwareData = 0x03010104;

// A Torla report is 64 bytes: two header bytes, then up to 62 bytes of the file, zero-padded.
constexpr int kTorlaReportLength = 64;
constexpr int kTorlaPieceLength = 62;
// The length of the zeroed buffer passed to the control request in torlaEnterBoot.
constexpr std::uint16_t kControlBufferLength = 255;

// The status texts are strings-table keys. localizedString turns them into shown text, and shows
// them as they stand until a language is set.
const QString kWaitingForBootLoader = QStringLiteral("等待设备进入更新模式");
const QString kCheckingFlash = QStringLiteral("检查设备flash");
const QString kSendingInfo = QStringLiteral("发送固件信息");
const QString kSendingData = QStringLiteral("发送固件数据中");
const QString kBootLoaderMissing = QStringLiteral("设备连接失败,请重新插拔设备");
const QString kFlashCheckFailed = QStringLiteral("请求flash大小错误！");
const QString kFlashTooSmall = QStringLiteral("请求flash空间不足！");
const QString kTorlaFailed = QStringLiteral("更新失败，请重新插拔设备！再此尝试");
const QString kUseUsb = QStringLiteral("请使用USB连接再进行尝试");
const QString kNotReturned = QStringLiteral("设备未进入更新模式,请重新插拔设备");
const QString kNoAnswer = QStringLiteral("设备无应答,请重新插拔设备");
const QString kDeviceLost = QStringLiteral("设备已断开,更新未完成");
const QString kSendFailed = QStringLiteral("无法发送更新数据");
const QString kNoFirmwareData = QStringLiteral("没有可发送的固件数据");
const QString kNotRestarted = QStringLiteral("设备未重新启动,请重新插拔设备");

// Reads four bytes from offset as a big-endian number, so 00 00 01 00 gives 256. The caller must
// make sure offset + 4 lies within the array.
std::uint32_t big32(const QByteArray& bytes, qsizetype offset)
{
    std::uint32_t value = 0;
    for (qsizetype i = 0; i < 4; ++i)
        value = (value << 8) | std::uint8_t(bytes[offset + i]);
    return value;
}

// Writes the high byte first, so 0x0102 becomes 01 02.
void putBig16(QByteArray& bytes, qsizetype offset, std::uint16_t value)
{
    bytes[offset] = char(value >> 8);
    bytes[offset + 1] = char(value & 0xFF);
}

QString progressText(const QString& label, std::int64_t done, std::int64_t total)
{
    // Shows two decimals, so 3 of 8 gives "label 37.50%". A zero or negative total shows 0.00%
    // instead of dividing.
    const double percent = total > 0 ? double(done) * 100.0 / double(total) : 0.0;
    return QStringLiteral("%1 %2%").arg(label, QString::number(percent, 'f', 2));
}

lv::platform::TaskQueue& torlaQueue()
{
    // Every Torla task is posted to the serial queue under this one label, so the pieces run one
    // after another.
    return Services::scheduler().serialQueue(QStringLiteral("com.firmware.torla"));
}

// `fn` as a task of the Torla sender's queue while the controller lives. The sender holds the controller
// only while it handles a piece, and lets that hold go on the main queue: a window closed meanwhile ends
// its controller there, with its requests, timers and device hooks, never on the sender's thread.
template <class Fn>
lv::platform::Task forTorlaQueue(std::weak_ptr<MCommonFirmwareUpgradeWC> controller, Fn fn)
{
    return lv::platform::whileAliveEndingOn(Services::scheduler().mainQueue(), std::move(controller), std::move(fn));
}

} // namespace

// Shown when the Torla end report carries a zero result.
const QString MCommonFirmwareUpgradeWC::kUpdateSucceeded = QStringLiteral("更新成功, 请重新插拔设备！");

void MCommonFirmwareUpgradeWC::installDeviceHooks()
{
    // Both hooks hold the controller weakly, so a report or a device change after it ends does
    // nothing. Any earlier observer is removed first, so repeated calls leave one observer.
    m_devices.setUpgradeDeviceReceiveDataBlock(
        whileAlive(weak_from_this(), [](MCommonFirmwareUpgradeWC& self, const MHIDManager::DevicePtr&,
                                        const QByteArray& report) { self.receiveUpgradeData(report); }));
    if (m_curDeviceObserver >= 0)
        m_devices.removeCurDeviceObserver(m_curDeviceObserver);
    m_curDeviceObserver = m_devices.addCurDeviceObserver(
        whileAlive(weak_from_this(), [](MCommonFirmwareUpgradeWC& self) { self.curDeviceChanged(); }));
}

bool MCommonFirmwareUpgradeWC::checkFlashSize(std::int64_t flashSize) const
{
    // The whole file length, header included, is compared, not the payload alone.
    return FirmwareImage::checkFlashSize(firmwareData.size(), flashSize);
}

std::optional<MCommonFirmwareUpgradeWC::FlashTarget> MCommonFirmwareUpgradeWC::flashTarget() const
{
    FlashTarget target;
    target.device = m_devices.curDevice();
    const std::vector<MHIDManager::DeviceRefPtr> refs = m_devices.deviceRefsOf(target.device);
    // Every send uses the first interface. No device, no interfaces or a null first interface each
    // give none.
    if (!target.device || refs.empty() || !refs.front())
        return std::nullopt;
    target.deviceRef = refs.front();
    return target;
}

std::optional<MCommonFirmwareUpgradeWC::FlashTarget> MCommonFirmwareUpgradeWC::flashTargetOrEnd()
{
    std::optional<FlashTarget> target = flashTarget();
    if (!target)
        failFlash(kDeviceLost);
    return target;
}

bool MCommonFirmwareUpgradeWC::sendToDevice(const FlashTarget& target, const QByteArray* bytes,
                                            std::int64_t reportLength, const char* step, bool mayFail)
{
    // A null request means no request was built for this device. That always ends the flash, even
    // when mayFail is set.
    if (!bytes) {
        qCWarning(lvPages, "no %s request for %s; the update stops", step, qPrintable(target.device->vpID));
        failFlash(kSendFailed);
        return false;
    }
    const std::int32_t status =
        m_devices.handler().sendReqData(bytes, 0, reportLength, target.deviceRef->getHIDDeviceRef());
    if (status == lv::platform::HidStatus::Success)
        return true;
    qCWarning(lvPages, "sending the %s request to %s failed (0x%08x)", step, qPrintable(target.device->vpID),
              std::uint32_t(status));
    // With mayFail the failure is only logged and true returned, so the caller keeps waiting for
    // the device.
    if (mayFail)
        return true;
    failFlash(kSendFailed);
    return false;
}

void MCommonFirmwareUpgradeWC::failFlash(const QString& message)
{
    // The short-answer line is written and the state set to idle, so late answers and timers find
    // nothing to do. All four timers stop, and then the error message re-enables the controls.
    logIgnoredAnswers();
    upgradeStatus.store(UpgradeStatus::Idle);
    m_stepTimeout.cancel();
    m_bootLoaderWait.cancel();
    m_torlaSender.cancel();
    m_restartWait.cancel();
    updateShowStatusLab(message, true);
}

void MCommonFirmwareUpgradeWC::armStepTimeout(Duration after, const QString& message)
{
    // Each arming takes a fresh handle. Cancelling the old one makes its queued task do nothing,
    // so only the latest step's timeout can fire.
    m_stepTimeout.cancel();
    m_stepTimeout = TimerHandle::make();
    Services::scheduler().mainQueue().asyncAfter(
        after, m_stepTimeout.guard(whileAlive(weak_from_this(), [message](MCommonFirmwareUpgradeWC& self) {
            // A flash that has already ended, by a failure or by the last package, has nothing
            // left to stop.
            if (self.upgradeStatus.load() == UpgradeStatus::Idle)
                return;
            qCWarning(lvPages, "firmware update stopped: %s", qUtf8Printable(message));
            self.failFlash(message);
        })));
}

void MCommonFirmwareUpgradeWC::armRestartTimeout()
{
    m_restartWait.cancel();
    m_restartWait = TimerHandle::make();
    Services::scheduler().mainQueue().asyncAfter(
        kRestartTimeout, m_restartWait.guard(whileAlive(weak_from_this(), [](MCommonFirmwareUpgradeWC& self) {
            // Acts only while idle, the state after the last package. A flash started again
            // meanwhile is left alone.
            if (self.upgradeStatus.load() != UpgradeStatus::Idle)
                return;
            const std::optional<FlashTarget> target = self.flashTarget();
            // A missing or different current device means the tablet restarted or left, which is
            // the expected end. Only the same device object still present counts as not restarted.
            if (!target || target->device != self.m_flashDevice.lock())
                return;
            qCWarning(lvPages, "%s took the last package but did not restart", qPrintable(target->device->vpID));
            self.failFlash(kNotRestarted);
        })));
}

void MCommonFirmwareUpgradeWC::closeWindow()
{
    // The timers stop at once, before the close reaches the window on the main queue, so no
    // timeout fires on a closing window. The state is left unchanged.
    logIgnoredAnswers();
    m_stepTimeout.cancel();
    m_bootLoaderWait.cancel();
    m_torlaSender.cancel();
    m_restartWait.cancel();
    onMainQueue([](MCommonFirmwareUpgradeWC& self) {
        if (self.closeWindowBlock)
            self.closeWindowBlock();
    });
}

void MCommonFirmwareUpgradeWC::enterBoot()
{
    // A restart wait left from an earlier flash must not fail this one.
    m_restartWait.cancel();
    updateShowStatusLab(kWaitingForBootLoader, false);
    // A positive maxPackag is required even on the Torla route, which does not use it.
    if (firmwareData.isEmpty() || maxPackag <= 0) {
        failFlash(kNoFirmwareData);
        return;
    }
    const std::optional<FlashTarget> target = flashTargetOrEnd();
    if (!target)
        return;
    const MHIDDevice& device = *target->device;
    // A device already on the Torla boot loader goes straight to the size request. A device with
    // no flash route ends with kUseUsb.
    switch (device.transport().flashRoute()) {
    case FlashRoute::None:
        failFlash(kUseUsb);
        return;
    case FlashRoute::TorlaBootLoader:
        checkFlash();
        return;
    case FlashRoute::VendorRequests:
        break;
    }
    // deviceSystem 0 leads straight to the flash check, as it does in pollBootLoader.
    if (device.deviceSystem == 0) {
        checkFlash();
        return;
    }
    // From here the device is expected to leave and come back. curDeviceChanged picks up its
    // return, and if it does not return the timeout ends the flash after ten seconds with
    // kNotReturned.
    upgradeStatus.store(UpgradeStatus::EnteringBoot);
    armStepTimeout(kReturnTimeout, kNotReturned);
    if (FirmwareChecks::isTorla(device)) {
        torlaEnterBoot();
        return;
    }
    const auto req = MHIDInterfaceHandler::getEnterBootReqDataWithDevice(target->device.get(), target->deviceRef.get());
    // The device may leave the bus before the write is confirmed; its return is what counts.
    sendToDevice(*target, req ? &req->req_data : nullptr, req ? req->reportLength : 0, "enter-boot", true);
}

void MCommonFirmwareUpgradeWC::torlaEnterBoot()
{
    const std::optional<FlashTarget> target = flashTargetOrEnd();
    if (!target)
        return;
    // A zeroed 255-byte buffer; the result is only logged.
    std::array<std::uint8_t, kControlBufferLength> buffer{};
    const std::int32_t result = m_devices.sendCTLReqData(buffer.data(), kControlBufferLength, target->deviceRef.get());
    // The device may leave the bus before it answers; its return is what counts.
    if (result != lv::platform::HidStatus::Success)
        qCInfo(lvPages, "the boot-loader control request to %s returned 0x%08x", qPrintable(target->device->vpID),
               std::uint32_t(result));
}

void MCommonFirmwareUpgradeWC::checkFlash()
{
    const std::optional<FlashTarget> target = flashTargetOrEnd();
    if (!target)
        return;
    updateShowStatusLab(kCheckingFlash, false);
    // Kept weakly, so curDeviceChanged and the restart timeout can tell whether the current device
    // is still the one being flashed.
    m_flashDevice = target->device;
    switch (target->device->transport().flashRoute()) {
    case FlashRoute::VendorRequests: {
        upgradeStatus.store(UpgradeStatus::CheckingFlash);
        armStepTimeout(kAnswerTimeout, kNoAnswer);
        const auto req =
            MHIDInterfaceHandler::getCheckFlashReqDataWithDevice(target->device.get(), target->deviceRef.get());
        sendToDevice(*target, req ? &req->req_data : nullptr, req ? req->reportLength : 0, "check-flash");
        return;
    }
    case FlashRoute::TorlaBootLoader: {
        upgradeStatus.store(UpgradeStatus::CheckingFlash);
        armStepTimeout(kAnswerTimeout, kNoAnswer);
        // Torla size request: header bytes 01 02, then the file length little-endian in bytes 2 to
        // 5. A 70000-byte file (0x00011170) gives 70 11 01 00.
        QByteArray request(kTorlaReportLength, '\0');
        request[0] = 0x01;
        request[1] = 0x02;
        const auto length = std::uint32_t(firmwareData.size());
        for (int i = 0; i < 4; ++i)
            request[2 + i] = char((length >> (8 * i)) & 0xFF);
        sendToDevice(*target, &request, kTorlaReportLength, "flash");
        return;
    }
    case FlashRoute::None:
        failFlash(kUseUsb);
        return;
    }
}

void MCommonFirmwareUpgradeWC::sendFirmwareInfo()
{
    updateShowStatusLab(kSendingInfo, false);
    if (firmwareData.isEmpty()) {
        failFlash(kNoFirmwareData);
        return;
    }
    const std::optional<FlashTarget> target = flashTargetOrEnd();
    if (!target)
        return;
    upgradeStatus.store(UpgradeStatus::SendingInfo);
    armStepTimeout(kAnswerTimeout, kNoAnswer);
    const QByteArray parameter = FirmwareImage::firmwareInfoParameter(firmwareData);
    const auto req = MHIDInterfaceHandler::getFirmwareInfoReqDataWithDevice(target->device.get(),
                                                                            target->deviceRef.get(), parameter);
    sendToDevice(*target, req ? &req->req_data : nullptr, req ? req->reportLength : 0, "firmware-info");
}

void MCommonFirmwareUpgradeWC::sendFirmwareData()
{
    // Progress is shown before the checks, as packages done out of maxPackag.
    updateShowStatusLab(progressText(localizedString(kSendingData), binIndex, maxPackag), false);
    const QByteArrayView package = FirmwareImage::package(firmwareData, binIndex);
    // binIndex must lie in 0 to maxPackag - 1, and FirmwareImage must give a non-empty package for
    // it.
    if (firmwareData.isEmpty() || binIndex < 0 || binIndex >= maxPackag || package.isEmpty()) {
        qCWarning(lvPages, "no package %lld of %lld in the firmware data", qlonglong(binIndex), qlonglong(maxPackag));
        failFlash(kNoFirmwareData);
        return;
    }
    const std::optional<FlashTarget> target = flashTargetOrEnd();
    if (!target)
        return;
    upgradeStatus.store(UpgradeStatus::SendingData);
    // With 5 packages, index 4 is the last.
    const bool last = binIndex == maxPackag - 1;
    if (last) {
        // The last answer comes in state idle and is ignored: the device restarts and the window closes.
        upgradeStatus.store(UpgradeStatus::Idle);
        m_stepTimeout.cancel();
        armRestartTimeout();
    } else {
        armStepTimeout(kAnswerTimeout, kNoAnswer);
    }
    // Seven bytes go before the package: the last flag, then ulLastPackageLen, the package index
    // and kPackageLength as 16-bit big-endian values. Package 3 of a non-final run gives 00, the
    // two length bytes, 00 03, then the two package-length bytes.
    QByteArray parameter(7, '\0');
    parameter[0] = char(last ? 1 : 0);
    putBig16(parameter, 1, std::uint16_t(ulLastPackageLen));
    putBig16(parameter, 3, std::uint16_t(binIndex));
    putBig16(parameter, 5, std::uint16_t(FirmwareImage::kPackageLength));
    parameter.append(package.data(), package.size());
    const auto req = MHIDInterfaceHandler::getFirmwareDataReqDataWithDevice(target->device.get(),
                                                                            target->deviceRef.get(), parameter);
    // binIndex advances before the send, so the next answer calls for the following package.
    ++binIndex;
    sendToDevice(*target, req ? &req->req_data : nullptr, req ? req->reportLength : 0, "firmware-data");
}

void MCommonFirmwareUpgradeWC::sendTorlaFirmwareData()
{
    const std::optional<FlashTarget> target = flashTargetOrEnd();
    if (!target)
        return;
    upgradeStatus.store(UpgradeStatus::SendingData);
    // The Torla route waits for no answer per piece, so no step timeout runs while the pieces go
    // out. One is armed only after the last piece.
    m_stepTimeout.cancel();
    m_torlaSender.cancel();
    m_torlaSender = TimerHandle::make();
    // The task captures the file by value and the device weakly, so later changes to firmwareData
    // do not reach the pieces and the device is not kept alive.
    const auto first = [file = firmwareData, device = std::weak_ptr(target->device), sender = m_torlaSender](
                           MCommonFirmwareUpgradeWC& self) { self.sendTorlaPiece(file, device, 0, sender); };
    torlaQueue().async(m_torlaSender.guard(forTorlaQueue(weak_from_this(), first)));
}

// One piece per turn of the sender's queue, 0.01 s apart; the controller is held only while a piece
// is handled, so the sender stops as soon as the window is gone, and the controller still ends on the
// main thread (forTorlaQueue).
void MCommonFirmwareUpgradeWC::sendTorlaPiece(const QByteArray& file, const std::weak_ptr<MHIDDevice>& device,
                                              std::int64_t piece, const TimerHandle& sender)
{
    // Pieces round up, so 130 bytes give 3 pieces of 62, 62 and 6 bytes.
    const std::int64_t pieces = (file.size() + kTorlaPieceLength - 1) / kTorlaPieceLength;
    // This runs on the sender's queue. Any state other than SendingData means the flash ended, so
    // the chain stops.
    if (upgradeStatus.load() != UpgradeStatus::SendingData)
        return;
    updateShowStatusLab(progressText(localizedString(kSendingData), piece, pieces), false);
    const auto sendPiece = [file, device, piece, pieces, sender](MCommonFirmwareUpgradeWC& self) {
        if (self.upgradeStatus.load() != UpgradeStatus::SendingData)
            return;
        // The device is locked afresh for each piece. A device without a usable first interface
        // ends the flash as lost, decided on the main queue, where the state is checked again.
        const std::shared_ptr<MHIDDevice> target = device.lock();
        const std::vector<MHIDManager::DeviceRefPtr> refs = self.m_devices.deviceRefsOf(target);
        if (refs.empty() || !refs.front() || !refs.front()->getHIDDeviceRef()) {
            qCWarning(lvPages, "the boot loader left while the firmware was sent");
            self.onMainQueue([](MCommonFirmwareUpgradeWC& controller) {
                if (controller.upgradeStatus.load() == UpgradeStatus::SendingData)
                    controller.failFlash(kDeviceLost);
            });
            return;
        }
        QByteArray report(kTorlaReportLength, '\0');
        report[0] = 0x01;
        report[1] = 0x03;
        const QByteArray bytes = file.mid(piece * kTorlaPieceLength, kTorlaPieceLength);
        // The last piece may be shorter; the rest of the report stays zero.
        report.replace(2, bytes.size(), bytes);
        const std::int32_t status =
            self.m_devices.handler().sendReqData(&report, 0, kTorlaReportLength, refs.front()->getHIDDeviceRef());
        if (status != lv::platform::HidStatus::Success) {
            qCWarning(lvPages, "firmware piece %lld of %lld could not be sent (0x%08x)", qlonglong(piece),
                      qlonglong(pieces), std::uint32_t(status));
            self.onMainQueue([](MCommonFirmwareUpgradeWC& controller) {
                if (controller.upgradeStatus.load() == UpgradeStatus::SendingData)
                    controller.failFlash(kSendFailed);
            });
            return;
        }
        // Each piece queues the next only after its own send succeeds, so the pieces go out
        // strictly in order, one per pause.
        if (piece + 1 < pieces) {
            const auto next = [file, device, piece, sender](MCommonFirmwareUpgradeWC& later) {
                later.sendTorlaPiece(file, device, piece + 1, sender);
            };
            torlaQueue().async(sender.guard(forTorlaQueue(self.weak_from_this(), next)));
            return;
        }
        // After the last piece the end report is awaited. Its timeout is armed on the main queue.
        self.onMainQueue([](MCommonFirmwareUpgradeWC& controller) {
            if (controller.upgradeStatus.load() == UpgradeStatus::SendingData)
                controller.armStepTimeout(kAnswerTimeout, kNoAnswer);
        });
    };
    torlaQueue().asyncAfter(kTorlaPiecePause, sender.guard(forTorlaQueue(weak_from_this(), sendPiece)));
}

void MCommonFirmwareUpgradeWC::receiveUpgradeData(const QByteArray& report)
{
    // The route is chosen by the current device, read afresh, not by the device the window was
    // opened for.
    const std::shared_ptr<MHIDDevice> device = m_devices.curDevice();
    if (!device)
        return;
    if (FirmwareChecks::isTorla(*device))
        receiveTorlaData(report, *device);
    else
        receiveStandardData(report);
}

void MCommonFirmwareUpgradeWC::receiveStandardData(const QByteArray& report)
{
    if (report.size() < kStandardAnswerCommandEnd) {
        countIgnoredAnswer(report.size());
        return;
    }
    const std::uint32_t command = big32(report, 10);
    const UpgradeStatus state = upgradeStatus.load();
    // An answer is acted on only in the matching state. Any other command, or the right command in
    // the wrong state, is dropped without a word.
    if (state == UpgradeStatus::CheckingFlash && command == kAnswerFlashCheck) {
        if (report.size() < kFlashCheckAnswerLength) {
            qCInfo(lvPages, "flash-check answer of %lld bytes ignored", qlonglong(report.size()));
            return;
        }
        m_stepTimeout.cancel();
        // A nonzero status byte at 15 fails the check before the size is read.
        if (report[15] != 0) {
            failFlash(kFlashCheckFailed);
            return;
        }
        const std::uint32_t flashSize = big32(report, 16);
        if (checkFlashSize(flashSize))
            sendFirmwareInfo();
        else
            failFlash(kFlashTooSmall);
    } else if ((state == UpgradeStatus::SendingInfo && command == kAnswerFirmwareInfo)
               || (state == UpgradeStatus::SendingData && command == kAnswerFirmwareData)) {
        // The info answer and every data answer both lead to the next package. After the last
        // package the state is idle, so that answer matches nothing here.
        m_stepTimeout.cancel();
        sendFirmwareData();
    }
}

void MCommonFirmwareUpgradeWC::receiveTorlaData(const QByteArray& report, const MHIDDevice& device)
{
    // Reports from a Torla device that is not on its boot-loader route are ignored.
    if (device.transport().flashRoute() != FlashRoute::TorlaBootLoader)
        return;
    if (report.size() < 2) {
        countIgnoredAnswer(report.size());
        return;
    }
    // Only the first two bytes are compared. 02 02 is the end report, and it carries its result in
    // byte 2.
    const bool accepted = report[0] == 0x02 && report[1] == 0x01;
    const bool ended = report[0] == 0x02 && report[1] == 0x02;
    const UpgradeStatus state = upgradeStatus.load();
    // Any reply other than accepted during the flash check is reported as kFlashTooSmall.
    if (state == UpgradeStatus::CheckingFlash) {
        m_stepTimeout.cancel();
        if (accepted)
            sendTorlaFirmwareData();
        else
            failFlash(kFlashTooSmall);
    } else if (state == UpgradeStatus::SendingData) {
        // A two-byte end report is passed over, and any step timeout already armed keeps running.
        if (ended && report.size() < 3) {
            qCInfo(lvPages, "firmware update end report without its result ignored");
            return;
        }
        // Any other report of two or more bytes ends the sending. The state goes idle and the
        // sender is cancelled first, so no further piece goes out.
        upgradeStatus.store(UpgradeStatus::Idle);
        m_stepTimeout.cancel();
        m_torlaSender.cancel();
        logIgnoredAnswers();
        if (!ended) {
            qCWarning(lvPages, "report %02x %02x while the firmware was sent; the update stops",
                      std::uint8_t(report[0]), std::uint8_t(report[1]));
            // An unexpected report re-enables the controls without an error text.
            enableUI(true);
        } else if (report[2] == 0) {
            updateShowStatusLab(kUpdateSucceeded, false);
        } else {
            failFlash(kTorlaFailed);
        }
    }
}

void MCommonFirmwareUpgradeWC::countIgnoredAnswer(qsizetype length)
{
    // The first count of a run sets both bounds, so lengths 3, 1 and 5 give a shortest of 1 and a
    // longest of 5.
    m_ignoredShortest = m_ignoredAnswers == 0 ? length : std::min(m_ignoredShortest, length);
    m_ignoredLongest = m_ignoredAnswers == 0 ? length : std::max(m_ignoredLongest, length);
    ++m_ignoredAnswers;
}

void MCommonFirmwareUpgradeWC::logIgnoredAnswers()
{
    if (m_ignoredAnswers == 0)
        return;
    // One number when every length was the same, such as "12"; otherwise a range, such as "1 to
    // 5".
    const QString lengths = m_ignoredShortest == m_ignoredLongest
                              ? QString::number(m_ignoredShortest)
                              : QStringLiteral("%1 to %2").arg(m_ignoredShortest).arg(m_ignoredLongest);
    qCInfo(lvPages, "%lld firmware update answers of %s bytes, too short to read, ignored", qlonglong(m_ignoredAnswers),
           qPrintable(lengths));
    // Only the count is reset. The next count restarts both bounds.
    m_ignoredAnswers = 0;
}

void MCommonFirmwareUpgradeWC::curDeviceChanged()
{
    const std::shared_ptr<MHIDDevice> device = m_devices.curDevice();
    const UpgradeStatus state = upgradeStatus.load();
    switch (state) {
    case UpgradeStatus::Idle: {
        // While idle after the last package, a device other than the flashed one means the restart
        // happened, so the restart wait stops.
        if (device != m_flashDevice.lock())
            m_restartWait.cancel();
        // The window closes when no device remains or the current device is of another model than
        // the one it opened for. The same model coming back keeps it open.
        const QString openedFor = curDevice ? curDevice->modelName : QString();
        if (!device || device->modelName != openedFor)
            closeWindow();
        return;
    }
    case UpgradeStatus::EnteringBoot:
        // In EnteringBoot a device leaving is expected; only a device coming back is acted on.
        if (!device)
            return;
        switch (device->transport().flashRoute()) {
        // A vendor-route device back on the bus must still report its chip and system, so it is
        // polled. A Torla boot loader can take the size request at once.
        case FlashRoute::VendorRequests:
            m_stepTimeout.cancel();
            waitForBootLoader();
            return;
        case FlashRoute::TorlaBootLoader:
            m_stepTimeout.cancel();
            checkFlash();
            return;
        case FlashRoute::None:
            return;
        }
        return;
    case UpgradeStatus::CheckingFlash:
    case UpgradeStatus::SendingInfo:
    case UpgradeStatus::SendingData:
        break;
    }
    // In states 2 to 4, losing the device or having any other device become current ends the
    // flash.
    const std::shared_ptr<MHIDDevice> flashed = m_flashDevice.lock();
    if (!device || device != flashed) {
        qCWarning(lvPages, "the device left during the update (state %lld)", static_cast<long long>(state));
        failFlash(kDeviceLost);
    }
}

void MCommonFirmwareUpgradeWC::waitForBootLoader()
{
    // Each wait takes a fresh handle, so the polls of an earlier wait stop when it is cancelled.
    m_bootLoaderWait.cancel();
    m_bootLoaderWait = TimerHandle::make();
    pollBootLoader(0, m_bootLoaderWait);
}

// Polls on the main queue, where the device manager writes the fields read here, so nothing blocks
// and no field is read while it is written.
void MCommonFirmwareUpgradeWC::pollBootLoader(int poll, const TimerHandle& wait)
{
    // Stops once the flash has left EnteringBoot, through a failure or a step already taken.
    if (upgradeStatus.load() != UpgradeStatus::EnteringBoot)
        return;
    const std::shared_ptr<MHIDDevice> device = m_devices.curDevice();
    // The device is ready once cpu is nonzero and deviceSystem is no longer -1. A system of 0 goes
    // on to the flash check, and any other value closes the window.
    if (device && device->cpu != 0 && device->deviceSystem != -1) {
        if (device->deviceSystem == 0)
            checkFlash();
        else
            closeWindow();
        return;
    }
    if (poll >= kBootLoaderPolls) {
        failFlash(kBootLoaderMissing);
        return;
    }
    Services::scheduler().mainQueue().asyncAfter(
        kBootLoaderPollInterval, wait.guard(whileAlive(weak_from_this(), [poll, wait](MCommonFirmwareUpgradeWC& self) {
            self.pollBootLoader(poll + 1, wait);
        })));
}
