// Pen and key reports, as a tablet might send them, through the parser.
#include "device/MHIDDevice.h"
#include "device/MHIDTabletDataParser.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Short reports are logged one by one; the log is not what is fuzzed.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const MHIDDevice device;
    const QByteArrayView report(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto model = MHIDTabletDataParser::getCommonTabletDataModelByParsingData(report, nullptr, &device);
    if (model && (size == 0 || model->mCode != lv::ReportCode(data[0])))
        __builtin_trap();
    return 0;
}
