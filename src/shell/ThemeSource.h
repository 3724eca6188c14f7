#pragma once

#include "common/core/Bundle.h"
#include "shell/MThemeManager.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class MPrefGlobalSetting;

// Posted on the process-local centre (LVNC) after every skin change, with the new theme
// (std::shared_ptr<const MThemeManager>) as its object: open pages repaint with it.
inline const QString MRefreshWhenThemeChangedNoti = QStringLiteral("MRefreshWhenThemeChanged_Noti");

class LVObserver;

namespace lv {

// Calls `changed` with the new theme after every skin change, on the main thread, until `observer` leaves the local
// centre (a page leaves it when it is destroyed).
void observeThemeChanges(LVObserver* observer, std::function<void(std::shared_ptr<const MThemeManager>)> changed);

// The theme of the current skin: built from the bundle's "LVTheme" for the skin index of the global
// settings on first use, and replaced whole on each skin change. A skin index without an entry shows skin
// 0 and leaves the stored index as it is; without the resource every property is empty.
class ThemeSource {
public:
    ThemeSource(const MPrefGlobalSetting& global, Bundle bundle);

    // The current theme; the same object until the next switch. Any thread: the first call builds it once.
    std::shared_ptr<const MThemeManager> theme();
    // Builds the theme of the index the global settings hold now (the caller has stored `skinIndex` there),
    // makes it current and announces it. Main thread only.
    void switchThemeWithType(std::int64_t skinIndex);

private:
    std::shared_ptr<const MThemeManager> build();

    const MPrefGlobalSetting& m_global;
    const Bundle m_bundle;
    std::mutex m_mutex;
    std::shared_ptr<const MThemeManager> m_theme;
    bool m_toldNoResource = false;
};

} // namespace lv
