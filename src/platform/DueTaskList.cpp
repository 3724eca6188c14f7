#include "platform/DueTaskList.h"

#include <algorithm>
#include <utility>

namespace lv::platform {

void DueTaskList::add(Duration due, Task task, TimerHandle handle)
{
    if (handle.isValid())
        task = handle.guard(std::move(task));
    m_entries.emplace(due, Entry{std::move(task), std::move(handle)});
}

std::optional<Duration> DueTaskList::nextDue() const
{
    if (m_entries.empty())
        return std::nullopt;
    return m_entries.begin()->first;
}

Task DueTaskList::takeNext()
{
    auto first = m_entries.begin();
    Task task = std::move(first->second.task);
    m_entries.erase(first);
    return task;
}

std::size_t DueTaskList::pendingCount() const
{
    return std::count_if(m_entries.begin(), m_entries.end(),
                         [](const auto& entry) { return !entry.second.handle.isCancelled(); });
}

} // namespace lv::platform
