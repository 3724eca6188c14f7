#pragma once

#include "common/widgets/LayerView.h"

#include <cstdint>

// The base of most views: its own background (clear until told otherwise), border and round corners,
// and a tag its owner can find it by.
class LVView : public lv::LayerView {
    Q_OBJECT
public:
    explicit LVView(QWidget* parent = nullptr);

    std::int64_t lvTag = 0;
    // The first direct child that is an LVView with that tag; deeper views and views of other classes
    // are not searched.
    LVView* viewWithLVTag(std::int64_t tag) const;
};
