#include "shell/PageSkin.h"

#include "common/core/LVNC.h"
#include "common/widgets/ColorHex.h"
#include "common/widgets/LVButton.h"
#include "shell/MThemeManager.h"
#include "shell/ThemeSource.h"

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

void applySkinTextColor(QWidget& widget, const QString& hex)
{
    if (const std::optional<QColor> colour = ::colorWithRGBHex(hex)) {
        QPalette palette = widget.palette();
        palette.setColor(QPalette::WindowText, *colour);
        widget.setPalette(palette);
    }
}

void applyButtonSkin(LVButton& button, const MThemeManager& theme)
{
    if (const std::optional<QColor> background = ::colorWithRGBHex(theme.functionDetailBackgroundColor))
        button.setBackgroundColor(*background);
    if (const std::optional<QColor> text = ::colorWithRGBHex(theme.functionTextColor))
        button.setMTextColor(*text);
    if (const std::optional<QColor> highlight = ::colorWithRGBHex(theme.highlightBackgroundtColor))
        button.setHightlightBgColor(*highlight);
    if (const std::optional<QColor> highlightText = ::colorWithRGBHex(theme.highlightTextColor))
        button.setMHightlightTextColor(*highlightText);
}

void followSkinChanges(LVObserver* observer, std::function<void(std::shared_ptr<const MThemeManager>)> changed)
{
    LVNC::addObserver(
        observer,
        [changed = std::move(changed)](const LVNotification& notification) {
            if (std::shared_ptr<const MThemeManager> theme = notification.object.as<MThemeManager>())
                changed(std::move(theme));
        },
        MRefreshWhenThemeChangedNoti);
}

} // namespace lv
