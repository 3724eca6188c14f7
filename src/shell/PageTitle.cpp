/*
 * Makes a page heading as a child of the page, with its text from a language key, bold, at 1.6
 * times the default size (12 pt becomes 19.2 pt).
 */
#include "shell/PageTitle.h"

#include "common/widgets/LVLanguageTextField.h"

namespace lv {

LVLanguageTextField* makePageTitle(QWidget& page, const QString& key)
{
    auto* title = new LVLanguageTextField(&page);
    title->setObjectName(QStringLiteral("titleLab"));
    title->setLanguageString(key);
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    title->setFont(font);
    return title;
}

} // namespace lv
