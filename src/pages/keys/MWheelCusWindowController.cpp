/*
 * Edits one wheel group's left-turn and right-turn functions and its name in a dialog. setMWheel
 * keeps the caller's group together with a deep copy, and the controls are filled from the copy.
 * The original is written only in refreshWheel, reached from saveClick. There the directions are
 * stored into the copy, then the copy's directions and the name are set on the original, and the
 * dialog ends with kSaved.
 */
#include "pages/keys/MWheelCusWindowController.h"

#include "common/core/LVLocalizedString.h"
#include "common/core/LVStringFormat.h"
#include "common/core/ObjectMapper.h"
#include "common/widgets/LVLanguageButton.h"
#include "common/widgets/LVLanguageTextField.h"
#include "pages/keys/KeyComboControls.h"
#include "pages/keys/KeyDialogLayout.h"
#include "prefs/MPrefKJJWheel.h"
#include "prefs/MPrefKJJWheelModel.h"

#include <QLineEdit>

namespace {

// A direction the group lacks is edited as an empty one.
std::shared_ptr<MPrefKJJWheelModel>& direction(std::shared_ptr<MPrefKJJWheelModel>& side)
{
    // The new side is stored back into the group, so a later storeInto has a target. Its no-key
    // code makes it show as empty.
    if (!side) {
        side = std::make_shared<MPrefKJJWheelModel>();
        side->keycode = MPrefEventModel::kNoKeyCode;
    }
    return side;
}

} // namespace

MWheelCusWindowController::MWheelCusWindowController(const lv::Dictionary& keyNames, lv::platform::Toast& toast,
                                                     QWidget* parent)
    : KeyComboDialog(toast, parent)
    , m_tfWheelName(lv::makeNameField(QStringLiteral("tfWheelName"), this))
    , m_left(new KeyComboControls(QStringLiteral("left_"), keyNames, this))
    , m_right(new KeyComboControls(QStringLiteral("right_"), keyNames, this))
    , m_saveBtn(lv::makeSaveButton(this))
{
    setObjectName(QStringLiteral("MWheelCusWindowController"));
    setWindowTitle(LVLocalizedString(QStringLiteral("自定义滚轮")));
    setCombos({m_left, m_right});
    watchNameField(*m_tfWheelName);
    lv::layOutKeyDialog(*this, *m_tfWheelName, {{QStringLiteral("左转"), m_left}, {QStringLiteral("右转"), m_right}},
                        *m_saveBtn);
    connect(m_saveBtn, &LVButton::clicked, this, &MWheelCusWindowController::saveClick);
}

void MWheelCusWindowController::setMWheel(std::shared_ptr<MPrefKJJWheel> wheel)
{
    m_mWheel = std::move(wheel);
    // With no group given, a fresh one is edited. Saving still stores into it, but refreshWheel
    // writes nothing back.
    m_tempWheel = m_mWheel ? lv::deepCopy(m_mWheel) : std::make_shared<MPrefKJJWheel>();
    refreshUIByTempWheel();
}

void MWheelCusWindowController::refreshUIByTempWheel()
{
    m_left->fill(*direction(m_tempWheel->leftWheel));
    m_right->fill(*direction(m_tempWheel->rightWheel));
    m_left->refreshKeyValue();
    m_right->refreshKeyValue();
    m_tfWheelName->setText(LVLocalizedString(m_tempWheel->mName.value_or(QString())));
}

void MWheelCusWindowController::saveClick()
{
    // Both labels are refreshed before the test, since the right call runs first in the condition.
    // One non-empty side is enough to save.
    const bool leftEmpty = m_left->refreshKeyValue().isEmpty();
    if (m_right->refreshKeyValue().isEmpty() && leftEmpty) {
        showEmptyToast();
        return;
    }
    refreshWheel();
    done(kSaved);
}

void MWheelCusWindowController::refreshWheel()
{
    // The texts are read before storing, and the same texts feed the default name.
    const QString leftText = m_left->lbKeyValue().text();
    const QString rightText = m_right->lbKeyValue().text();
    m_left->storeInto(*direction(m_tempWheel->leftWheel), leftText);
    m_right->storeInto(*direction(m_tempWheel->rightWheel), rightText);
    if (!m_mWheel)
        return;
    const QString name = m_tfWheelName->text();
    // An empty name is built from the two key texts. For example, "Ctrl+Z" and "Ctrl+Y" give
    // "Ctrl+Z/Ctrl+Y".
    m_mWheel->mName = name.isEmpty() ? LVStringWithFormat(QStringLiteral("%@/%@"), {leftText, rightText}) : name;
    // The original now shares the copy's direction objects rather than holding separate ones.
    m_mWheel->leftWheel = m_tempWheel->leftWheel;
    m_mWheel->rightWheel = m_tempWheel->rightWheel;
}
