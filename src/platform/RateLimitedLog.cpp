/*
 * Decides under one mutex whether a repeated warning line is written, with time from the given
 * clock: admit() counts each occurrence against the current interval, and startInterval() reports
 * how many were held back before it resets the counts.
 */
#include "platform/RateLimitedLog.h"

#include <algorithm>

namespace lv::platform {
namespace {

long long wholeSeconds(Duration duration) { return std::chrono::duration_cast<std::chrono::seconds>(duration).count(); }

} // namespace

RateLimitedLog::RateLimitedLog(Category category, const char* what, const Clock& clock, RateLimit limit)
    : m_category(category), m_what(what), m_clock(clock), m_limit(limit)
{
}

bool RateLimitedLog::admit()
{
    const std::lock_guard lock(m_mutex);
    const Duration now = m_clock.now();
    // A clock that went back is another clock (a new virtual one from test to test): a new interval too.
    if (!m_start || now < *m_start || now - *m_start >= m_limit.interval)
        startInterval(now);
    if (m_written < m_limit.burst) {
        ++m_written;
        return true;
    }
    // Only the first held-back occurrence warns: with the default burst of 5, the sixth call in an
    // interval writes this notice and returns false, and later ones are only counted.
    if (m_suppressed++ == 0) {
        qCWarning(m_category, "%s: more than %d in %lld s; the next are suppressed and counted", m_what, m_limit.burst,
                  wholeSeconds(m_limit.interval));
    }
    return false;
}

void RateLimitedLog::startInterval(Duration now)
{
    if (m_suppressed > 0) {
        qCWarning(m_category, "%s: %lld more suppressed in the last %lld s", m_what, m_suppressed,
                  wholeSeconds(std::max(now - *m_start, m_limit.interval)));
    }
    m_start = now;
    m_written = 0;
    m_suppressed = 0;
}

} // namespace lv::platform
