/*
 * Adds a popover to GButton's hover: entering shows it when a popover image is set, and leaving or
 * hiding closes it. The panel, holding a GQRCodeViewController, is made on first use with the
 * button as its parent and is reused afterwards.
 */
#include "common/widgets/GHightlightedPopoverButton.h"

#include "common/widgets/FloatingPopover.h"
#include "common/widgets/GQRCodeViewController.h"

GHightlightedPopoverButton::GHightlightedPopoverButton(QWidget* parent) : GButton(parent) {}

lv::FloatingPopover* GHightlightedPopoverButton::popover()
{
    if (!m_popover) {
        auto* content = new GQRCodeViewController;
        // The content receives m_popoverImage only when the panel is first made.
        content->setQrImage(m_popoverImage);
        m_popover = new lv::FloatingPopover(content, this);
    }
    return m_popover;
}

bool GHightlightedPopoverButton::isPopoverShown() const { return m_popover && m_popover->isVisible(); }

void GHightlightedPopoverButton::showPopover() { popover()->showRelativeTo(this); }

void GHightlightedPopoverButton::closePopover()
{
    if (m_popover)
        m_popover->hide();
}

void GHightlightedPopoverButton::mouseEntered()
{
    GButton::mouseEntered();
    if (!m_popoverImage.isNull())
        showPopover();
}

void GHightlightedPopoverButton::mouseExited()
{
    GButton::mouseExited();
    closePopover();
}

void GHightlightedPopoverButton::hideEvent(QHideEvent* event)
{
    closePopover();
    GButton::hideEvent(event);
}
