// Device answers of both transports through their readers, and the command reader on its own.
#include "device/BleDeviceAnswer.h"
#include "device/MHIDInterfaceHandler.h"
#include "device/UsbDeviceAnswer.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Short answers are logged one by one; the log is not what is fuzzed.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView report(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto cmd = MHIDInterfaceHandler::getCommonCmdCodeByParsingData(report);
    if (cmd.has_value() != (size >= 14))
        __builtin_trap();
    if (const auto usb = lv::UsbDeviceAnswer::read(report)) {
        if (size < 16 || usb->result != data[15] || !cmd || usb->cmd != *cmd)
            __builtin_trap();
    }
    if (const auto ble = lv::BleDeviceAnswer::read(report)) {
        if (size < 6 || ble->command != MBLEReqCommand(data[1]) || ble->result != data[5])
            __builtin_trap();
    }
    return 0;
}
