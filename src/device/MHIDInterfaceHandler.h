#pragma once

#include "device/MHIDInterfaceReq.h"
#include "device/MUSBReq.h"

#include <QByteArrayView>

#include <cstdint>
#include <memory>
#include <optional>

class MHIDDevice;
class MHIDDeviceRef;

// The builders of every request for a tablet, and the reader of the command a device answer names.
// A builder gives none when it has no request to make; a USB packet longer than the report length
// it would be sent with is refused (none, with a log line): cut, it would lose its CRC.
class MHIDInterfaceHandler {
public:
    using Req = std::shared_ptr<MHIDInterfaceReq>;

    // USB requests by report length: report id 0, sent with the given report length.
    static Req getCommonStatusReqData_USBWithReportLength(std::int64_t reportLength, bool tilt);
    // The tilt flag is not used: the command has one form.
    static Req getCommon3111StatusReqData_USBWithReportLength(std::int64_t reportLength, bool tilt);
    static Req getCommonCpuPenReqData_USBWithReportLength(std::int64_t reportLength, bool tilt);
    static Req getCommonConnectReqData_USBWithReportLength(std::int64_t reportLength);
    static Req getCommonEnterBootReqData_USBWithReportLength(std::int64_t reportLength);
    static Req getCommonCheckFlashReqData_USBWithReportLength(std::int64_t reportLength);
    static Req getCommonFirmwareInfoReqData_USBWithReportLength(std::int64_t reportLength, QByteArrayView par);
    static Req getCommonFirmwareDataReqData_USBWithReportLength(std::int64_t reportLength, QByteArrayView par);
    static Req getResetSystemReqData_USB_TorlaWithReportLength(std::int64_t reportLength);
    // The fixed 8-byte connect requests of the old form (02 B0 04 00 ...) and of the Torla line
    // (09 01 04 00 ...), followed by zeros up to the report length; 8 bytes are sent.
    static Req getCommonConnectReqData_USB_OldWithReportLength(std::int64_t reportLength);
    static Req getCommonConnectReqData_USB_TorlaWithReportLength(std::int64_t reportLength);

    // Bluetooth LE requests: report id 6, exactly the packet is sent.
    static Req getCommonConnectReqData_BLE2();
    // The same bytes as getCommonConnectReqData_BLE2, built through MBLEReq_SetConnectHW.
    static Req getCommonConnectReqData_BLE();
    static Req getCommonBaseInfoReqData_BLE();

    // Requests by device: the interface's report length, the device's tilt flag. Each gives none when
    // the device or the interface is missing.
    // The device's transport's status request: none but over USB.
    static Req getStatusReqDataWithDevice(const MHIDDevice* device, const MHIDDeviceRef* deviceRef);
    static Req get3111StatusReqDataWithDevice(const MHIDDevice* device, const MHIDDeviceRef* deviceRef);
    // The USB form, whatever the transport.
    static Req getCpuPenReqDataWithDevice(const MHIDDevice* device, const MHIDDeviceRef* deviceRef);
    static Req getConnectReqDataWithDevice(const MHIDDevice* device, const MHIDDeviceRef* deviceRef);
    // The device's transport's connect request: Bluetooth LE its connect packet; USB the old-style connect
    // (connectCMD, 8 bytes sent) when the device connects the old way, else the connect packet; any other
    // transport none.
    static Req getCommonConnectReqDataWithDevice(const MHIDDevice* device, const MHIDDeviceRef* deviceRef);
    static Req getEnterBootReqDataWithDevice(const MHIDDevice* device, const MHIDDeviceRef* deviceRef);
    static Req getCheckFlashReqDataWithDevice(const MHIDDevice* device, const MHIDDeviceRef* deviceRef);
    static Req getFirmwareInfoReqDataWithDevice(const MHIDDevice* device, const MHIDDeviceRef* deviceRef,
                                                QByteArrayView par);
    static Req getFirmwareDataReqDataWithDevice(const MHIDDevice* device, const MHIDDeviceRef* deviceRef,
                                                QByteArrayView par);
    static Req getResetSystemReqDataWithDevice(const MHIDDevice* device, const MHIDDeviceRef* deviceRef);

    // The command a USB device answer (whole report, id byte first) names: the big-endian words at
    // bytes 8-9, 10-11 and 12-13; none, with a log line, for a report too short to hold them.
    static std::optional<MUSBCmdCode> getCommonCmdCodeByParsingData(QByteArrayView data);

    // The code little-endian in bytes 0-3, zeros up to the report length (at least 8 bytes in all);
    // 8 bytes are sent.
    static Req eightByteConnect(std::int64_t reportLength, std::uint32_t code);

private:
    // Whether a packet of that size can go out whole with the report length; logs the refusal.
    static bool packetFits(std::size_t packetSize, std::int64_t reportLength, const char* request);
    static Req packetWithoutPayload(std::int64_t reportLength, MUSBCmdCode cmd, const char* request);
    static Req packetWithPayload(std::int64_t reportLength, MUSBCmdCode cmd, QByteArrayView par, const char* request);
    static bool hasBoth(const MHIDDevice* device, const MHIDDeviceRef* deviceRef, const char* request);
};
