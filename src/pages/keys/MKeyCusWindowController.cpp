/*
 * Implements the custom key dialog: a name field, one combination and a Save button, registered
 * with the base dialog and laid out through the shared layout. setMKey() makes a deep copy of the
 * model, and the controls work only on that copy. Only saveClick() writes back: it stores a
 * non-empty combination into the copy, then copies the flags, key and name into the original model
 * held by shared pointer.
 */
#include "pages/keys/MKeyCusWindowController.h"

#include "common/core/LVLocalizedString.h"
#include "common/core/ObjectMapper.h"
#include "common/widgets/LVLanguageButton.h"
#include "common/widgets/LVLanguageTextField.h"
#include "pages/keys/KeyComboControls.h"
#include "pages/keys/KeyDialogLayout.h"
#include "prefs/MPrefKJJKeyModel.h"

#include <QLineEdit>

MKeyCusWindowController::MKeyCusWindowController(const lv::Dictionary& keyNames, lv::platform::Toast& toast,
                                                 QWidget* parent)
    : KeyComboDialog(toast, parent)
    , m_tfName(lv::makeNameField(QStringLiteral("tfName"), this))
    , m_combo(new KeyComboControls(QString(), keyNames, this))
    , m_saveBtn(lv::makeSaveButton(this))
{
    setObjectName(QStringLiteral("MKeyCusWindowController"));
    setWindowTitle(LVLocalizedString(QStringLiteral("自定义按键")));
    setCombos({m_combo});
    watchNameField(*m_tfName);
    lv::layOutKeyDialog(*this, *m_tfName, {{QStringLiteral("按键"), m_combo}}, *m_saveBtn);

    connect(m_saveBtn, &LVButton::clicked, this, &MKeyCusWindowController::saveClick);
}

void MKeyCusWindowController::setMKey(std::shared_ptr<MPrefKJJKeyModel> key)
{
    m_mKey = std::move(key);
    // With no model, the dialog edits a blank new one, and refreshKey() later writes into that
    // copy alone.
    m_tempKey = m_mKey ? lv::deepCopy(m_mKey) : std::make_shared<MPrefKJJKeyModel>();
    refreshUIByTempKey();
}

void MKeyCusWindowController::refreshUIByTempKey()
{
    // A missing name shows as an empty field.
    m_tfName->setText(LVLocalizedString(m_tempKey->mName.value_or(QString())));
    m_combo->fill(*m_tempKey);
    m_combo->refreshKeyValue();
}

void MKeyCusWindowController::saveClick()
{
    // refreshKeyValue() recomposes from the controls, so empty text means no toggle and no key;
    // nothing is stored and the dialog stays open.
    if (m_combo->refreshKeyValue().isEmpty()) {
        showEmptyToast();
        return;
    }
    refreshKey();
    done(kSaved);
}

void MKeyCusWindowController::refreshKey()
{
    m_combo->storeInto(*m_tempKey, m_tfName->text());
    if (!m_mKey)
        return;
    // Fields are copied into the existing object instead of swapping pointers, so every holder of
    // mKey sees the change.
    m_mKey->m_eventFlags_Group = m_tempKey->m_eventFlags_Group;
    m_mKey->keycode = m_tempKey->keycode;
    const QString name = m_tempKey->mName.value_or(QString());
    // An empty name field gives the combination's text as the name, for example 'Ctrl' + 'C'.
    m_mKey->mName = name.isEmpty() ? m_combo->lbKeyValue().text() : name;
}
