#pragma once

#include "common/core/LVNotification.h"

#include <QListView>

// A list whose items look their texts up when they are drawn; every language change lays them out and
// draws them again (reloadData), keeping the selection.
class LVLanguageCollectionView : public QListView, public LVObserver {
    Q_OBJECT
public:
    explicit LVLanguageCollectionView(QWidget* parent = nullptr);

    void reloadData();

signals:
    void dataReloaded();

private:
    bool m_onceAdd = false;
};
