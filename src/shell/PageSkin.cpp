#include "shell/PageSkin.h"

#include "common/widgets/ColorHex.h"
#include "common/widgets/LVButton.h"
#include "shell/MThemeManager.h"

#include <QPalette>

namespace lv {

void applyPageSkin(QWidget& page, const MThemeManager& theme)
{
    if (const std::optional<QColor> background = ::colorWithRGBHex(theme.functionDetailBackgroundColor)) {
        QPalette palette = page.palette();
        palette.setColor(QPalette::Window, *background);
        page.setPalette(palette);
        page.setAutoFillBackground(true);
    }
    applySkinTextColor(page, theme.functionTextColor);
}

void applySkinToButton(LVButton& button, const MThemeManager& theme, const QString& background)
{
    if (const std::optional<QColor> colour = ::colorWithRGBHex(background))
        button.setBackgroundColor(*colour);
    if (const std::optional<QColor> text = ::colorWithRGBHex(theme.functionTextColor))
        button.setMTextColor(*text);
    if (const std::optional<QColor> highlight = ::colorWithRGBHex(theme.highlightBackgroundtColor))
        button.setHightlightBgColor(*highlight);
    if (const std::optional<QColor> highlightText = ::colorWithRGBHex(theme.highlightTextColor))
        button.setMHightlightTextColor(*highlightText);
    button.setNeedHightlight(true);
}

void applySkinTextColor(QWidget& widget, const QString& hex)
{
    if (const std::optional<QColor> colour = ::colorWithRGBHex(hex)) {
        QPalette palette = widget.palette();
        palette.setColor(QPalette::WindowText, *colour);
        widget.setPalette(palette);
    }
}

} // namespace lv
