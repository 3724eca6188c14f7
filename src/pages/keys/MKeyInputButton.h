#pragma once

#include "common/core/LVNotification.h"
#include "common/core/Value.h"
#include "common/widgets/LVButton.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// The key-capture check box of the custom key and wheel dialogs, drawn as the dialogs' other check boxes. While it is ticked and the pointer is over it,
// the next key pressed in its window becomes its key (`keyCode`, a documents' key code, -1 for none) and the key's
// name its title; the title tells the user what to do otherwise. A ticked box is outlined while the pointer is over
// it, and `highlightedChanged` hears of every entry and exit of a ticked box, so the dialog can take the keyboard
// focus off its text fields.
class MKeyInputButton : public LVButton, public LVObserver {
    Q_OBJECT
public:
    static constexpr std::int32_t kNoKey = -1;

    // `keyNames` (names by decimal key code, the store's table) outlives the button.
    explicit MKeyInputButton(const lv::Dictionary& keyNames, QWidget* parent = nullptr);

    std::int32_t keyCode() const { return m_keyCode; }
    void setKeyCode(std::int32_t keyCode) { m_keyCode = keyCode; }
    // The pointer is over the button.
    bool isHighlighted() const { return m_isHighlighted; }
    // The button's window was the active one when the pointer last entered: only then do key presses reach it.
    bool isFront() const { return m_isFront; }
    // Ticked and the pointer over it: the next key press is the button's. The answer is kept in `canInputNow`.
    bool canInput();
    bool canInputNow() const { return m_canInput; }

    // Shows the text of a key as the title; later titles come from refreshTitle().
    void setLanguageString(const QString& key);
    const QString& languageString() const { return m_languageString; }

    // The title for the state the button is in (and the key dropped when it has no name or the box is unticked).
    void refreshTitle();
    void setupHighlightedBorder();
    // The name of `keyCode` in the key-name table; none for a code without a name.
    std::optional<QString> getKeycodeCharacter() const;
    // A key pressed while the button can take it: its code, or none for a key the key-code table does not list,
    // which the button turns down as it does a key without a name.
    void takeKey(std::optional<std::int32_t> virtualKeyCode);

    void mouseEntered();
    void mouseExited();

    std::function<void(bool)> highlightedChanged;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showTitle(const QString& key);

    const lv::Dictionary& m_keyNames;
    bool m_canInput = false;
    bool m_isHighlighted = false;
    bool m_isFront = false;
    std::int32_t m_keyCode = kNoKey;
    QString m_languageString;
    bool m_onceAdd = false;
    // The key of the title on show, so a language change shows it again; empty while a key's name is shown.
    QString m_titleKey;
    bool m_outlined = false;
};
