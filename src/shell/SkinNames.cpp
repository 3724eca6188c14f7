/*
 * Converts between skin names and their positions in kSkinNames, by a linear search one way and a
 * bounds check the other.
 */
#include "shell/SkinNames.h"

namespace lv {

std::optional<std::int64_t> skinIndexWithName(const QString& name)
{
    for (std::size_t i = 0; i < kSkinNames.size(); ++i) {
        if (name == QLatin1String(kSkinNames[i]))
            return std::int64_t(i);
    }
    return std::nullopt;
}

std::optional<QString> skinNameWithIndex(std::int64_t index)
{
    // Index 3 or -1 gives none; the name matching is case-sensitive.
    if (index < 0 || index >= std::int64_t(kSkinNames.size()))
        return std::nullopt;
    return QLatin1String(kSkinNames[std::size_t(index)]);
}

} // namespace lv
