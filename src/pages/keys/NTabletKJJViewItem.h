#pragma once

#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>

class LVLanguageTextField;
class LVPopUpButton;
class MThemeManager;

// One row of the key and wheel panels: its label (K1..., R1...) and a pull-down of functions. The pull-down's first
// item is its title, the function the row holds, and no choice; menu position p (p >= 1) stands for choice p - 1.
class NTabletKJJViewItem : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 24;

    explicit NTabletKJJViewItem(QWidget* parent = nullptr);

    // The row's index and label, and the pull-down emptied and filled with the title item and the choices' titles.
    void setupItemIndex(std::int64_t index, const QString& itemIndexStr, const QStringList& itemTitles);
    // The pull-down's title: the text of the given key, or the text itself when it is no key.
    void setupCurTitle(const QString& title);
    // The user picked menu position `position`: told as choice position - 1; the title stays until the page
    // hands the row its new function.
    void popClick(int position);
    void refreshTheme(const MThemeManager& theme);

    std::int64_t itemIndex() const { return m_itemIndex; }
    LVLanguageTextField& lbKeyNum() const { return *m_lbKeyNum; }
    LVPopUpButton& mPopBtn() const { return *m_mPopBtn; }

    // (row, row index, choice index).
    std::function<void(NTabletKJJViewItem&, std::int64_t, std::int64_t)> itemChanged;

protected:
    // A row that goes closes its open menu.
    void hideEvent(QHideEvent* event) override;

private:
    LVLanguageTextField* m_lbKeyNum;
    LVPopUpButton* m_mPopBtn;
    std::int64_t m_itemIndex = 0;
};
