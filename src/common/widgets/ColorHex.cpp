/*
 * Reads and writes the skins' "#rrggbb" colours. Parsing takes each digit pair through
 * hexDigitValue into a 0 to 1 component, and writing clamps each component and cuts it to a byte.
 */
#include "common/widgets/ColorHex.h"

#include "common/core/HexDigit.h"

#include <algorithm>
#include <cmath>

namespace {

int pairValue(QChar high, QChar low)
{
    const int first = lv::hexDigitValue(high);
    if (first < 0)
        return 0;
    const int second = lv::hexDigitValue(low);
    // A bad second digit keeps only the first: "1G" gives 1, not 16.
    return second < 0 ? first : first * 16 + second;
}

int toByte(double component)
{
    // 16-bit channels turn 128/255 into 0.50196078431372548, which times 255 lands a hair below 128.
    constexpr double kChannelRoundOff = 1e-9;
    // Clamping writes out-of-range components as 00 or ff.
    return int(std::trunc(std::clamp(component, 0.0, 1.0) * 255.0 + kChannelRoundOff));
}

} // namespace

std::optional<QColor> colorWithRGBHex(const QString& text)
{
    if (text.size() != 7 || !text.startsWith(u'#'))
        return std::nullopt;
    const auto component = [&](qsizetype at) { return float(pairValue(text[at], text[at + 1])) / 255.0f; };
    return QColor::fromRgbF(component(1), component(3), component(5), 1.0f);
}

QColor colorWithRGBInt(std::int32_t rgb)
{
    // Made unsigned so the shifts and masks act on the bits alone; the top byte is ignored.
    const auto bits = std::uint32_t(rgb);
    return QColor::fromRgbF(float((bits >> 16) & 0xFF) / 255.0f, float((bits >> 8) & 0xFF) / 255.0f,
                            float(bits & 0xFF) / 255.0f, 1.0f);
}

std::optional<QString> colorToHexStr(const QColor& color)
{
    if (!color.isValid())
        return std::nullopt;
    const QColor rgb = color.toRgb();
    return QString::asprintf("#%02x%02x%02x", toByte(rgb.redF()), toByte(rgb.greenF()), toByte(rgb.blueF()));
}
