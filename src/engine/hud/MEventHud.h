#pragma once

#include "platform/Scheduler.h"
#include "platform/Toast.h"

#include <QString>

#include <memory>

class MEventHudWindowController;

// The toast presenter of the desktop: one toast at a time, hidden 2.0 s after it was shown; a new
// toast replaces the text at once and starts the delay again. Callable from any thread: calls from
// elsewhere go to the main queue. The window is made on the first toast and kept.
class MEventHud final : public lv::platform::Toast {
public:
    static constexpr double kDefaultDelay = 2.0;

    explicit MEventHud(lv::platform::Scheduler& scheduler);
    ~MEventHud() override;

    void showToast(const QString& text) override;
    // A delay below 0 keeps the toast until the next one or a hide; 0 hides it at once.
    void showToast(const QString& text, double delay);
    void hideHudWithDelay(double delay);
    void hideHud();

    // None before the first toast.
    MEventHudWindowController* hudWC() const { return m_hudWC.get(); }

private:
    void loadHudWC();
    void stopTimer();

    lv::platform::Scheduler& m_scheduler;
    std::unique_ptr<MEventHudWindowController> m_hudWC;
    lv::platform::TimerHandle m_hudTimer;
    // Cancelled on destruction, so a toast handed over from another thread never reaches a freed presenter.
    const lv::platform::TimerHandle m_alive = lv::platform::TimerHandle::make();
};
