#pragma once

#include <QDialog>

#include <vector>

class KeyComboControls;
class MThemeManager;
class QLineEdit;

namespace lv::platform {
class Toast;
}

// What the custom key and custom wheel dialogs share: they open window-modal with open() and report through
// finished() (1 after Save, 0 after the close button, Escape while nothing is armed, or dismissSelf()); key presses
// go to the capture box that can take one (Escape and Return included) before the dialog sees them; the name
// field hands the keys back to the dialog when its editing ends; and Save without anything chosen shows a toast
// and keeps the dialog open.
class KeyComboDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kSaved = 1;
    static constexpr int kClosed = 0;

    // Ends the dialog with kClosed, writing nothing; the page calls it when it goes away.
    void dismissSelf();
    // Takes the keyboard focus off every control, so key presses reach the dialog.
    void tfResignFirstResponder();
    // Paints the dialog in the skin of the page that opens it.
    void refreshTheme(const MThemeManager& theme);
    // A key press reaching the dialog: the first capture box that can take a key does; true when one did.
    bool keyDown(const QKeyEvent& event);

protected:
    KeyComboDialog(lv::platform::Toast& toast, QWidget* parent);

    // The combinations in the order key presses are offered to them.
    void setCombos(std::vector<KeyComboControls*> combos);
    // The name field: its editing ending gives the keys back to the dialog.
    void watchNameField(QLineEdit& field);
    // Save asked with nothing chosen: the toast says so, and the dialog stays open.
    void showEmptyToast();

    bool event(QEvent* event) override;

private:
    bool anyComboCanInput() const;

    lv::platform::Toast& m_toast;
    std::vector<KeyComboControls*> m_combos;
};
