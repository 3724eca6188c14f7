/*
 * Builds one highlighted popover button per item, with a one-pixel grey line after every item but
 * the last, and lays them out in equal widths across the bar. setItems rebuilds everything; a
 * resize only lays the existing widgets out again.
 */
#include "common/widgets/MURLBarView.h"

#include "common/widgets/GHightlightedPopoverButton.h"

#include <QPointer>

#include <cmath>

namespace {

// Between two buttons: 4 points of space, a 1-point line, 4 points of space.
constexpr double kGap = 9;
constexpr int kSpace = 4;
constexpr int kLineInset = 2;

} // namespace

MURLBarView::MURLBarView(QWidget* parent) : GBaseView(parent) {}

void MURLBarView::setItems(const std::vector<MURLBarItemModel>& items)
{
    m_items = items;
    addItems();
}

void MURLBarView::addItems()
{
    // Deletes every direct child widget, whatever made it, before rebuilding.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete child;
    m_buttons.clear();
    m_separators.clear();
    // Each click handler captures a guarded pointer and its index, so a click after the bar is
    // destroyed does nothing and an index beyond a shorter item list is ignored.
    const QPointer<MURLBarView> bar(this);
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const MURLBarItemModel& item = m_items[i];
        auto* button = new GHightlightedPopoverButton(this);
        button->setObjectName(QStringLiteral("linkButton%1").arg(i));
        GButtonModel normal;
        normal.title = item.title;
        normal.titleColor = item.titleColor;
        GButtonModel highlighted;
        highlighted.title = item.title;
        highlighted.titleColor = item.titleHightlightColor;
        button->setNormalModel(normal);
        button->setHighlightedModel(highlighted);
        button->setPopoverImage(item.image);
        button->buttonDidClick = [bar, i](GButton*) {
            if (bar && bar->didClickItem && i < bar->m_items.size())
                bar->didClickItem(bar->m_items[i]);
        };
        button->show();
        m_buttons.push_back(button);
        if (i + 1 < m_items.size()) {
            auto* line = new QWidget(this);
            line->setObjectName(QStringLiteral("separator%1").arg(i));
            line->setAutoFillBackground(true);
            QPalette palette = line->palette();
            palette.setColor(QPalette::Window, Qt::gray);
            line->setPalette(palette);
            line->show();
            m_separators.push_back(line);
        }
    }
    layoutItems();
}

void MURLBarView::resizeEvent(QResizeEvent* event)
{
    GBaseView::resizeEvent(event);
    layoutItems();
}

void MURLBarView::layoutItems()
{
    const std::size_t count = m_buttons.size();
    if (count == 0)
        return;
    // The gaps come off before dividing: width 300 with 3 buttons gives (300 − 18) / 3 = 94 per
    // button.
    const double buttonWidth = (width() - kGap * double(count - 1)) / double(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Each edge is rounded from its exact position, so errors never add up: button 1 spans 103
        // to 197.
        const int left = int(std::lround(double(i) * (buttonWidth + kGap)));
        const int right = int(std::lround(double(i) * (buttonWidth + kGap) + buttonWidth));
        m_buttons[i]->setGeometry(left, 0, std::max(0, right - left), height());
        if (i < m_separators.size())
            m_separators[i]->setGeometry(right + kSpace, kLineInset, 1, std::max(0, height() - 2 * kLineInset));
    }
}
