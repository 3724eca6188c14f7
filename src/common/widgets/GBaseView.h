#pragma once

#include "common/widgets/LayerView.h"

#include <cstdint>
#include <functional>

// The application's own plain view: background, border and a tag its owner can find it by.
class GBaseView : public lv::LayerView {
    Q_OBJECT
public:
    explicit GBaseView(QWidget* parent = nullptr);

    std::int64_t fTag = 0;
    // Kept for subclasses; this class never calls it.
    std::function<void(GBaseView*)> didTapView;

    // The first direct child that is a GBaseView with that tag; deeper views and views of other
    // classes are not searched.
    GBaseView* viewWithFTag(std::int64_t tag) const;
};
