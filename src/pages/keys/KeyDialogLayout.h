#pragma once

#include <QString>

#include <utility>
#include <vector>

class KeyComboControls;
class LVLanguageButton;
class QDialog;
class QLineEdit;
class QWidget;

namespace lv {

// The pieces and the arrangement the custom key and wheel dialogs share.

QLineEdit* makeNameField(const QString& objectName, QWidget* parent);
LVLanguageButton* makeSaveButton(QWidget* parent);
// A label column beside the fields: the name field under "名称", each combination under its label's text (a
// strings key), and Save at the bottom right.
void layOutKeyDialog(QDialog& dialog, QLineEdit& nameField,
                     const std::vector<std::pair<QString, KeyComboControls*>>& combos, LVLanguageButton& saveBtn);

} // namespace lv
