#pragma once

#include "common/widgets/GBaseView.h"
#include "common/widgets/MURLBarItemModel.h"

#include <functional>
#include <vector>

class GHightlightedPopoverButton;

// A row of equally wide link buttons with a thin grey line in each 9-point gap between two. The widths
// follow the bar's width whenever it is laid out or resized.
class MURLBarView : public GBaseView {
    Q_OBJECT
public:
    explicit MURLBarView(QWidget* parent = nullptr);

    const std::vector<MURLBarItemModel>& items() const { return m_items; }
    // Replaces the row with one button per item.
    void setItems(const std::vector<MURLBarItemModel>& items);
    std::function<void(const MURLBarItemModel&)> didClickItem;

    const std::vector<GHightlightedPopoverButton*>& buttons() const { return m_buttons; }
    const std::vector<QWidget*>& separators() const { return m_separators; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void addItems();
    void layoutItems();

    std::vector<MURLBarItemModel> m_items;
    std::vector<GHightlightedPopoverButton*> m_buttons;
    std::vector<QWidget*> m_separators;
};
