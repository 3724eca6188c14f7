#pragma once

#include "common/core/Value.h"
#include "pages/keys/KeyComboDialog.h"

#include <memory>

class KeyComboControls;
class LVLanguageButton;
class MPrefKJJWheel;
class QLineEdit;

// The custom wheel dialog: a group name and one key combination for each wheel direction. It edits a copy of the
// group it is given; Save writes both directions and the name into that group and finishes with kSaved (one
// direction may stay empty: it then does nothing when the wheel turns that way); any other way out finishes with
// kClosed and leaves the group as it was.
class MWheelCusWindowController : public KeyComboDialog {
    Q_OBJECT
public:
    // `keyNames` (names by decimal key code, the store's table) outlives the dialog.
    MWheelCusWindowController(const lv::Dictionary& keyNames, lv::platform::Toast& toast, QWidget* parent = nullptr);

    // The group to edit: kept as mWheel, copied, and the controls filled from the copy.
    void setMWheel(std::shared_ptr<MPrefKJJWheel> wheel);
    const std::shared_ptr<MPrefKJJWheel>& mWheel() const { return m_mWheel; }

    // Save: with both combinations empty the toast asks for one and nothing is written; otherwise mWheel takes
    // both directions and the name (the two combinations "left/right" when the name field is empty).
    void saveClick();

    QLineEdit& tfWheelName() const { return *m_tfWheelName; }
    KeyComboControls& left() const { return *m_left; }
    KeyComboControls& right() const { return *m_right; }
    LVLanguageButton& saveBtn() const { return *m_saveBtn; }

private:
    void refreshUIByTempWheel();
    void refreshWheel();

    std::shared_ptr<MPrefKJJWheel> m_mWheel;
    std::shared_ptr<MPrefKJJWheel> m_tempWheel;
    QLineEdit* m_tfWheelName;
    KeyComboControls* m_left;
    KeyComboControls* m_right;
    LVLanguageButton* m_saveBtn;
};
