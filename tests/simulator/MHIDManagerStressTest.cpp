/*
 * Stress-tests MHIDManager from three threads at once, under a scheduler whose queues run only
 * when a thread drains them. PostedScheduler replaces the fake platform's scheduler for the test's
 * span, so the manager's posted work lands in PostedQueues. The status thread feeds arrivals and
 * removals. The retries thread calls tryConnect and drains "com.try". The test thread feeds
 * reports and requests and drains the main queue. Once both threads have joined and the queues are
 * drained, every listed device must still hold an interface.
 */
#include "device/MHIDDevice.h"
#include "device/MHIDDeviceRef.h"
#include "device/MHIDManager.h"
#include "platform/Services.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace {

using lv::platform::Duration;
using lv::platform::Task;
using lv::platform::TaskQueue;
using lv::platform::TimerHandle;

// A queue any thread may post to; delays are ignored and the thread that plays the queue's part
// runs what is waiting.
class PostedQueue final : public TaskQueue {
public:
    // The mutex guards the deque because any of the three threads may post.
    void async(Task task) override
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    // The delay is ignored: the guarded task joins the queue at once and runs at the next
    // runWaiting.
    TimerHandle asyncAfter(Duration, Task task) override
    {
        const TimerHandle handle = TimerHandle::make();
        async(handle.guard(std::move(task)));
        return handle;
    }
    // Waiting tasks are swapped out under the lock and run without it, so a task may post again
    // without deadlock; whatever it posts waits for the next call.
    void runWaiting()
    {
        std::deque<Task> tasks;
        {
            std::lock_guard lock(m_mutex);
            tasks.swap(m_tasks);
        }
        for (Task& task : tasks)
            task();
    }

private:
    std::mutex m_mutex;
    std::deque<Task> m_tasks;
};

class PostedScheduler final : public lv::platform::Scheduler {
public:
    TaskQueue& mainQueue() override { return m_main; }
    // A serial queue is made on first use of its label and kept for the scheduler's life, so a
    // label always maps to the same queue.
    TaskQueue& serialQueue(const QString& label) override
    {
        std::lock_guard lock(m_mutex);
        auto& queue = m_serial[label];
        if (!queue)
            queue = std::make_unique<PostedQueue>();
        return *queue;
    }
    TaskQueue& globalQueue() override { return m_global; }
    // No thread is reported as the main one.
    bool isMainThread() const override { return false; }
    PostedQueue& main() { return m_main; }
    // This static_cast holds because serialQueue makes only PostedQueues.
    PostedQueue& serial(const QString& label) { return static_cast<PostedQueue&>(serialQueue(label)); }

private:
    std::mutex m_mutex;
    PostedQueue m_main;
    PostedQueue m_global;
    std::map<QString, std::unique_ptr<PostedQueue>> m_serial;
};

// Arrivals and removals (the status queue's part), reports and answers (the main queue's part) and
// connect retries (the retry queue's part) from three threads at once; run under the sanitizers.
TEST(MHIDManagerStressTest, ArrivalsRemovalsReportsAndRetriesInterleave)
{
    lv::platform::FakePlatform platform;
    PostedScheduler scheduler;
    // This scheduler is swapped in, and the previous set is kept so it can be put back at the end.
    lv::platform::Services::Set set = lv::platform::Services::installed();
    set.scheduler = &scheduler;
    const lv::platform::Services::Set previous = lv::platform::Services::install(set);
    // The handles are none, so every send fails with a warning; thousands of them say nothing new.
    QLoggingCategory::setFilterRules(QStringLiteral("lorvan.*.warning=false\nlorvan.*.info=false"));
    {
        // This scope destroys the manager before the log rules and services are restored.
        MHIDManager manager;
        manager.setNeedDevicesChanged(true);
        manager.setCurDevicesChangedBlock([] {});
        manager.setCalibrationReceiveDataBlock([](const auto&, const QByteArray&) {});
        const QString onlyConnect = QStringLiteral("65520-516");
        const QString identified = QStringLiteral("65520-513");
        const lv::Array pairs;
        constexpr int kRounds = 300;
        std::atomic<bool> done{false};

        std::thread status([&] {
            for (int i = 0; i < kRounds; ++i) {
                // Each round alternates between the two models.
                const QString& vpID = i % 2 ? onlyConnect : identified;
                // Each round brings two arrivals and one removal, plus a second removal every
                // third round, so i = 0 gives two of each.
                manager.hidHandler(&manager.handler(), nullptr, 0, vpID, 0xFF0A, pairs);
                manager.hidHandler(&manager.handler(), nullptr, 0, vpID, 0xFF0A, pairs);
                manager.hidHandler(&manager.handler(), nullptr, 0, vpID);
                if (i % 3 == 0)
                    manager.hidHandler(&manager.handler(), nullptr, 0, vpID);
            }
            // done ends the other two loops.
            done = true;
        });
        std::thread retries([&] {
            while (!done) {
                manager.tryConnect();
                scheduler.serial(QStringLiteral("com.try")).runWaiting();
            }
        });
        const QByteArray pen = QByteArray::fromHex("02021000200030000000");
        const QByteArray ack = QByteArray::fromHex("0202B004000000000000");
        QByteArray answer(1048, '\0');
        // Only the first byte and those placed below are set; all others stay zero, and the answer
        // is 1048 bytes long.
        answer[0] = char(0xFC);
        // A status answer (00 00 01 02 02 02) for system 1, which sends the connect request.
        answer[10] = 1;
        answer[11] = 2;
        answer[12] = 2;
        answer[13] = 2;
        answer[16] = 1;
        // On each pass the loop sends a pen report, an acknowledgement and the answer through
        // every interface of every listed device, then sends a reset request and drains both
        // queues.
        while (!done) {
            for (const auto& device : manager.connect_devices()) {
                for (const auto& ref : manager.deviceRefsOf(device)) {
                    manager.deviceRef(ref, device, pen, 2, 0);
                    manager.deviceRef(ref, device, ack, 2, 0);
                    manager.deviceRef(ref, device, answer, 0xFC, 0);
                }
            }
            manager.curDevice();
            manager.sendRestSystemInfoReq();
            scheduler.main().runWaiting();
            scheduler.serial(QStringLiteral("com.try")).runWaiting();
        }
        // After both threads stop, one more drain runs what they posted last.
        status.join();
        retries.join();
        scheduler.main().runWaiting();
        scheduler.serial(QStringLiteral("com.try")).runWaiting();
        for (const auto& device : manager.connect_devices())
            EXPECT_FALSE(manager.deviceRefsOf(device).empty()) << "a listed device keeps at least one interface";
    }
    // The filter rules and services are restored so later tests log and schedule as usual.
    QLoggingCategory::setFilterRules(QString());
    lv::platform::Services::install(previous);
}

} // namespace
