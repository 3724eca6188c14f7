#pragma once

#include "common/core/ObjectMapper.h"
#include "common/widgets/LVView.h"
#include "pages/keys/KJJChoiceList.h"

#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class LVLanguageButton;
class LVLanguageTextField;
class MThemeManager;
class NTabletKJJViewItem;
class QScrollArea;
class QVBoxLayout;

// What the key and wheel panels share: a caption and the reset button over the rows, one row per function of the
// shown profile, each with the pull-down of the panel's choice list. The panels change nothing themselves: they
// tell the page which row chose which entry, or that the user asked for a reset.
class KJJPanel : public LVView {
    Q_OBJECT
public:
    // The pull-downs' titles, one per choice of the panel's list, in the language current when the panel loaded.
    const QStringList& titles() const { return m_titles; }
    // The row on show at `row`; none outside the rows.
    NTabletKJJViewItem* item(std::int64_t row) const;
    std::int64_t rowCount() const { return std::int64_t(m_rows.size()); }
    LVLanguageButton& redoBtn() const { return *m_redoBtn; }
    QScrollArea& mCollectionView() const { return *m_mCollectionView; }

    // Paints the panel and its rows, and the rows made later, in the skin.
    void refreshTheme(std::shared_ptr<const MThemeManager> theme);

protected:
    KJJPanel(const QString& captionKey, QWidget* parent);

    // Reads the bundle's choice list `name` into `choices` and takes its titles; a missing list leaves both as
    // they were, so the pull-downs offer nothing.
    template <class Model>
    void loadChoices(const QString& name, lv::SharedList<Model>& choices)
    {
        lv::SharedList<Model> list = lv::loadChoiceList<Model>(name);
        if (!list)
            return;
        choices = std::move(list);
        m_titles = lv::choiceTitles(choices);
    }
    // Shows `count` rows labelled by `labelFormat` with the row's number (1 for the first) and titled `titleAt`
    // (a strings key or a plain text). Rows are reused, so the row whose pull-down reported the choice survives
    // the reload that follows it.
    void reloadRows(std::int64_t count, const QString& labelFormat,
                    const std::function<QString(std::int64_t)>& titleAt);
    // Under the rows.
    void addFooter(QWidget* footer);

    // Row `row` chose entry `choice` of the choice list.
    virtual void rowChosen(std::int64_t row, std::int64_t choice) = 0;
    virtual void redoClick() = 0;

private:
    LVLanguageTextField* m_caption;
    LVLanguageButton* m_redoBtn;
    QScrollArea* m_mCollectionView;
    QWidget* m_rowsView;
    QVBoxLayout* m_rowsLayout;
    QVBoxLayout* m_layout;
    std::vector<NTabletKJJViewItem*> m_rows;
    QStringList m_titles;
    std::shared_ptr<const MThemeManager> m_theme;
};
