/*
 * Builds the settings entries that a pen button or an express key holds, so tests can describe
 * bindings in one call. Every helper goes through function(), which fills the type, keycode,
 * modifier group and name of a new entry. The specialised helpers only fix the type and pick the
 * keycode: zero with no modifiers for the click, eraser-toggle-less and no-function kinds, and the
 * no-key code when only modifiers are held. opening() also sets the application path.
 */
#pragma once

#include "engine/MEventHandler.h"
#include "prefs/MPrefEventModel.h"
#include "prefs/MPrefKJJKeyModel.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace lv::test {

// Modifier indexes of a function's modifier group.
inline constexpr std::int64_t kShiftModifier = 1;
inline constexpr std::int64_t kControlModifier = 2;
inline constexpr std::int64_t kAltModifier = 3;
inline constexpr std::int64_t kMetaModifier = 4;

// A function of a pen button or an express key as the settings hold it.
inline std::shared_ptr<MPrefKJJKeyModel> function(lv::FunctionType type, std::int32_t keycode,
                                                  std::vector<std::int64_t> modifiers, const QString& name)
{
    // Each call makes its own entry, so a test may change one without touching another.
    auto model = std::make_shared<MPrefKJJKeyModel>();
    model->mType = type;
    model->keycode = keycode;
    model->m_eventFlags_Group = std::move(modifiers);
    model->mName = name;
    return model;
}

inline std::shared_ptr<MPrefKJJKeyModel> shortcut(std::int32_t keycode, std::vector<std::int64_t> modifiers,
                                                  const QString& name)
{
    return function(lv::FunctionType::Key, keycode, std::move(modifiers), name);
}

inline std::shared_ptr<MPrefKJJKeyModel> modifiersAlone(std::vector<std::int64_t> modifiers, const QString& name)
{
    // The no-key code makes a shortcut that only holds the modifiers down.
    return shortcut(MPrefEventModel::kNoKeyCode, std::move(modifiers), name);
}

inline std::shared_ptr<MPrefKJJKeyModel> rightClick(const QString& name)
{
    return function(lv::FunctionType::RightClick, 0, {}, name);
}

inline std::shared_ptr<MPrefKJJKeyModel> doubleClickFunction(const QString& name)
{
    return function(lv::FunctionType::DoubleClick, 0, {}, name);
}

// Toggles between the brush and eraser keys, starting from `keycode`.
inline std::shared_ptr<MPrefKJJKeyModel> eraserToggle(std::int32_t keycode, const QString& name)
{
    return function(lv::FunctionType::EraserToggle, keycode, {}, name);
}

inline std::shared_ptr<MPrefKJJKeyModel> opening(std::optional<QString> path, const QString& name)
{
    auto model = function(lv::FunctionType::Open, 0, {}, name);
    // A null path is stored as given, leaving the entry with no application to open.
    model->appPath = std::move(path);
    return model;
}

inline std::shared_ptr<MPrefKJJKeyModel> noFunction(const QString& name)
{
    return function(lv::FunctionType::None, 0, {}, name);
}

} // namespace lv::test
