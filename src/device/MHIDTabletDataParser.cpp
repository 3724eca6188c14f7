#include "device/MHIDTabletDataParser.h"

#include "device/DeviceLog.h"
#include "device/MHIDDevice.h"
#include "device/MHIDInterfaceDefine.h"
#include "platform/RateLimitedLog.h"

#include <QtDebug>

namespace {

// The bytes each kind of report must hold, code included.
constexpr qsizetype kKeyReportLength = 3;
constexpr qsizetype kKeyByteReportLength = 4;
constexpr qsizetype kPenSampleLength = 7;

std::uint16_t littleEndian16(QByteArrayView data, std::size_t at)
{
    return MReq_Swap16(std::uint16_t(MHIDData::getNumFromData(data, MHIDRange{at, 2})));
}

std::uint8_t byteAt(QByteArrayView data, std::size_t at)
{
    return std::uint8_t(MHIDData::getNumFromData(data, MHIDRange{at, 1}));
}

qsizetype neededLength(std::uint8_t code)
{
    switch (code) {
    case MHIDTabletDataParser::kKeyReportCode: return kKeyReportLength;
    case MHIDTabletDataParser::kKeyByteReportCode: return kKeyByteReportLength;
    default: return kPenSampleLength;
    }
}

} // namespace

std::shared_ptr<MHIDTabletDataModel> MHIDTabletDataParser::getCommonTabletDataModelByParsingData(
    QByteArrayView data, const MHIDDeviceRef* deviceRef, const MHIDDevice* aDevice)
{
    Q_UNUSED(deviceRef);
    auto model = std::make_shared<MHIDTabletDataModel>();
    return parseTabletDataModel(data, aDevice, *model) ? model : nullptr;
}

bool MHIDTabletDataParser::parseTabletDataModel(QByteArrayView data, const MHIDDevice* aDevice,
                                                MHIDTabletDataModel& model)
{
    if (data.isEmpty()) {
        static lv::platform::RateLimitedLog emptyReports(lvDevice, "empty tablet reports");
        if (emptyReports.admit())
            qCWarning(lvDevice, "empty tablet report dropped");
        return false;
    }
    const auto code = std::uint8_t(data[0]);
    if (data.size() < neededLength(code)) {
        static lv::platform::RateLimitedLog shortReports(lvDevice, "short tablet reports");
        if (shortReports.admit()) {
            qCWarning(lvDevice, "tablet report code 0x%02x needs %lld bytes, got %lld; dropped", code,
                      qlonglong(neededLength(code)), qlonglong(data.size()));
        }
        return false;
    }
    model = MHIDTabletDataModel();
    if (aDevice) {
        model.modelName = aDevice->modelName;
        model.vpID = aDevice->vpID;
    }
    model.mCode = code;
    switch (code) {
    case kKeyReportCode:
        model.mKeyCode = littleEndian16(data, 1);
        break;
    case kKeyByteReportCode:
        model.mKeyCode = byteAt(data, 3);
        break;
    default:
        model.mPoint_x = littleEndian16(data, 1);
        model.mPoint_y = littleEndian16(data, 3);
        model.mPress = littleEndian16(data, 5);
        model.mTilt_x = byteAt(data, 7);
        model.mTilt_y = byteAt(data, 8);
        break;
    }
    return true;
}
