#include "common/widgets/LVLanguageCollectionView.h"

#include "common/widgets/LanguageFollowing.h"

LVLanguageCollectionView::LVLanguageCollectionView(QWidget* parent) : QListView(parent)
{
    lv::addLanguageChangedNoti(this, m_onceAdd, [this] { reloadData(); });
}

void LVLanguageCollectionView::reloadData()
{
    // Texts of another length need other item sizes.
    doItemsLayout();
    viewport()->update();
    emit dataReloaded();
}
