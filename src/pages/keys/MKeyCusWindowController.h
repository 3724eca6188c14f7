#pragma once

#include "common/core/Value.h"
#include "pages/keys/KeyComboDialog.h"

#include <memory>

class KeyComboControls;
class LVLanguageButton;
class MPrefKJJKeyModel;
class QLineEdit;

// The custom key dialog: a name and one key combination (modifier toggles and a captured key) for an express key
// or a pen button. It edits a copy of the model it is given; Save writes the combination and the name into that
// model and finishes with kSaved; any other way out finishes with kClosed and leaves the model as it was.
class MKeyCusWindowController : public KeyComboDialog {
    Q_OBJECT
public:
    // `keyNames` (names by decimal key code, the store's table) outlives the dialog.
    MKeyCusWindowController(const lv::Dictionary& keyNames, lv::platform::Toast& toast, QWidget* parent = nullptr);

    // The model to edit: kept as mKey, copied, and the controls filled from the copy.
    void setMKey(std::shared_ptr<MPrefKJJKeyModel> key);
    const std::shared_ptr<MPrefKJJKeyModel>& mKey() const { return m_mKey; }

    // Save: with an empty combination the toast asks for one and nothing is written; otherwise mKey takes the
    // modifiers, the key and the name (the combination when the name field is empty) and the dialog finishes.
    void saveClick();

    QLineEdit& tfName() const { return *m_tfName; }
    KeyComboControls& combo() const { return *m_combo; }
    LVLanguageButton& saveBtn() const { return *m_saveBtn; }

private:
    void refreshUIByTempKey();
    void refreshKey();

    std::shared_ptr<MPrefKJJKeyModel> m_mKey;
    std::shared_ptr<MPrefKJJKeyModel> m_tempKey;
    QLineEdit* m_tfName;
    KeyComboControls* m_combo;
    LVLanguageButton* m_saveBtn;
};
