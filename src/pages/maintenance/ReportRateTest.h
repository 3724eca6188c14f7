#pragma once

#include "device/ReportCode.h"
#include "platform/Clock.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace lv {

// The count behind the settings page's report-rate stability test: while the pointer is over the test
// button, a hovering pen report (0xA0) starts the clock and the count afresh, and each touching report
// (0xA1) counts; from one second on, every touching report makes the score the touching reports per
// second since that hover. Touching reports before the first hover over the button count nothing, so
// no score is made against a clock that never started. Other reports, and every report while the
// pointer is elsewhere, leave the test as it is. Main thread.
class ReportRateTest {
public:
    // Before this much time after the hover no score is made.
    static constexpr platform::Duration kMinElapsed = platform::seconds(1.0);

    explicit ReportRateTest(const platform::Clock& clock) : m_clock(clock) {}

    // One parsed report, with the pointer over the test button or not; true when the score was made anew.
    bool recvReport(ReportCode code, bool overButton);

    // Touching reports counted since the last hover.
    std::int32_t stabilityTestCount() const { return m_stabilityTestCount; }
    // The last score, 0 until the first one.
    std::int32_t score() const { return m_score; }

    // The grade key of a score for a model: "优", "良", "一般" or "差" for the models with a grade table,
    // "-" for every other model.
    static QString levelOf(const QString& modelName, std::int32_t score);

private:
    const platform::Clock& m_clock;
    std::int32_t m_stabilityTestCount = 0;
    std::int32_t m_score = 0;
    // When the pen last hovered over the button; none before that.
    std::optional<platform::Duration> m_stabilityTestStart;
};

} // namespace lv
