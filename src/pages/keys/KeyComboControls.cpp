/*
 * Builds one key-combination editor from four modifier check boxes in a row, a key-capture box and
 * a read-only text field, stacked vertically. A click on a toggle or on the capture box first
 * emits clicked() and then recomposes the text through refreshKeyValue(). keyDown() passes a key
 * on only while the capture box can take it. A dialog calls fill() to load a model, lets the user
 * edit, then calls storeInto() to write the controls back. Every object name starts with the given
 * prefix, so two instances in one dialog can be told apart.
 */
#include "pages/keys/KeyComboControls.h"

#include "common/core/LVStringFormat.h"
#include "common/widgets/LVLanguageButton.h"
#include "common/widgets/LVLanguageTextField.h"
#include "pages/keys/MKeyInputButton.h"
#include "prefs/MPrefEventModel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <vector>

namespace {

// The modifier indexes the dialogs store (the numbering of the documents' modifier groups).
constexpr std::int64_t kShiftIndex = 1;
constexpr std::int64_t kControlIndex = 2;
constexpr std::int64_t kAltIndex = 3;
constexpr std::int64_t kCommandIndex = 4;
// Rows as tall as the name field, so the captions beside them line up.
constexpr int kTextHeight = 28;

// Makes a check-box-kind button with the given object name and strings key, at least as tall as a
// text row; it is parented, so Qt deletes it with the controls.
LVLanguageButton* makeToggle(const QString& name, const QString& key, QWidget* parent)
{
    auto* toggle = new LVLanguageButton(LVButton::Kind::CheckBox, parent);
    toggle->setObjectName(name);
    toggle->setLanguageString(key);
    toggle->setMinimumHeight(kTextHeight);
    return toggle;
}

} // namespace

// Every child is created in the initialiser list, in member declaration order, so all pointers are
// set before the body lays them out; each child has this widget as parent.
KeyComboControls::KeyComboControls(const QString& prefix, const lv::Dictionary& keyNames, QWidget* parent)
    : QWidget(parent)
    , m_commondBtn(makeToggle(prefix + QStringLiteral("commondBtn"), QStringLiteral("Super"), this))
    , m_shiftBtn(makeToggle(prefix + QStringLiteral("shiftBtn"), QStringLiteral("Shift"), this))
    , m_ctrlBtn(makeToggle(prefix + QStringLiteral("ctrlBtn"), QStringLiteral("Ctrl"), this))
    , m_altBtn(makeToggle(prefix + QStringLiteral("altBtn"), QStringLiteral("Alt"), this))
    , m_keyInputBtn(new MKeyInputButton(keyNames, this))
    , m_lbKeyValue(new LVLanguageTextField(this))
{
    m_keyInputBtn->setObjectName(prefix + QStringLiteral("keyInputBtn"));
    m_keyInputBtn->setLanguageString(QStringLiteral("勾选后，鼠标移入，可输入按键"));
    m_keyInputBtn->setMinimumHeight(kTextHeight);
    m_lbKeyValue->setObjectName(prefix + QStringLiteral("lbKeyValue"));
    m_lbKeyValue->setMinimumHeight(kTextHeight);
    m_lbKeyValue->setFrameShape(QFrame::StyledPanel);
    m_lbKeyValue->setIndent(6);
    // The combination field only displays text: the user cannot select or edit it, and within this
    // class its content is set by refreshKeyValue().
    m_lbKeyValue->setTextInteractionFlags(Qt::NoTextInteraction);

    auto* toggles = new QHBoxLayout;
    toggles->setSpacing(16);
    // All four toggles share one slot, because any click recomposes the whole combination from the
    // current ticks; no per-toggle state is kept.
    for (LVLanguageButton* toggle : {m_commondBtn, m_shiftBtn, m_ctrlBtn, m_altBtn}) {
        toggles->addWidget(toggle);
        connect(toggle, &LVButton::clicked, this, &KeyComboControls::flagsClick);
    }
    // The stretch keeps the toggles packed at the left however wide the column is.
    toggles->addStretch(1);
    connect(m_keyInputBtn, &LVButton::clicked, this, &KeyComboControls::keyInputClick);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addLayout(toggles);
    layout->addWidget(m_keyInputBtn);
    layout->addWidget(m_lbKeyValue);
}

