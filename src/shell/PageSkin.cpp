#include "shell/PageSkin.h"

#include "common/widgets/ColorHex.h"
#include "shell/MThemeManager.h"

#include <QPalette>

namespace lv {

void applyPageSkin(QWidget& page, const MThemeManager& theme)
{
    QPalette palette = page.palette();
    if (const std::optional<QColor> background = ::colorWithRGBHex(theme.functionDetailBackgroundColor)) {
        palette.setColor(QPalette::Window, *background);
        page.setAutoFillBackground(true);
    }
    if (const std::optional<QColor> text = ::colorWithRGBHex(theme.functionTextColor))
        palette.setColor(QPalette::WindowText, *text);
    page.setPalette(palette);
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
