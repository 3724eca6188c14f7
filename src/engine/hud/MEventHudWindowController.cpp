/*
 * Owns one toast window for the controller's whole life. setupToast passes the text on so the
 * window can size and place itself, showHud shows and raises the window, and hideHud hides it.
 */
#include "engine/hud/MEventHudWindowController.h"

#include "engine/hud/MEventHudWindow.h"

MEventHudWindowController::MEventHudWindowController() : m_hudWindow(std::make_unique<MEventHudWindow>()) {}

MEventHudWindowController::~MEventHudWindowController() = default;

std::unique_ptr<MEventHudWindowController> MEventHudWindowController::hudWCInit()
{
    // Plain new is used because the constructor is private, and std::make_unique could not reach
    // it from outside the class.
    return std::unique_ptr<MEventHudWindowController>(new MEventHudWindowController);
}

void MEventHudWindowController::setupToast(const QString& text) { m_hudWindow->setupToast(text); }

void MEventHudWindowController::showHud()
{
    m_hudWindow->show();
    m_hudWindow->raise();
}

void MEventHudWindowController::hideHud() { m_hudWindow->hide(); }
