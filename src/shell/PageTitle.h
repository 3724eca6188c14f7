#pragma once

#include <QString>

class LVLanguageTextField;
class QWidget;

namespace lv {

// A page's heading: the text of `key`, larger and bold, named "titleLab".
LVLanguageTextField* makePageTitle(QWidget& page, const QString& key);

} // namespace lv
