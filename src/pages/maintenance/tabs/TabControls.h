#pragma once

#include <QColor>
#include <QString>

class LVButton;
class LVLanguageTextField;
class MThemeManager;
class QWidget;

namespace lv {

// The pieces the maintenance tabs are laid out with.

// A text of the page: the text of `key`, or run-time text when `key` is empty.
LVLanguageTextField* makeTabLabel(QWidget& parent, const QString& objectName, const QString& key = {});
// A section's caption: bold.
LVLanguageTextField* makeTabCaption(QWidget& parent, const QString& objectName, const QString& key);
// The look of the page's push buttons, the same in every skin: white on the accent colour, darker
// under the pointer.
void applyTabPushLook(LVButton& button);
// The skin's page text colour ("functionTextColor"); invalid when the theme has none.
QColor tabTextColor(const MThemeManager& theme);

} // namespace lv
