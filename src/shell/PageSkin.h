#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class LVButton;
class LVObserver;
class MThemeManager;

namespace lv {

// Paints a page in the skin: its background in the theme's page colour (`functionDetailBackgroundColor`) and
// its texts in `functionTextColor`. Pages added inside it later take the same colours; a colour the theme
// lacks leaves that part as it was.
void applyPageSkin(QWidget& page, const MThemeManager& theme);
// Draws a widget's texts in a skin colour ("#rrggbb"); a text that is no colour changes nothing.
void applySkinTextColor(QWidget& widget, const QString& hex);
// Paints a small button of a page in the skin: the page's colour behind the page's text, and the highlight colours
// while the pointer is over it.
void applyButtonSkin(LVButton& button, const MThemeManager& theme);
// Calls `changed` with the new theme after every skin change, until `observer` is destroyed.
void followSkinChanges(LVObserver* observer, std::function<void(std::shared_ptr<const MThemeManager>)> changed);

} // namespace lv
