/*
 * Builds the wheel panel: base panel rows for the shown profile's wheel groups, and a footer with
 * the centre-key label and a wrapping tip. setupCurWheels keeps the wheels object and rebuilds the
 * rows from its wheelGroup list. rowChosen and redoClick hand that same wheels object back to the
 * page, so the page can check that it still belongs to the profile shown. Presses and releases are
 * accepted here, so they stop at the panel instead of reaching the page behind it.
 */
#include "pages/keys/MTabletWheelKJJView.h"

#include "common/core/LVStringFormat.h"
#include "common/widgets/LVLanguageTextField.h"
#include "pages/keys/KJJChoiceList.h"
#include "prefs/MPrefKJJWheel.h"
#include "prefs/MPrefKJJWheels.h"

#include <QHBoxLayout>
#include <QMouseEvent>

MTabletWheelKJJView::MTabletWheelKJJView(QWidget* parent)
    : KJJPanel(QStringLiteral("滚轮"), parent)
    , m_lbWheelKey(new LVLanguageTextField)
    , m_lbWheelKeyTip(new LVLanguageTextField)
{
    setObjectName(QStringLiteral("MTabletWheelKJJView"));
    m_lbWheelKey->setObjectName(QStringLiteral("lbWheelKey"));
    m_lbWheelKeyTip->setObjectName(QStringLiteral("lbWheelKeyTip"));
    m_lbWheelKeyTip->setLanguageString(QStringLiteral("MKeyEvent_WheelKeyLongPress_tip"));
    m_lbWheelKeyTip->setWordWrap(true);
    auto* footer = new QWidget(this);
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // The label keeps a fixed 36 px. The tip, added with stretch 1, takes the rest of the footer
    // width and wraps inside it.
    m_lbWheelKey->setFixedWidth(36);
    layout->addWidget(m_lbWheelKey);
    layout->addWidget(m_lbWheelKeyTip, 1);
    addFooter(footer);
    // Runs after the footer is added, so the choice list is loaded into a fully built panel.
    loadPopPref();
}

void MTabletWheelKJJView::loadPopPref() { loadChoices(QStringLiteral("MTabletWheelPopPref"), m_wheelGroupPrefs); }

void MTabletWheelKJJView::setupCurWheels(std::shared_ptr<MPrefKJJWheels> wheels)
{
    m_curWheels = std::move(wheels);
    // With no wheels this binds to a temporary empty list, whose life the const reference extends
    // to the end of the function.
    const WheelList& groups = m_curWheels ? m_curWheels->wheelGroup : WheelList();
    // The lambda captures the group list by value. Titles are therefore read from the list as it
    // was at setup, even if m_curWheels changes later.
    reloadRows(groups ? std::int64_t(groups->size()) : 0, QStringLiteral("R%ld"), [groups](std::int64_t row) {
        const std::shared_ptr<MPrefKJJWheel>& group = (*groups)[std::size_t(row)];
        return group ? lv::localizedTitle(group->mName) : QString();
    });
}

void MTabletWheelKJJView::setupWheelKeyNum(std::int64_t number)
{
    m_lbWheelKey->setStringValue(LVStringWithFormat(QStringLiteral("K%ld"), {QString::number(number)}));
}

void MTabletWheelKJJView::rowChosen(std::int64_t row, std::int64_t choice)
{
    // Any missing list or out-of-range index drops the choice. For example, with two groups, row 2
    // is ignored.
    if (!m_curWheels || !m_curWheels->wheelGroup || !m_wheelGroupPrefs || row < 0
        || std::uint64_t(row) >= m_curWheels->wheelGroup->size() || choice < 0
        || std::uint64_t(choice) >= m_wheelGroupPrefs->size())
        return;
    // Without a callback set, a valid choice does nothing.
    if (wheelItemChanged)
        wheelItemChanged(m_curWheels, (*m_curWheels->wheelGroup)[std::size_t(row)],
                         (*m_wheelGroupPrefs)[std::size_t(choice)]);
}

void MTabletWheelKJJView::redoClick()
{
    // Passes the panel's wheels even when they are null, so the page decides what a reset of
    // nothing means.
    if (redoAction)
        redoAction(m_curWheels);
}

void MTabletWheelKJJView::mousePressEvent(QMouseEvent* event) { event->accept(); }

void MTabletWheelKJJView::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
