#pragma once

#include "common/core/Value.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>

class LVLanguageButton;
class LVLanguageTextField;
class MKeyInputButton;
class MPrefEventModel;

// The controls of one key combination in the custom key and wheel dialogs: the modifier toggles, the key-capture
// box and the combination's text, with the fill, compose and store steps both dialogs share. The toggles are
// Super (stored as Command), Shift, Ctrl and Alt: Option and Fn have no key of their own on Linux keyboards, and a
// combination never stores them, so they are not offered.
class KeyComboControls : public QWidget {
    Q_OBJECT
public:
    // `prefix` starts every control's object name ("left_" gives "left_shiftBtn"); `keyNames` (names by decimal key
    // code, the store's table) outlives the controls.
    KeyComboControls(const QString& prefix, const lv::Dictionary& keyNames, QWidget* parent = nullptr);

    // Sets the toggles and the capture box from a model: no modifier switches every toggle off.
    void fill(const MPrefEventModel& model);
    // Composes the combination from the controls, shows it and returns it: the switched-on toggles' parts in the
    // order Command, Shift, Ctrl, Alt, then the key's name, joined by " + ".
    QString refreshKeyValue();
    // Writes the controls into a model: the modifier indexes 4, 1, 2, 3 of the switched-on toggles in that order,
    // the captured key (-1 for none) and `name`.
    void storeInto(MPrefEventModel& model, const QString& name) const;
    // A key press the dialog passes on: taken only while the capture box can take one; true when it was.
    bool keyDown(std::optional<std::int32_t> virtualKeyCode);

    // " + " after the text unless it is empty.
    static QString checkNeedAddStr(const QString& text);

    LVLanguageButton& commondBtn() const { return *m_commondBtn; }
    LVLanguageButton& shiftBtn() const { return *m_shiftBtn; }
    LVLanguageButton& ctrlBtn() const { return *m_ctrlBtn; }
    LVLanguageButton& altBtn() const { return *m_altBtn; }
    MKeyInputButton& keyInputBtn() const { return *m_keyInputBtn; }
    LVLanguageTextField& lbKeyValue() const { return *m_lbKeyValue; }

    // A toggle clicked: the combination is composed again.
    void flagsClick();
    // The capture box clicked: its title follows its state (unticking drops its key) and the combination is
    // composed again.
    void keyInputClick();

signals:
    // The user clicked a toggle or the capture box; sent before the combination is composed again.
    void clicked();

private:
    LVLanguageButton* m_commondBtn;
    LVLanguageButton* m_shiftBtn;
    LVLanguageButton* m_ctrlBtn;
    LVLanguageButton* m_altBtn;
    MKeyInputButton* m_keyInputBtn;
    LVLanguageTextField* m_lbKeyValue;
};
