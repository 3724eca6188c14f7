/*
 * Reads big-endian numbers out of device byte buffers, formats bytes as hex text for logs, and
 * renders device versions as text.
 */
#include "device/MHIDInterfaceDefine.h"

#include <algorithm>

std::int32_t MHIDData::getNumFromData(QByteArrayView data, MHIDRange range)
{
    const auto size = std::size_t(data.size());
    if (range.length == 0 || range.location >= size)
        return 0;
    // The range is cut at the buffer's end: for bytes 0x12 0x34 0x56 and range {1, 5}, end is 1 +
    // min(5, 2) = 3, so bytes 1-2 give 0x3456.
    const std::size_t end = range.location + std::min(range.length, size - range.location);
    std::uint32_t number = 0;
    for (std::size_t i = range.location; i < end; ++i)
        number = (number << 8) | std::uint8_t(data[qsizetype(i)]);
    return std::int32_t(number);
}

std::optional<QString> MHIDData::stringWithData(const QByteArray* data, bool showLog, const QString& msgTip)
{
    Q_UNUSED(showLog);
    Q_UNUSED(msgTip);
    if (!data)
        return std::nullopt;
    static constexpr char kDigits[] = "0123456789abcdef";
    QString text;
    // Five characters per byte: "0x", two digits and a space, which also follows the last byte.
    text.reserve(data->size() * 5);
    for (const char c : *data) {
        const auto byte = std::uint8_t(c);
        text += QLatin1String("0x");
        text += QLatin1Char(kDigits[byte >> 4]);
        text += QLatin1Char(kDigits[byte & 0x0F]);
        text += QLatin1Char(' ');
    }
    return text;
}

namespace lv {

QString versionText(std::uint8_t major, std::uint8_t minor)
{
    // Whole hundredths: the same digits as formatting major + minor / 100.0 with two decimals,
    // without a floating-point step or the locale's decimal separator.
    const int hundredths = major * 100 + minor;
    // Major 3, minor 7 gives 307 hundredths, shown as "3", then ".", then "07".
    return QString::number(hundredths / 100) + QLatin1Char('.')
         + QString::number(hundredths % 100).rightJustified(2, QLatin1Char('0'));
}

} // namespace lv
