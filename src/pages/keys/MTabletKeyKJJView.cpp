/*
 * Fills the key panel from the shown profile's key list and the key choice list, and passes a
 * picked entry or a reset click to the page's callbacks. setupCurKeyKjjs keeps the list and has
 * the base panel rebuild one row per key, titled by rowTitle. rowChosen then looks up both indices
 * in the lists held at that moment, so the rows must have been built from the same lists.
 */
#include "pages/keys/MTabletKeyKJJView.h"

#include "common/core/LVLocalizedString.h"
#include "common/core/LVStringFormat.h"
#include "pages/keys/KJJChoiceList.h"
#include "prefs/MPrefKJJKeyModel.h"

MTabletKeyKJJView::MTabletKeyKJJView(QWidget* parent) : KJJPanel(QStringLiteral("快捷键"), parent)
{
    setObjectName(QStringLiteral("MTabletKeyKJJView"));
    loadPopPref();
}

void MTabletKeyKJJView::loadPopPref() { loadChoices(QStringLiteral("MTabletKeyPopPref"), m_prefKeyKjjs); }

void MTabletKeyKJJView::setupCurKeyKjjs(KeyList keys)
{
    m_curKeyKjjs = std::move(keys);
    // A null list gives zero rows, so the title callback is never asked for a row of a missing
    // list.
    const std::int64_t count = m_curKeyKjjs ? std::int64_t(m_curKeyKjjs->size()) : 0;
    reloadRows(count, QStringLiteral("K%ld"), [this](std::int64_t row) {
        const std::shared_ptr<MPrefKJJKeyModel>& key = (*m_curKeyKjjs)[std::size_t(row)];
        // A null entry in the list still gets a row, with an empty title.
        return key ? rowTitle(*key) : QString();
    });
}

QString MTabletKeyKJJView::rowTitle(const MPrefKJJKeyModel& key)
{
    // An Open function with no path, or an empty one, falls through to the plain name title.
    if (key.mType == lv::FunctionType::Open && key.appPath && !key.appPath->isEmpty())
        return LVStringWithFormat(QStringLiteral("%@(%@)"), {LVLocalizedString(QStringLiteral("MKeyEvent_OpenApp")),
                                                             key.mName.value_or(QString())});
    return lv::localizedTitle(key.mName);
}

void MTabletKeyKJJView::rowChosen(std::int64_t row, std::int64_t choice)
{
    // A bad index or a missing list drops the choice without calling back; for example, row 3 of a
    // three-key list is ignored.
    if (!m_curKeyKjjs || !m_prefKeyKjjs || row < 0 || std::uint64_t(row) >= m_curKeyKjjs->size() || choice < 0
        || std::uint64_t(choice) >= m_prefKeyKjjs->size())
        return;
    if (keyItemChanged)
        keyItemChanged(m_curKeyKjjs, (*m_curKeyKjjs)[std::size_t(row)], (*m_prefKeyKjjs)[std::size_t(choice)]);
}

void MTabletKeyKJJView::redoClick()
{
    if (redoAction)
        redoAction();
}
