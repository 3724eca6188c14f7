/*
 * Builds the pieces shared by the maintenance tabs: text fields tied to a language key, bold
 * captions made from those fields, one fixed push-button look, and the skin's page text colour.
 * Captions start as ordinary tab labels and are then enlarged and made bold, so both stay bound to
 * their key in the same way.
 */
#include "pages/maintenance/tabs/TabControls.h"

#include "common/widgets/ColorHex.h"
#include "common/widgets/LVButton.h"
#include "common/widgets/LVLanguageTextField.h"
#include "shell/MThemeManager.h"

namespace lv {
namespace {

// The face colour of every tab push button, whatever the skin.
const QColor kAccent(0x2F, 0x6F, 0xD6);
// A step darker, so the white title reads better still, as it does on the face pressed in.
const QColor kAccentUnderPointer(0x24, 0x5E, 0xC2);
constexpr double kCornerRadius = 6;

} // namespace

LVLanguageTextField* makeTabLabel(QWidget& parent, const QString& objectName, const QString& key)
{
    auto* label = new LVLanguageTextField(&parent);
    label->setObjectName(objectName);
    // With an empty key no language string is bound, and the caller sets the text at run time.
    if (!key.isEmpty())
        label->setLanguageString(key);
    return label;
}

LVLanguageTextField* makeTabCaption(QWidget& parent, const QString& objectName, const QString& key)
{
    LVLanguageTextField* caption = makeTabLabel(parent, objectName, key);
    QFont font = caption->font();
    // Enlarges the caption relative to the field's own font: a 12-point font becomes 13.8 points.
    font.setPointSizeF(font.pointSizeF() * 1.15);
    font.setBold(true);
    caption->setFont(font);
    return caption;
}

void applyTabPushLook(LVButton& button)
{
    button.setBackgroundColor(kAccent);
    button.setHightlightBgColor(kAccentUnderPointer);
    button.setMTextColor(Qt::white);
    button.setMHightlightTextColor(Qt::white);
    button.setCornerRadius(kCornerRadius);
    button.setNeedHightlight(true);
}

QColor tabTextColor(const MThemeManager& theme)
{
    // A theme colour that does not parse yields a default-constructed QColor, which is invalid.
    return ::colorWithRGBHex(theme.functionTextColor).value_or(QColor());
}

} // namespace lv
