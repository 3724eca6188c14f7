/*
 * Provides widget factories and a grid arrangement shared by the custom key and wheel dialogs.
 * Column 0 holds right-aligned captions and column 1 the fields; column 1 has a minimum width and
 * takes all extra width. The rows are the name field, then one row per combination in the order
 * given, then Save. The fixed size constraint makes the dialog size itself to this content.
 */
#include "pages/keys/KeyDialogLayout.h"

#include "common/widgets/LVLanguageButton.h"
#include "common/widgets/LVLanguageTextField.h"
#include "pages/keys/KeyComboControls.h"

#include <QDialog>
#include <QGridLayout>
#include <QLineEdit>

namespace lv {
namespace {

constexpr int kMargin = 20;
constexpr int kFieldWidth = 340;
constexpr int kRowHeight = 28;

// Captions are as tall as a field row and aligned to the top with a 5-pixel top margin, so they
// line up with the first line of a taller combination beside them.
LVLanguageTextField* makeCaption(const QString& key, QWidget* parent)
{
    auto* caption = new LVLanguageTextField(parent);
    caption->setLanguageString(key);
    caption->setMinimumHeight(kRowHeight);
    caption->setAlignment(Qt::AlignRight | Qt::AlignTop);
    caption->setContentsMargins(0, 5, 0, 0);
    return caption;
}

} // namespace

QLineEdit* makeNameField(const QString& objectName, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setMinimumHeight(kRowHeight);
    return field;
}

LVLanguageButton* makeSaveButton(QWidget* parent)
{
    auto* button = new LVLanguageButton(LVButton::Kind::Push, parent);
    button->setObjectName(QStringLiteral("saveBtn"));
    button->setLanguageString(QStringLiteral("保存"));
    button->setMinimumWidth(96);
    return button;
}

void layOutKeyDialog(QDialog& dialog, QLineEdit& nameField,
                     const std::vector<std::pair<QString, KeyComboControls*>>& combos, LVLanguageButton& saveBtn)
{
    auto* grid = new QGridLayout(&dialog);
    grid->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(16);
    grid->setColumnMinimumWidth(1, kFieldWidth);
    grid->setColumnStretch(1, 1);
    // row++ runs after the field is placed, so each caption shares its field's row: the name sits
    // on row 0 and the combinations on rows 1, 2 and so on; with two combinations, Save lands on
    // row 3.
    int row = 0;
    grid->addWidget(makeCaption(QStringLiteral("名称"), &dialog), row, 0);
    grid->addWidget(&nameField, row++, 1);
    for (const auto& [caption, combo] : combos) {
        grid->addWidget(makeCaption(caption, &dialog), row, 0);
        grid->addWidget(combo, row++, 1);
    }
    // Save sits under the fields in column 1, pushed to the right edge.
    grid->addWidget(&saveBtn, row, 1, Qt::AlignRight);
    // SetFixedSize gives the dialog exactly the layout's size hint, so the user cannot resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace lv
