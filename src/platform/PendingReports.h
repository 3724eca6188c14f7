#pragma once

#include "platform/InstalledClock.h"
#include "platform/PlatformLog.h"
#include "platform/RateLimitedLog.h"
#include "platform/ShortLock.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace lv::platform {

// Input reports on their way to the main queue. The task queued for a report names it by a number
// only, which keeps the task small enough to be stored without allocating, and the byte buffers of
// handled reports are kept for the next ones. Reports are taken by number in whatever order their
// tasks run (reader threads add and queue apart). A report whose task never runs (its queue went
// away) is dropped once kMaxWaiting newer ones wait behind it. Any thread.
//
// `Origin` says where a report came from; it is moved out with the report, which leaves its slot holding
// nothing of it.
template <class Origin>
class PendingReports {
public:
    static constexpr std::size_t kMaxWaiting = 4096;

    // The clock times the warnings about dropped reports, which a stopped queue would repeat for each one.
    explicit PendingReports(const Clock& clock = installedClock())
        : m_dropLog(lvPlatform, "dropped input reports", clock)
    {
    }

    struct Report {
        std::uint64_t sequence = 0;
        Origin origin{};
        QByteArray data;
    };

    // Copies the bytes in and returns the report's number (never 0).
    std::uint64_t add(Origin origin, QByteArrayView data)
    {
        const std::lock_guard lock(m_lock);
        if (m_waiting == kMaxWaiting)
            dropOldestLocked();
        if (m_back == m_slots.size())
            m_slots.emplace_back();
        Report& slot = m_slots[m_back++];
        slot.sequence = ++m_lastSequence;
        slot.origin = std::move(origin);
        // A buffer no one else shares keeps its block when resized; one still shared is copied first.
        // Reports of an interface are mostly of one length, which leaves the size as it was.
        if (slot.data.size() != data.size())
            slot.data.resize(data.size());
        if (!data.isEmpty())
            std::memcpy(slot.data.data(), data.data(), std::size_t(data.size()));
        ++m_waiting;
        return slot.sequence;
    }

    // Moves the report of that number out; false when it is not waiting.
    bool take(std::uint64_t sequence, Report& report)
    {
        const std::lock_guard lock(m_lock);
        if (sequence == 0)
            return false;
        // Mostly the oldest: reports are mostly taken in the order they came.
        std::size_t at = m_front;
        while (at < m_back && m_slots[at].sequence != sequence)
            ++at;
        if (at == m_back)
            return false;
        Report& slot = m_slots[at];
        report.sequence = slot.sequence;
        report.origin = std::move(slot.origin);
        // Shared, not copied: the slot's block is free again once the caller lets go.
        report.data = slot.data;
        slot.sequence = 0;
        --m_waiting;
        compactLocked();
        return true;
    }

    // Reports added and not taken yet.
    std::size_t waitingCount() const
    {
        const std::lock_guard lock(m_lock);
        return m_waiting;
    }

private:
    void dropOldestLocked()
    {
        for (std::size_t i = m_front; i < m_back; ++i) {
            Report& slot = m_slots[i];
            if (slot.sequence == 0)
                continue;
            if (m_dropLog.admit()) {
                qCWarning(lvPlatform, "input report %llu was never handed over; dropped",
                          static_cast<unsigned long long>(slot.sequence));
            }
            slot.sequence = 0;
            slot.origin = Origin{};
            --m_waiting;
            break;
        }
        compactLocked();
    }

    // Slots from m_front to m_back hold reports, or are taken (sequence 0) behind one still waiting.
    void compactLocked()
    {
        while (m_front < m_back && m_slots[m_front].sequence == 0)
            ++m_front;
        if (m_front == m_back)
            m_front = m_back = 0;
    }

    RateLimitedLog m_dropLog;
    mutable ShortLock m_lock;
    std::vector<Report> m_slots;
    std::size_t m_front = 0;
    std::size_t m_back = 0;
    std::size_t m_waiting = 0;
    std::uint64_t m_lastSequence = 0;
};

} // namespace lv::platform
