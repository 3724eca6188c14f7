#pragma once

#include "common/core/ObjectMapper.h"

#include <QString>

#include <cstdint>
#include <memory>

class MPrefGlobalSetting;

namespace lv {
class Bundle;
class ThemeSource;
} // namespace lv

// The colours and picture names of one skin, read by property name from its entry of the bundle resource
// "LVTheme". Colours are "#rrggbb" texts that pages turn into colours with colorWithRGBHex(); a property the
// entry lacks is empty, and pages then apply nothing from it. A theme is never edited: a skin change makes a
// new one, so a page that still holds the previous theme keeps drawing with it until it repaints.
class MThemeManager : public lv::Mapped<MThemeManager> {
public:
    static constexpr const char* kResourceName = "LVTheme";

    static const lv::FieldTable& fields();

    // The theme of the skin the global settings hold, built on first use; the same object until a skin
    // change. Reaches the source that main() set up; before that, an empty theme.
    static std::shared_ptr<const MThemeManager> shareInstance();
    // Replaces the shared theme with one built from the skin index the global settings hold now; the caller
    // stores and saves `skinIndex` first. Main thread only.
    static void switchThemeWithType(std::int64_t skinIndex);
    // Makes the theme of the running application follow these settings and this bundle. Called once by
    // main(), before any page paints and before other threads start.
    static void setupSharedTheme(const MPrefGlobalSetting& global, const lv::Bundle& bundle);
    // The source behind shareInstance(), to be handed to pages; none before setupSharedTheme().
    static std::shared_ptr<lv::ThemeSource> sharedSource();

    // Not shown anywhere.
    QString leftFunctionGroupTitleColor;
    // The title of an unselected tab row.
    QString leftFunctionTitleColor;
    // The background of the tab list and content view.
    QString leftFunctionBackgroundColor;
    // Appended to an unselected tab's icon name: "tab_pen" + "_white" names "tab_pen_white".
    QString leftFunctionIconExtension;
    // The picture behind the selected tab row, a name in the bundle's images/.
    QString leftFunctionSelectImage;
    // Not shown anywhere.
    QString highlightTextColor;
    // Not shown anywhere.
    QString highlightBackgroundtColor;
    // The texts of the pages.
    QString functionTextColor;
    // The background of a page.
    QString functionDetailBackgroundColor;
    // The background of a panel on a page.
    QString functionSubItemBackgroundColor;
    // Not shown anywhere.
    QString pressPointColor;
};
