#include "shell/PageSkin.h"

#include "common/widgets/ColorHex.h"
#include "common/widgets/LVButton.h"
#include "common/widgets/LVPopUpButton.h"
#include "shell/MThemeManager.h"

#include <QPalette>

#include <initializer_list>

namespace lv {

namespace {

// As much of a text or fill as a disabled control shows; the platform's buttons fade theirs alike.
constexpr float kDisabledOpacity = 0.45F;
constexpr float kPlaceholderOpacity = 0.5F;
constexpr float kPopUpBorderOpacity = 0.25F;

} // namespace

void applyPageSkin(QWidget& page, const MThemeManager& theme)
{
    QPalette palette = page.palette();
    const auto paint = [&palette](std::initializer_list<QPalette::ColorRole> roles, const QString& hex) {
        if (const std::optional<QColor> colour = ::colorWithRGBHex(hex)) {
            for (const QPalette::ColorRole role : roles)
                setSkinColor(palette, role, *colour);
        }
    };
    paint({QPalette::Window, QPalette::AlternateBase}, theme.functionDetailBackgroundColor);
    paint({QPalette::Base, QPalette::Button}, theme.functionSubItemBackgroundColor);
    paint({QPalette::WindowText, QPalette::Text, QPalette::ButtonText}, theme.functionTextColor);
    paint({QPalette::Highlight}, theme.highlightBackgroundtColor);
    paint({QPalette::HighlightedText}, theme.highlightTextColor);
    if (const std::optional<QColor> text = ::colorWithRGBHex(theme.functionTextColor)) {
        QColor placeholder = *text;
        placeholder.setAlphaF(kPlaceholderOpacity);
        palette.setColor(QPalette::PlaceholderText, placeholder);
    }
    page.setPalette(palette);
    if (::colorWithRGBHex(theme.functionDetailBackgroundColor))
        page.setAutoFillBackground(true);
}

void setSkinColor(QPalette& palette, QPalette::ColorRole role, const QColor& colour)
{
    palette.setColor(QPalette::Active, role, colour);
    palette.setColor(QPalette::Inactive, role, colour);
    const bool drawsOver = role == QPalette::WindowText || role == QPalette::Text || role == QPalette::ButtonText
                        || role == QPalette::Highlight || role == QPalette::HighlightedText;
    QColor disabled = colour;
    if (drawsOver)
        disabled.setAlphaF(kDisabledOpacity);
    palette.setColor(QPalette::Disabled, role, disabled);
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

void applySkinToPopUp(LVPopUpButton& popUp, const MThemeManager& theme)
{
    QPalette palette = popUp.palette();
    if (const std::optional<QColor> highlight = ::colorWithRGBHex(theme.highlightBackgroundtColor))
        setSkinColor(palette, QPalette::Highlight, *highlight);
    if (const std::optional<QColor> highlightText = ::colorWithRGBHex(theme.highlightTextColor))
        setSkinColor(palette, QPalette::HighlightedText, *highlightText);
    popUp.setPalette(palette);
    if (const std::optional<QColor> background = ::colorWithRGBHex(theme.functionDetailBackgroundColor))
        popUp.setBackgroundColor(*background);
    if (const std::optional<QColor> text = ::colorWithRGBHex(theme.functionTextColor)) {
        popUp.setTextColor(*text);
        QColor border = *text;
        border.setAlphaF(kPopUpBorderOpacity);
        popUp.setBorderColor(border);
    }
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
