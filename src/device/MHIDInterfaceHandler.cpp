/*
 * Builds requests from a device and its interface by first checking that both exist. It then
 * passes the interface's report length and the device's tilt flag to the fixed USB builders, or
 * defers to the device's transport for status and connect. It also reads the three command words
 * out of a device answer and hands them to MUSBReq_GetCmdCode.
 */
#include "device/MHIDInterfaceHandler.h"

#include "device/DeviceLog.h"
#include "device/DeviceTransport.h"
#include "device/MHIDDevice.h"
#include "device/MHIDDeviceRef.h"
#include "device/MHIDInterfaceDefine.h"
#include "platform/RateLimitedLog.h"

#include <QtDebug>

namespace {

// One past the last byte of the third command word (bytes 12-13); a shorter answer cannot hold all
// three.
constexpr qsizetype kAnswerCommandEnd = 14;

} // namespace

// Both must be present; a refusal logs the request's name so the dropped request can be traced.
bool MHIDInterfaceHandler::hasBoth(const MHIDDevice* device, const MHIDDeviceRef* deviceRef, const char* request)
{
    if (device && deviceRef)
        return true;
    qCWarning(lvDevice, "no %s request without a device and an interface", request);
    return false;
}

MHIDInterfaceHandler::Req MHIDInterfaceHandler::getStatusReqDataWithDevice(const MHIDDevice* device,
                                                                           const MHIDDeviceRef* deviceRef)
{
    if (!hasBoth(device, deviceRef, "status"))
        return nullptr;
    // The transport picks the packet form and may give none; the caller sees a missing request
    // either way.
    return device->transport().statusRequest(*device, *deviceRef);
}

MHIDInterfaceHandler::Req MHIDInterfaceHandler::get3111StatusReqDataWithDevice(const MHIDDevice* device,
                                                                               const MHIDDeviceRef* deviceRef)
{
    if (!hasBoth(device, deviceRef, "3111 status"))
        return nullptr;
    // The tilt flag is passed even though the 3111 builder ignores it.
    return getCommon3111StatusReqData_USBWithReportLength(deviceRef->reportLength, device->tilt);
}

MHIDInterfaceHandler::Req MHIDInterfaceHandler::getCpuPenReqDataWithDevice(const MHIDDevice* device,
                                                                           const MHIDDeviceRef* deviceRef)
{
    if (!hasBoth(device, deviceRef, "cpu/pen"))
        return nullptr;
    return getCommonCpuPenReqData_USBWithReportLength(deviceRef->reportLength, device->tilt);
}

MHIDInterfaceHandler::Req MHIDInterfaceHandler::getConnectReqDataWithDevice(const MHIDDevice* device,
                                                                            const MHIDDeviceRef* deviceRef)
{
    // Same result as getCommonConnectReqDataWithDevice, including its checks.
    return getCommonConnectReqDataWithDevice(device, deviceRef);
}

MHIDInterfaceHandler::Req MHIDInterfaceHandler::getCommonConnectReqDataWithDevice(const MHIDDevice* device,
                                                                                  const MHIDDeviceRef* deviceRef)
{
    if (!hasBoth(device, deviceRef, "connect"))
        return nullptr;
    return device->transport().connectRequest(*device, *deviceRef);
}

MHIDInterfaceHandler::Req MHIDInterfaceHandler::getEnterBootReqDataWithDevice(const MHIDDevice* device,
                                                                              const MHIDDeviceRef* deviceRef)
{
    if (!hasBoth(device, deviceRef, "enter-boot"))
        return nullptr;
    // The boot, flash and firmware builders take no tilt flag: only the interface's report length
    // shapes them.
    return getCommonEnterBootReqData_USBWithReportLength(deviceRef->reportLength);
}

MHIDInterfaceHandler::Req MHIDInterfaceHandler::getCheckFlashReqDataWithDevice(const MHIDDevice* device,
                                                                               const MHIDDeviceRef* deviceRef)
{
    if (!hasBoth(device, deviceRef, "check-flash"))
        return nullptr;
    return getCommonCheckFlashReqData_USBWithReportLength(deviceRef->reportLength);
}

MHIDInterfaceHandler::Req MHIDInterfaceHandler::getFirmwareInfoReqDataWithDevice(const MHIDDevice* device,
                                                                                 const MHIDDeviceRef* deviceRef,
                                                                                 QByteArrayView par)
{
    if (!hasBoth(device, deviceRef, "firmware-info"))
        return nullptr;
    // `par` is the payload after the packet header; the builder refuses it when header and payload
    // overrun the report length.
    return getCommonFirmwareInfoReqData_USBWithReportLength(deviceRef->reportLength, par);
}

MHIDInterfaceHandler::Req MHIDInterfaceHandler::getFirmwareDataReqDataWithDevice(const MHIDDevice* device,
                                                                                 const MHIDDeviceRef* deviceRef,
                                                                                 QByteArrayView par)
{
    if (!hasBoth(device, deviceRef, "firmware-data"))
        return nullptr;
    return getCommonFirmwareDataReqData_USBWithReportLength(deviceRef->reportLength, par);
}

MHIDInterfaceHandler::Req MHIDInterfaceHandler::getResetSystemReqDataWithDevice(const MHIDDevice* device,
                                                                                const MHIDDeviceRef* deviceRef)
{
    if (!hasBoth(device, deviceRef, "reset-system"))
        return nullptr;
    return getResetSystemReqData_USB_TorlaWithReportLength(deviceRef->reportLength);
}

std::optional<MUSBCmdCode> MHIDInterfaceHandler::getCommonCmdCodeByParsingData(QByteArrayView data)
{
    // Checked before any read. getNumFromData alone would read the missing bytes of a short answer
    // as zeros instead of failing.
    if (data.size() < kAnswerCommandEnd) {
        // Static, so one limiter spans all calls and a flood of short answers logs only what it
        // admits.
        static lv::platform::RateLimitedLog commandless(lvDevice, "device answers without a command");
        if (commandless.admit())
            qCWarning(lvDevice, "device answer of %lld bytes holds no command; dropped", qlonglong(data.size()));
        return std::nullopt;
    }
    // Reads two bytes at `at`, high byte first: 0x01 0x02 at bytes 8-9 give the word 0x0102.
    auto word = [&](std::size_t at) { return std::uint16_t(MHIDData::getNumFromData(data, MHIDRange{at, 2})); };
    return MUSBReq_GetCmdCode(word(8), word(10), word(12));
}
