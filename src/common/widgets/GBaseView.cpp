/*
 * Builds the tagged view and finds a direct GBaseView child by its fTag through firstDirectChild.
 */
#include "common/widgets/GBaseView.h"

GBaseView::GBaseView(QWidget* parent) : lv::LayerView(parent) {}

GBaseView* GBaseView::viewWithFTag(std::int64_t tag) const
{
    return lv::firstDirectChild<GBaseView>(*this, [tag](const GBaseView& view) { return view.fTag == tag; });
}
