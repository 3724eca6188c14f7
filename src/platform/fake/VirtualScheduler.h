#pragma once

#include "platform/DueTaskList.h"
#include "platform/Scheduler.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>

namespace lv::platform {

// Every queue in virtual time on the calling thread: all tasks wait in one list ordered by due time
// (equal times in order of submission) and run only when the test lets time pass. Time starts at zero.
class VirtualScheduler final : public Scheduler {
public:
    VirtualScheduler();
    ~VirtualScheduler() override;
    VirtualScheduler(const VirtualScheduler&) = delete;
    VirtualScheduler& operator=(const VirtualScheduler&) = delete;

    TaskQueue& mainQueue() override;
    TaskQueue& serialQueue(const QString& label) override;
    TaskQueue& globalQueue() override;
    // False while a serial or global queue task runs, as it would be on a worker thread.
    bool isMainThread() const override;

    // Runs every task due now, including the ones those tasks post for now.
    void runUntilIdle();
    // Lets the time pass, running each task that falls due at its due time.
    void advance(Duration by);
    // As advance(), up to an absolute virtual time; a time already passed only runs what is due.
    void advanceTo(Duration time);
    // Tasks waiting, cancelled ones left out.
    std::size_t pendingCount() const;
    // Reads the virtual time.
    Clock& clock();
    Duration now() const;

private:
    class VirtualClock;
    class VirtualQueue;
    friend class VirtualQueue;

    static constexpr std::uint32_t kMainTag = 0;
    static constexpr std::uint32_t kWorkerTag = 1;

    // A call queued on the main queue when it would have run first waits here rather than in the list,
    // and runs before it.
    struct WaitingCall {
        QueuedCall fn = nullptr;
        std::uint64_t argument = 0;
    };

    Duration m_now{0};
    bool m_onWorker = false;
    WaitingCall m_call;
    DueTaskList m_tasks;
    std::unique_ptr<VirtualClock> m_clock;
    std::unique_ptr<VirtualQueue> m_main;
    std::unique_ptr<VirtualQueue> m_global;
    std::map<QString, std::unique_ptr<VirtualQueue>> m_serial;
};

} // namespace lv::platform
