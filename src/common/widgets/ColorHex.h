#pragma once

#include <QColor>
#include <QString>

#include <cstdint>
#include <optional>

// Colours of the skins' texts. "#" and six hexadecimal digits give an opaque colour, anything else none.
// Each pair is read from its start as far as it has hexadecimal digits: "1G" reads 1, "GG" reads 0.
std::optional<QColor> colorWithRGBHex(const QString& text);
// Red from bits 16 to 23, green from 8 to 15, blue from 0 to 7; opaque.
QColor colorWithRGBInt(std::int32_t rgb);
// "#rrggbb" in lower case, each sRGB component times 255 cut to a whole number; none for an invalid
// colour. A colour made from whole 0 to 255 values gives them back.
std::optional<QString> colorToHexStr(const QColor& color);
