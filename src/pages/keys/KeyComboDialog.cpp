/*
 * Base for the custom key and wheel dialogs. Subclasses register their combinations with
 * setCombos() and their name field with watchNameField(), and this class routes key presses to
 * them. event() swallows ShortcutOverride while any capture box is armed, so keys such as Escape
 * and Return arrive as plain presses. It then offers each KeyPress to every combination. Clicks on
 * a combination and a ticked box's hover changes take the focus back from the fields.
 */
#include "pages/keys/KeyComboDialog.h"

#include "common/core/LVLocalizedString.h"
#include "common/widgets/LVButton.h"
#include "pages/keys/CapturedKey.h"
#include "pages/keys/KeyComboControls.h"
#include "pages/keys/MKeyInputButton.h"
#include "platform/Toast.h"
#include "shell/MThemeManager.h"
#include "shell/PageSkin.h"

#include <QKeyEvent>
#include <QLineEdit>

KeyComboDialog::KeyComboDialog(lv::platform::Toast& toast, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_toast(toast)
{
    // Without a focus policy of its own the dialog could not hold the keyboard focus it takes from its fields.
    setFocusPolicy(Qt::ClickFocus);
}

// The result 0 is the same one the close button gives; nothing is written here, because only a
// subclass's Save writes a model.
void KeyComboDialog::dismissSelf() { done(kClosed); }

void KeyComboDialog::tfResignFirstResponder() { setFocus(Qt::OtherFocusReason); }

void KeyComboDialog::refreshTheme(const MThemeManager& theme)
{
    lv::applyPageSkin(*this, theme);
    if (auto* save = findChild<LVButton*>(QStringLiteral("saveBtn")))
        lv::applySkinToButton(*save, theme, theme.functionSubItemBackgroundColor);
}

void KeyComboDialog::setCombos(std::vector<KeyComboControls*> combos)
{
    m_combos = std::move(combos);
    for (KeyComboControls* combo : m_combos) {
        // Assigning the callback replaces any earlier one, so each capture box reports only to the
        // dialog that registered it last.
        combo->keyInputBtn().highlightedChanged = [this](bool) { tfResignFirstResponder(); };
        connect(combo, &KeyComboControls::clicked, this, &KeyComboDialog::tfResignFirstResponder);
    }
}

void KeyComboDialog::watchNameField(QLineEdit& field)
{
    connect(&field, &QLineEdit::editingFinished, this, [this, &field] {
        // editingFinished also fires when the focus leaves the field; the focus is moved only
        // while the field still holds it, so a click on another control is not undone.
        if (field.hasFocus())
            tfResignFirstResponder();
    });
}

void KeyComboDialog::showEmptyToast() { m_toast.showToast(LVLocalizedString(QStringLiteral("不可为空"))); }

bool KeyComboDialog::keyDown(const QKeyEvent& event)
{
    // A key outside the code table gives no code; that empty value is still passed on, so an armed
    // box can turn the key down.
    const std::optional<std::int32_t> code = lv::virtualKeyCodeOfKeyPress(event);
    // Modifiers come from the toggles: a modifier pressed alone enters nothing.
    if (code && lv::isModifierKeyCode(*code))
        return anyComboCanInput();
    // Every combination is offered the key. combo->keyDown() stands left of ||, so it is called
    // before the short-circuit and a combination that already took the key does not stop the rest.
    bool taken = false;
    for (KeyComboControls* combo : m_combos)
        taken = combo->keyDown(code) || taken;
    return taken;
}

bool KeyComboDialog::anyComboCanInput() const
{
    for (KeyComboControls* combo : m_combos) {
        if (combo->keyInputBtn().canInput())
            return true;
    }
    return false;
}

bool KeyComboDialog::event(QEvent* event)
{
    // Before the dialog's own handling, so Escape, Return and Tab are captured while a box is armed.
    if (event->type() == QEvent::ShortcutOverride && anyComboCanInput()) {
        // Accepting the override makes Qt deliver the key as an ordinary KeyPress, which the next
        // branch hands to keyDown() instead of letting the dialog close or move focus.
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress && keyDown(*static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::event(event);
}
