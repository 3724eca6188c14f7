/*
 * Reads sizes, frames, sub-dictionaries and picture names out of a layout dictionary. A missing
 * key reads as an empty Value, so each reader returns none or an empty result instead of failing.
 */
#include "shell/NibData.h"

#include "shell/ShellLog.h"

#include <QDebug>

#include <cmath>

namespace lv {
namespace {

// Integers are taken as they are and reals only when finite: "width": 12 gives 12.0, while NaN,
// infinity or a text gives none.
std::optional<double> number(const Value& value, const QString& key)
{
    const Value& field = value[key];
    if (field.isInteger())
        return double(field.toInteger());
    if (!field.isReal() || !std::isfinite(field.toReal()))
        return std::nullopt;
    return field.toReal();
}

std::optional<QSizeF> sizeIn(const Value& value)
{
    const std::optional<double> width = number(value, QStringLiteral("width"));
    const std::optional<double> height = number(value, QStringLiteral("height"));
    // Zero is accepted as a width or height, but a negative one gives none, e.g. width -1.
    if (!width || !height || *width < 0 || *height < 0)
        return std::nullopt;
    return QSizeF(*width, *height);
}

const Value& member(const Dictionary& nib, const QString& key)
{
    // The empty Value is static, so the reference returned for a missing key stays valid for the
    // callers.
    static const Value none;
    const auto found = nib.find(key);
    return found == nib.end() ? none : found->second;
}

} // namespace

std::optional<QSizeF> nibSize(const Dictionary& nib, const QString& key, const QString& nibName)
{
    std::optional<QSizeF> size = sizeIn(member(nib, key));
    if (!size)
        qCWarning(lvShell) << "the layout" << nibName << "has no usable size under" << key;
    return size;
}

std::optional<QRectF> nibFrame(const Dictionary& nib, const QString& key, const QString& nibName)
{
    const Value& value = member(nib, key);
    const std::optional<double> x = number(value, QStringLiteral("x"));
    const std::optional<double> y = number(value, QStringLiteral("y"));
    const std::optional<QSizeF> size = sizeIn(value);
    if (!x || !y || !size) {
        qCWarning(lvShell) << "the layout" << nibName << "has no usable frame under" << key;
        return std::nullopt;
    }
    // x and y may be negative; only the size must be at least 0.
    return QRectF(QPointF(*x, *y), *size);
}

const Dictionary& nibPart(const Dictionary& nib, const QString& key) { return member(nib, key).toDictionary(); }

Picture nibPicture(const Dictionary& nib, const QString& key)
{
    const QString name = member(nib, key).toString();
    // An empty name gives an empty Picture without asking the bundle for it.
    return name.isEmpty() ? Picture() : Picture::named(name);
}

} // namespace lv
