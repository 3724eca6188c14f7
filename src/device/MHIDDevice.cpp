/*
 * Describes a tablet model through a field table that maps dictionary keys to its members, with a
 * per-device copy of the controller-name map. It also parses the product type from the first
 * interface's product text. Transport-specific behaviour is delegated to a DeviceTransport chosen
 * by the transport kind.
 */
#include "device/MHIDDevice.h"

#include "device/DeviceTransport.h"

#include <algorithm>
#include <limits>

namespace {

// The map is built once; every device copies it in its constructor.
const std::map<QString, QString>& controllerNames()
{
    // Codes 6, 7 and 8 are not in step with their names.
    static const std::map<QString, QString> names = {
        {"1", "CP1"}, {"2", "CP2"}, {"3", "CP3"}, {"4", "CP4"}, {"5", "CP5"},
        {"8", "CP6"}, {"6", "CP7"}, {"7", "CP8"}, {"9", "CP9"},
    };
    return names;
}

// The leading decimal integer of the text after optional spaces and a sign; 0 when there are no
// digits, and the nearest 32-bit value when the number is larger than that.
std::int32_t leadingInteger(QStringView text)
{
    // Example: "-2147483648" gives a magnitude of 2147483648, which the limit allows, and becomes
    // INT32_MIN; "99999999999" stops growing at 2147483648 and is clamped to INT32_MAX; "x5" gives
    // 0.
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // One above INT32_MAX so that the negative side can still reach INT32_MIN.
    constexpr std::int64_t limit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    std::int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        magnitude = std::min(limit, magnitude * 10 + (text[i].unicode() - u'0'));
    const std::int64_t value = negative ? -magnitude : magnitude;
    return std::int32_t(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

} // namespace

// cpuType is not in the field table, so its contents come only from here.
MHIDDevice::MHIDDevice() : cpuType(controllerNames()) {}

const lv::FieldTable& MHIDDevice::fields()
{
    // Each entry binds a dictionary key to a member; members left out, such as cpuType, are not
    // mapped.
    static const lv::FieldTable table = lv::FieldTable()
                                            .add("vendorID", &MHIDDevice::vendorID)
                                            .add("productID", &MHIDDevice::productID)
                                            .add("vpID", &MHIDDevice::vpID)
                                            .add("modelName", &MHIDDevice::modelName)
                                            .add("displayName", &MHIDDevice::displayName)
                                            .add("tilt", &MHIDDevice::tilt)
                                            .add("mTransport", &MHIDDevice::mTransport)
                                            .add("mTransport_Tip", &MHIDDevice::mTransport_Tip)
                                            .add("isOldConnect", &MHIDDevice::isOldConnect)
                                            .add("deviceRefs", &MHIDDevice::deviceRefs)
                                            .add("firmwareVersion", &MHIDDevice::firmwareVersion)
                                            .add("deviceVersion", &MHIDDevice::deviceVersion)
                                            .add("deviceSystem", &MHIDDevice::deviceSystem)
                                            .add("cpu", &MHIDDevice::cpu)
                                            .add("pen", &MHIDDevice::pen)
                                            .add("power", &MHIDDevice::power)
                                            .add("onlyConnect", &MHIDDevice::onlyConnect)
                                            .add("connectCMD", &MHIDDevice::connectCMD)
                                            .add("connectRecCMD", &MHIDDevice::connectRecCMD)
                                            .add("screenName", &MHIDDevice::screenName);
    return table;
}

const lv::DeviceTransport& MHIDDevice::transport() const { return lv::DeviceTransport::forKind(mTransport); }

std::optional<QString> MHIDDevice::getCpuName() const
{
    // Looks up by decimal text, so cpu 8 finds "8" while an unanswered cpu of 0 finds nothing.
    const auto found = cpuType.find(QString::number(cpu));
    if (found == cpuType.end())
        return std::nullopt;
    return found->second;
}

std::int32_t MHIDDevice::getDeviceProductType_F() const
{
    // A missing or null first interface counts as having no product text.
    if (deviceRefs.empty() || !deviceRefs.front())
        return -1;
    return productTypeFromProduct(deviceRefs.front()->getHIDDeviceRefProduct());
}

std::int32_t MHIDDevice::productTypeFromProduct(const QString& product)
{
    // Example: "Pen (F12)" keeps "F12)" after the last '(', loses ')' and 'F' to leave "12", and
    // gives 12.
    if (!product.contains(QLatin1String("(F")))
        return -1;
    // The last '(' decides, so "X (F5) (v2)" parses "v2" and gives 0; if that '(' is at the end,
    // the result is 0.
    QString type = product.mid(product.lastIndexOf(QLatin1Char('(')) + 1);
    type.remove(QLatin1Char(')'));
    type.remove(QLatin1Char('F'));
    return leadingInteger(type);
}