void KeyComboControls::fill(const MPrefEventModel& model)
{
    const std::uint64_t flags = model.getCurEventFlags();
    // kNoModifierFlag is tested against the whole value before any bit test, so a model whose
    // flags equal it shows every toggle off even if that value shares bits with a modifier flag.
    const bool none = flags == MPrefEventModel::kNoModifierFlag;
    m_commondBtn->setChecked(!none && (flags & MPrefEventModel::kCommandFlag) != 0);
    m_shiftBtn->setChecked(!none && (flags & MPrefEventModel::kShiftFlag) != 0);
    m_ctrlBtn->setChecked(!none && (flags & MPrefEventModel::kControlFlag) != 0);
    m_altBtn->setChecked(!none && (flags & MPrefEventModel::kOptionFlag) != 0);
    m_keyInputBtn->setKeyCode(model.keycode);
    // The box is ticked only when the model has a key; refreshTitle() then shows that key's name,
    // or drops a key missing from the name table and asks for another.
    m_keyInputBtn->setChecked(model.keycode != MKeyInputButton::kNoKey);
    m_keyInputBtn->refreshTitle();
}

QString KeyComboControls::refreshKeyValue()
{
    QString text;
    // The table's order fixes the order of the parts: Shift and Alt ticked, with the box holding a
    // key titled Z, gives 'Shift' + 'Alt' + 'Z'.
    const std::pair<const LVLanguageButton*, const char*> parts[] = {
        {m_commondBtn, "'Commond'"}, {m_shiftBtn, "'Shift'"}, {m_ctrlBtn, "'Ctrl'"}, {m_altBtn, "'Alt'"}};
    for (const auto& [toggle, part] : parts) {
        if (toggle->isChecked())
            text = checkNeedAddStr(text) + QLatin1String(part);
    }
    // The key's part is the box's shown title, so it is added only while the box is ticked and
    // holds a key; otherwise the title is a prompt, not a name.
    if (m_keyInputBtn->isChecked() && m_keyInputBtn->keyCode() != MKeyInputButton::kNoKey)
        text = checkNeedAddStr(text) + LVStringWithFormat(QStringLiteral("'%@'"), {m_keyInputBtn->text()});
    // The text is both shown and returned, so callers can test it: an empty string means no toggle
    // and no key.
    m_lbKeyValue->setStringValue(text);
    return text;
}

void KeyComboControls::storeInto(MPrefEventModel& model, const QString& name) const
{
    std::vector<std::int64_t> group;
    // Indexes follow this table's order, not their numeric value: Command and Ctrl ticked give {4,
    // 2}.
    const std::pair<const LVLanguageButton*, std::int64_t> indexes[] = {
        {m_commondBtn, kCommandIndex}, {m_shiftBtn, kShiftIndex}, {m_ctrlBtn, kControlIndex}, {m_altBtn, kAltIndex}};
    for (const auto& [toggle, index] : indexes) {
        if (toggle->isChecked())
            group.push_back(index);
    }
    // The whole group is replaced, so a toggle switched off since fill() drops out of the model.
    model.m_eventFlags_Group = std::move(group);
    // The key is copied even from an unticked box; after fill() or a click, refreshTitle() has
    // already set an unticked box's key to kNoKey.
    model.keycode = m_keyInputBtn->keyCode();
    model.mName = name;
}

void KeyComboControls::flagsClick()
{
    // clicked() goes out before the text is recomposed, so the dialog can take the focus off its
    // fields first.
    emit clicked();
    refreshKeyValue();
}

void KeyComboControls::keyInputClick()
{
    emit clicked();
    // The click may have ticked or unticked the box under the pointer. The outline and title
    // follow that state, and unticking clears the key before the text is recomposed.
    m_keyInputBtn->setupHighlightedBorder();
    m_keyInputBtn->refreshTitle();
    refreshKeyValue();
}

bool KeyComboControls::keyDown(std::optional<std::int32_t> virtualKeyCode)
{
    // canInput() is asked afresh, which also updates canInputNow(). With the box unticked or the
    // pointer away, the press is left to the caller.
    if (!m_keyInputBtn->canInput())
        return false;
    m_keyInputBtn->takeKey(virtualKeyCode);
    refreshKeyValue();
    return true;
}

// The text 'Shift' becomes 'Shift' + , while an empty string stays empty, so the first part gets
// no leading separator.
QString KeyComboControls::checkNeedAddStr(const QString& text)
{
    return text.isEmpty() ? text : text + QStringLiteral(" + ");
}
