#pragma once

#include "common/widgets/LVClickableView.h"

#include <memory>

class LVImageView;
class MPrefKJJModel;

// One icon of the profile chooser: the application's icon (the default profile's own picture for the
// profile of all applications) inside a frame that marks the selected profile. A click reports `clicked`.
class MTabAppItem : public LVClickableView {
    Q_OBJECT
public:
    static constexpr int kSize = 48;

    explicit MTabAppItem(QWidget* parent = nullptr);

    // Shows the profile; its application's name is the tooltip.
    void setModel(std::shared_ptr<MPrefKJJModel> model, bool isSelected);

    const std::shared_ptr<MPrefKJJModel>& model() const { return m_model; }
    LVImageView& ivborder() const { return *m_ivborder; }
    LVImageView& ivIcon() const { return *m_ivIcon; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    LVImageView* m_ivborder;
    LVImageView* m_ivIcon;
    std::shared_ptr<MPrefKJJModel> m_model;
};
