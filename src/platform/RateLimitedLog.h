#pragma once

#include "platform/Clock.h"
#include "platform/InstalledClock.h"

#include <QLoggingCategory>

#include <mutex>
#include <optional>

namespace lv::platform {

struct RateLimit {
    int burst = 5;
    Duration interval = seconds(60);
};

// Holds back a warning that a stream of reports can repeat, so that one broken tablet cannot flood the
// log. Within an interval the first `burst` occurrences are written and the rest only counted; the first
// one held back says so, and the first occurrence after the interval says how many were held back before
// a new interval starts with it. The caller writes its own line when admit() lets it:
//
//     static lv::platform::RateLimitedLog shortReports(lvDevice, "short tablet reports");
//     if (shortReports.admit())
//         qCWarning(lvDevice, "...");
//
// Time comes from the clock given, virtual in tests. Any thread.
class RateLimitedLog {
public:
    using Category = const QLoggingCategory& (*)();

    // `what` names the lines in the notes about them ("short tablet reports"); it must outlive this.
    RateLimitedLog(Category category, const char* what, const Clock& clock = installedClock(), RateLimit limit = {});

    // Counts one occurrence; true when its line is to be written.
    bool admit();

private:
    void startInterval(Duration now);

    const Category m_category;
    const char* const m_what;
    const Clock& m_clock;
    const RateLimit m_limit;
    std::mutex m_mutex;
    std::optional<Duration> m_start;
    int m_written = 0;
    long long m_suppressed = 0;
};

} // namespace lv::platform
