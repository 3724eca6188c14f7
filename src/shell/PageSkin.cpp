#include "shell/PageSkin.h"

#include "common/widgets/ColorContrast.h"
#include "common/widgets/ColorHex.h"
#include "common/widgets/LVButton.h"
#include "common/widgets/LVPopUpButton.h"
#include "shell/MThemeManager.h"

#include <QPalette>

#include <initializer_list>

namespace lv {

namespace {

constexpr float kPlaceholderOpacity = 0.5F;
constexpr float kPopUpBorderOpacity = 0.25F;
// A disabled text reads a little better than it must on the page's own colours: the desktop style shades the faces of
// buttons and fields a little lighter or darker than those.
constexpr double kDisabledTextContrast = kReadableContrast + 0.5;

// A disabled text fades towards the page, but only as far as it still reads on each of the page's backgrounds.
void fadeDisabledTextsReadably(QPalette& palette)
{
    const QColor window = palette.color(QPalette::Active, QPalette::Window);
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    const QColor button = palette.color(QPalette::Active, QPalette::Button);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        const QColor text = palette.color(QPalette::Active, role);
        palette.setColor(
            QPalette::Disabled, role,
            readableColor(composited(faded(text), window), text, {window, base, button}, kDisabledTextContrast));
    }
}

// A disabled list still shows its chosen row on the faded selection colour. The selection's own text colour is
// light, and that faded selection is light too in a light skin: the chosen title takes whichever of the skin's text
// colours stands out on it, faded as far as it still reads.
void fadeDisabledSelectionReadably(QPalette& palette)
{
    const QColor selection = composited(palette.color(QPalette::Disabled, QPalette::Highlight),
                                        palette.color(QPalette::Active, QPalette::Base));
    const QColor text = mostContrasting(
        {palette.color(QPalette::Active, QPalette::HighlightedText), palette.color(QPalette::Active, QPalette::Text)},
        selection);
    palette.setColor(QPalette::Disabled, QPalette::HighlightedText,
                     readableColor(composited(faded(text), selection), text, {selection}, kDisabledTextContrast));
}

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
        fadeDisabledTextsReadably(palette);
    }
    if (::colorWithRGBHex(theme.highlightBackgroundtColor))
        fadeDisabledSelectionReadably(palette);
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
    palette.setColor(QPalette::Disabled, role, drawsOver ? faded(colour) : colour);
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
