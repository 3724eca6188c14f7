#pragma once

#include "common/core/Value.h"
#include "common/widgets/LVView.h"

#include <memory>

class LVLanguageTextField;
class MTabletKJJModel;

// What the express keys and wheel groups of one profile do, laid out for one model from its layout data
// ("KJJInfo" and the model): a text per key ("k1Lab" to "k8Lab") beside its caption, and one text for all
// wheel groups ("wheelLab"). A layout places at most eight keys.
class KJJInfoView : public LVView {
    Q_OBJECT
public:
    static constexpr int kMaxKeys = 8;

    // The view of a layout: "size", "captions" (each a "text" and a "frame") and "labels" (a frame by outlet
    // name). None, with a log line, when the layout is unusable.
    static std::unique_ptr<KJJInfoView> withNib(const lv::Dictionary& nib, const QString& name);

    void setKjjModel(const std::shared_ptr<MTabletKJJModel>& profile);
    // The text of that outlet name; none when the layout has no such text.
    LVLanguageTextField* outlet(const QString& name) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
