/*
 * Shows a toast through a window controller made on first use and hides it with a main-queue
 * timer; calls off the main thread post themselves again, wrapped by m_alive.
 */
#include "engine/hud/MEventHud.h"

#include "engine/hud/MEventHudWindowController.h"

MEventHud::MEventHud(lv::platform::Scheduler& scheduler) : m_scheduler(scheduler) {}

MEventHud::~MEventHud()
{
    // Cancelling m_alive first makes any toast or hide still queued do nothing.
    m_alive.cancel();
    stopTimer();
}

void MEventHud::showToast(const QString& text) { showToast(text, kDefaultDelay); }

void MEventHud::showToast(const QString& text, double delay)
{
    if (!m_scheduler.isMainThread()) {
        m_scheduler.mainQueue().async(m_alive.guard([this, text, delay] { showToast(text, delay); }));
        return;
    }
    loadHudWC();
    m_hudWC->setupToast(text);
    m_hudWC->showHud();
    hideHudWithDelay(delay);
}

void MEventHud::hideHudWithDelay(double delay)
{
    // An earlier toast's timer is cancelled first, so it cannot hide the new toast early.
    stopTimer();
    if (delay < 0)
        return;
    if (delay == 0) {
        hideHud();
        return;
    }
    m_hudTimer = m_scheduler.mainQueue().asyncAfter(lv::platform::seconds(delay), m_alive.guard([this] { hideHud(); }));
}

void MEventHud::hideHud()
{
    stopTimer();
    if (m_hudWC)
        m_hudWC->hideHud();
}

void MEventHud::loadHudWC()
{
    if (!m_hudWC)
        m_hudWC = MEventHudWindowController::hudWCInit();
}

void MEventHud::stopTimer()
{
    m_hudTimer.cancel();
    m_hudTimer = {};
}
