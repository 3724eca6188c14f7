/*
 * Keeps tasks in a binary heap of timed entries ordered by isLater and in a power-of-two ring.
 * takeNext drains the ring first whenever ringGoesFirst says so. A timed task with a valid handle
 * is wrapped by handle.guard; when cancelled it stays in the heap but pendingCount leaves it out.
 */
#include "platform/DueTaskList.h"

#include <algorithm>
#include <utility>

namespace lv::platform {
namespace {

// Enough for the handful of hand-overs one input report makes, before the ring first has to grow. The
// ring's size stays a power of two, so positions wrap with a mask.
constexpr std::size_t kInitialRingSize = 16;

} // namespace

void DueTaskList::add(Duration due, Task task, TimerHandle handle, std::uint32_t tag)
{
    if (handle.isValid())
        task = handle.guard(std::move(task));
    // Each entry gets a rising order number along with its due time.
    m_timed.push_back(Entry{due, m_nextOrder++, std::move(task), std::move(handle), tag});
    std::push_heap(m_timed.begin(), m_timed.end(), isLater);
}

void DueTaskList::growRing()
{
    // The first growth makes 16 slots; after that the ring doubles, 16 to 32.
    std::vector<Entry> grown(std::max(kInitialRingSize, m_ring.size() * 2));
    for (std::size_t i = 0; i < m_ringCount; ++i)
        grown[i] = std::move(m_ring[(m_ringHead + i) & (m_ring.size() - 1)]);
    m_ring = std::move(grown);
    m_ringHead = 0;
    m_ringMask = m_ring.size() - 1;
}

std::optional<Duration> DueTaskList::nextDue() const
{
    if (ringGoesFirst())
        return ringFront().due;
    if (m_timed.empty())
        return std::nullopt;
    return m_timed.front().due;
}

Task DueTaskList::takeNext()
{
    std::uint32_t tag = 0;
    return takeNext(tag);
}

Task DueTaskList::takeNext(std::uint32_t& tag)
{
    if (ringGoesFirst()) {
        Entry& front = ringFront();
        Task task = std::move(front.task);
        // Clears the moved-from slot so the ring keeps no stale task.
        front.task = nullptr;
        tag = front.tag;
        // The mask wraps the head: with 16 slots, head 15 moves to 0.
        m_ringHead = (m_ringHead + 1) & m_ringMask;
        --m_ringCount;
        return task;
    }
    // Assumes a non-empty heap; callers check nextDue first.
    std::pop_heap(m_timed.begin(), m_timed.end(), isLater);
    Task task = std::move(m_timed.back().task);
    tag = m_timed.back().tag;
    m_timed.pop_back();
    return task;
}

bool DueTaskList::takeTimedDueBy(Duration upTo, Task& task, Duration& due, std::uint32_t& tag)
{
    // Only the heap is looked at; ring entries are never taken here.
    if (m_timed.empty() || m_timed.front().due > upTo)
        return false;
    due = m_timed.front().due;
    task = takeNext(tag);
    return true;
}

std::size_t DueTaskList::pendingCount() const
{
    const auto cancelled =
        std::count_if(m_timed.begin(), m_timed.end(), [](const Entry& entry) { return entry.handle.isCancelled(); });
    return m_ringCount + m_timed.size() - std::size_t(cancelled);
}

} // namespace lv::platform
