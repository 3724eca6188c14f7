#pragma once

#include <QWidget>

class LVButton;
class MThemeManager;

namespace lv {

// Paints a page in the skin: its background in the theme's page colour (`functionDetailBackgroundColor`) and
// its texts in `functionTextColor`. Pages added inside it later take the same colours; a colour the theme
// lacks leaves that part as it was.
void applyPageSkin(QWidget& page, const MThemeManager& theme);
// Draws a push button of a page in the skin: its title in the page's text colour over `background` (a skin colour
// "#rrggbb"), and the skin's highlight while the pointer is over it.
void applySkinToButton(LVButton& button, const MThemeManager& theme, const QString& background);
// Draws a widget's texts in a skin colour ("#rrggbb"); a text that is no colour changes nothing.
void applySkinTextColor(QWidget& widget, const QString& hex);

} // namespace lv
