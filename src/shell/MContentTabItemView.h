#pragma once

#include "common/widgets/LVClickableView.h"

#include <memory>

class LVImageView;
class LVLanguageTextField;
class MContentTabDataRow;
class MThemeManager;

// One row of the content view's tab list: its icon and title, over the skin's selection picture when it
// is the selected tab. A click on it reports `clicked`.
class MContentTabItemView : public LVClickableView {
    Q_OBJECT
public:
    static constexpr int kHeight = 30;

    explicit MContentTabItemView(QWidget* parent = nullptr);

    // Draws the row in the skin: selected, the selection picture, `selectIcon` and a white title;
    // otherwise `icon` with the skin's icon extension and the skin's title colour.
    void setMRow(std::shared_ptr<MContentTabDataRow> row, const MThemeManager& theme);

    const std::shared_ptr<MContentTabDataRow>& mRow() const { return m_row; }
    LVImageView& ivSelectedBg() const { return *m_ivSelectedBg; }
    LVImageView& ivIcon() const { return *m_ivIcon; }
    LVLanguageTextField& lbTitle() const { return *m_lbTitle; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    LVImageView* m_ivSelectedBg;
    LVImageView* m_ivIcon;
    LVLanguageTextField* m_lbTitle;
    std::shared_ptr<MContentTabDataRow> m_row;
};
