#pragma once

#include <QPalette>
#include <QWidget>

class LVButton;
class LVPopUpButton;
class MThemeManager;

namespace lv {

// Paints a page or a window in the skin, every control in it included: the background and the texts in the theme's
// page colours (`functionDetailBackgroundColor`, `functionTextColor`), fields, lists and platform-drawn buttons on
// the panel colour (`functionSubItemBackgroundColor`), selections in the highlight colours. Disabled controls show
// their texts faded, yet still readable on the page, the panels and the chosen row of a disabled list. Widgets added
// inside it later take the same colours; a colour the theme lacks leaves that part as it was.
void applyPageSkin(QWidget& page, const MThemeManager& theme);
// Sets `role` of `palette` to `colour` for enabled widgets and, for a role that draws texts or fills (texts,
// highlight), to a faded `colour` for disabled ones, so that a disabled control looks disabled in every skin.
void setSkinColor(QPalette& palette, QPalette::ColorRole role, const QColor& colour);
// Draws a push button of a page in the skin: its title in the page's text colour over `background` (a skin colour
// "#rrggbb"), and the skin's highlight while the pointer is over it.
void applySkinToButton(LVButton& button, const MThemeManager& theme, const QString& background);
// Draws a pull-down of a page in the skin: the page colour with a faint border in the text colour, the title and the
// open list in the text colour, the list's row under the pointer in the skin's highlight.
void applySkinToPopUp(LVPopUpButton& popUp, const MThemeManager& theme);
// Draws a widget's texts in a skin colour ("#rrggbb"); a text that is no colour changes nothing.
void applySkinTextColor(QWidget& widget, const QString& hex);

} // namespace lv
