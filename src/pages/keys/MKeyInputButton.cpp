/*
 * Implements a check box that captures one key while it is ticked and the pointer is over it.
 * Enter and Leave events set the hover state, redraw the outline and re-title the button, and
 * window activation changes re-title it while it is hovered. refreshTitle() picks the title from
 * the tick, the held key, the hover state and the window's activity. It also clears the key when
 * the box is unticked or the key has no name. Prompts are kept as strings keys in m_titleKey so a
 * language change can show them again.
 */
#include "pages/keys/MKeyInputButton.h"

#include "common/core/LVLocalizedString.h"
#include "common/widgets/BundleColor.h"
#include "common/widgets/LanguageFollowing.h"

#include <QEvent>
#include <QPainter>

namespace {

constexpr double kOutlineWidth = 1.5;
const QColor kFallbackOutline(0x3A, 0x7B, 0xEA);

} // namespace

MKeyInputButton::MKeyInputButton(const lv::Dictionary& keyNames, QWidget* parent)
    : LVButton(LVButton::Kind::CheckBox, parent), m_keyNames(keyNames)
{
    setObjectName(QStringLiteral("keyInputBtn"));
    // On a language change the current prompt is localised again; while a key's name is shown
    // m_titleKey is empty, so that text stays as it is.
    lv::addLanguageChangedNoti(this, m_onceAdd, [this] {
        if (!m_titleKey.isEmpty())
            setText(LVLocalizedString(m_titleKey));
    });
}

bool MKeyInputButton::canInput()
{
    // The answer is stored as well as returned, so canInputNow() reports the last check without
    // asking again.
    m_canInput = isChecked() && m_isHighlighted;
    return m_canInput;
}

void MKeyInputButton::setLanguageString(const QString& key)
{
    m_languageString = key;
    showTitle(key);
}

void MKeyInputButton::mouseEntered()
{
    // The window's activity is sampled on entry; it decides which of the two hover prompts
    // refreshTitle() shows.
    m_isFront = window()->isActiveWindow();
    m_isHighlighted = true;
    setupHighlightedBorder();
    refreshTitle();
}

void MKeyInputButton::mouseExited()
{
    m_isHighlighted = false;
    setupHighlightedBorder();
    refreshTitle();
}

void MKeyInputButton::setupHighlightedBorder()
{
    const bool outlined = isChecked() && m_isHighlighted;
    // update() runs only when the outline state changes, so repeated calls do not repaint.
    if (outlined != m_outlined) {
        m_outlined = outlined;
        update();
    }
    // The callback fires on every entry and exit, but only while the box is ticked, and carries
    // the new hover state.
    if (isChecked() && highlightedChanged)
        highlightedChanged(m_isHighlighted);
}

void MKeyInputButton::refreshTitle()
{
    // The title is chosen in this order: unticked, then a held key, then hover, then the idle
    // prompt. Unticking drops the key, so storeInto() writes kNoKey.
    if (!isChecked()) {
        m_keyCode = kNoKey;
        showTitle(QStringLiteral("勾选后，鼠标移入，可输入按键"));
    } else if (m_keyCode != kNoKey) {
        // A code missing from the table, or mapped to a non-string or empty name, is dropped and
        // the user is asked to press again.
        if (const std::optional<QString> name = getKeycodeCharacter()) {
            // Clearing the title key leaves the key's name in place when the language changes.
            m_titleKey.clear();
            setText(*name);
        } else {
            m_keyCode = kNoKey;
            showTitle(QStringLiteral("请重新输入按键"));
        }
    } else if (m_isHighlighted) {
        showTitle(m_isFront ? QStringLiteral("请输入按键") : QStringLiteral("不是活跃窗口，请先点击窗口顶部"));
    } else {
        showTitle(QStringLiteral("鼠标移入，可输入按键"));
    }
}

std::optional<QString> MKeyInputButton::getKeycodeCharacter() const
{
    // The table is keyed by the code in decimal text: code 36 looks up "36".
    const auto entry = m_keyNames.find(QString::number(m_keyCode));
    if (entry == m_keyNames.end() || !entry->second.isString() || entry->second.toString().isEmpty())
        return std::nullopt;
    return entry->second.toString();
}

void MKeyInputButton::takeKey(std::optional<std::int32_t> virtualKeyCode)
{
    if (virtualKeyCode) {
        // Only the low 16 bits are kept: 0x10024 is stored as 0x24, which is 36.
        m_keyCode = *virtualKeyCode & 0xFFFF;
        refreshTitle();
        return;
    }
    // No code means the key is outside the code table; it is turned down like a key without a
    // name.
    m_keyCode = kNoKey;
    showTitle(QStringLiteral("请重新输入按键"));
}

bool MKeyInputButton::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
        mouseEntered();
        break;
    case QEvent::Leave:
        mouseExited();
        break;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        // The pointer may rest on the button while its window comes and goes.
        if (m_isHighlighted) {
            m_isFront = window()->isActiveWindow();
            refreshTitle();
        }
        break;
    default:
        break;
    }
    // The base handler still runs for every event, so hover and activation tracking come on top of
    // the normal button behaviour.
    return LVButton::event(event);
}

void MKeyInputButton::paintEvent(QPaintEvent* event)
{
    LVButton::paintEvent(event);
    if (!m_outlined)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(lv::bundleColor(QStringLiteral("HighlightColor"), kFallbackOutline), kOutlineWidth));
    // The stroke is inset by half the pen width so it stays inside the widget: with 1.5 the
    // rectangle shrinks by 0.75 on each side.
    painter.drawRoundedRect(
        QRectF(rect()).adjusted(kOutlineWidth / 2, kOutlineWidth / 2, -kOutlineWidth / 2, -kOutlineWidth / 2), 4, 4);
}

void MKeyInputButton::showTitle(const QString& key)
{
    m_titleKey = key;
    setText(LVLocalizedString(key));
}
