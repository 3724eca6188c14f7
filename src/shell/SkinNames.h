#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace lv {

// The skins the settings page offers, in the order of their indices (the global settings' skinIndex and the
// keys of "LVTheme"): 0 gray, 1 white, 2 blue.
inline constexpr std::array<const char*, 3> kSkinNames{"gray", "white", "blue"};

// The index of a skin name of kSkinNames; none for any other name.
std::optional<std::int64_t> skinIndexWithName(const QString& name);
// The name of a skin index; none outside 0 to 2.
std::optional<QString> skinNameWithIndex(std::int64_t index);

} // namespace lv
