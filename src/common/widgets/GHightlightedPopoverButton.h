#pragma once

#include "common/widgets/GButton.h"

namespace lv {
class FloatingPopover;
}

// A GButton that shows a picture in a popover above itself while the pointer is over it. The popover is
// made on the first show with the picture of that moment and kept.
class GHightlightedPopoverButton : public GButton {
    Q_OBJECT
public:
    explicit GHightlightedPopoverButton(QWidget* parent = nullptr);

    const lv::Picture& popoverImage() const { return m_popoverImage; }
    void setPopoverImage(const lv::Picture& image) { m_popoverImage = image; }
    lv::FloatingPopover* popover();
    bool isPopoverShown() const;
    void showPopover();
    void closePopover();

protected:
    void mouseEntered() override;
    void mouseExited() override;
    void hideEvent(QHideEvent* event) override;

private:
    lv::Picture m_popoverImage;
    lv::FloatingPopover* m_popover = nullptr;
};
