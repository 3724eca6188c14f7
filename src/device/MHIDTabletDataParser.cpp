#include "device/MHIDTabletDataParser.h"

#include "common/core/SameText.h"
#include "device/DeviceLog.h"
#include "device/MHIDDevice.h"
#include "platform/RateLimitedLog.h"

#include <QtDebug>

namespace {

// How a report is laid out after its code.
enum class Layout { KeyWord, KeyByte, PenSample };

// Two bytes the length check has already found in the report.
std::uint16_t littleEndian16(QByteArrayView data, qsizetype at)
{
    return std::uint16_t(std::uint8_t(data[at]) | std::uint8_t(data[at + 1]) << 8);
}

// 0 past the report's end.
std::uint8_t byteAt(QByteArrayView data, qsizetype at) { return at < data.size() ? std::uint8_t(data[at]) : 0; }

// Texts that share their characters are equal already: no copy is made then.
void assignText(QString& target, const QString& source)
{
    if (!lv::sharesCharacters(target, source))
        target = source;
}

// A code not named is read as a pen sample too: what it means is the input engine's business.
Layout layoutOf(lv::ReportCode code)
{
    switch (code) {
    case lv::ReportCode::KeyWord:
        return Layout::KeyWord;
    case lv::ReportCode::KeyByte:
        return Layout::KeyByte;
    case lv::ReportCode::Hover:
    case lv::ReportCode::Touch:
    case lv::ReportCode::HoverLower:
    case lv::ReportCode::TouchLower:
    case lv::ReportCode::HoverUpper:
    case lv::ReportCode::TouchUpper:
    case lv::ReportCode::Leave:
        break;
    }
    return Layout::PenSample;
}

// The bytes a report must hold, code included; a pen sample's tilt bytes may be missing.
qsizetype neededLength(Layout layout)
{
    switch (layout) {
    case Layout::KeyWord:
        return 3;
    case Layout::KeyByte:
        return 4;
    case Layout::PenSample:
        break;
    }
    return 7;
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
    const auto code = lv::ReportCode(data[0]);
    const Layout layout = layoutOf(code);
    if (data.size() < neededLength(layout)) {
        static lv::platform::RateLimitedLog shortReports(lvDevice, "short tablet reports");
        if (shortReports.admit()) {
            qCWarning(lvDevice, "tablet report code 0x%02x needs %lld bytes, got %lld; dropped", std::uint8_t(code),
                      qlonglong(neededLength(layout)), qlonglong(data.size()));
        }
        return false;
    }
    // A model handed out again keeps the texts of the device it last came from, most often this one.
    static const QString kNone;
    assignText(model.modelName, aDevice ? aDevice->modelName : kNone);
    assignText(model.vpID, aDevice ? aDevice->vpID : kNone);
    model.mCode = code;
    model.mKeyCode = 0;
    model.mPoint_x = 0;
    model.mPoint_y = 0;
    model.mPress = 0;
    model.mTilt_x = 0;
    model.mTilt_y = 0;
    switch (layout) {
    case Layout::KeyWord:
        model.mKeyCode = littleEndian16(data, 1);
        return true;
    case Layout::KeyByte:
        model.mKeyCode = byteAt(data, 3);
        return true;
    case Layout::PenSample:
        break;
    }
    model.mPoint_x = littleEndian16(data, 1);
    model.mPoint_y = littleEndian16(data, 3);
    model.mPress = littleEndian16(data, 5);
    model.mTilt_x = byteAt(data, 7);
    model.mTilt_y = byteAt(data, 8);
    return true;
}
