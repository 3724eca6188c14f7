/*
 * Adds a numeric tag to LayerView and looks up direct children by it.
 */
#include "common/widgets/LVView.h"

LVView::LVView(QWidget* parent) : lv::LayerView(parent) {}

LVView* LVView::viewWithLVTag(std::int64_t tag) const
{
    return lv::firstDirectChild<LVView>(*this, [tag](const LVView& view) { return view.lvTag == tag; });
}
