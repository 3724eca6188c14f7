#include "pages/maintenance/ReportRateTest.h"

#include <array>
#include <chrono>
#include <limits>

namespace lv {
namespace {

// The lowest score of "优", "良" and "一般" for a model; below the last is "差".
struct GradeTable {
    const char* modelName;
    std::array<std::int32_t, 3> lowest;
};

constexpr std::array<GradeTable, 3> kGradeTables{{
    {"KT205", {160, 155, 145}},
    {"KT203", {176, 171, 161}},
    {"KT202", {170, 165, 155}},
}};

constexpr std::array<const char*, 4> kGrades{"优", "良", "一般", "差"};

} // namespace

bool ReportRateTest::recvReport(ReportCode code, bool overButton)
{
    if (!overButton)
        return false;
    if (code == ReportCode::Hover) {
        m_stabilityTestStart = m_clock.now();
        m_stabilityTestCount = 0;
        return false;
    }
    if (code != ReportCode::Touch || !m_stabilityTestStart)
        return false;
    if (m_stabilityTestCount < std::numeric_limits<std::int32_t>::max())
        ++m_stabilityTestCount;
    const platform::Duration elapsed = m_clock.now() - *m_stabilityTestStart;
    if (elapsed < kMinElapsed)
        return false;
    // At least a second has passed, so the score is at most the count and fits.
    const double seconds = std::chrono::duration<double>(elapsed).count();
    m_score = static_cast<std::int32_t>(double(m_stabilityTestCount) / seconds);
    return true;
}

QString ReportRateTest::levelOf(const QString& modelName, std::int32_t score)
{
    for (const GradeTable& table : kGradeTables) {
        if (modelName != QLatin1String(table.modelName))
            continue;
        for (std::size_t grade = 0; grade < table.lowest.size(); ++grade) {
            if (score >= table.lowest[grade])
                return QString::fromUtf8(kGrades[grade]);
        }
        return QString::fromUtf8(kGrades.back());
    }
    return QStringLiteral("-");
}

} // namespace lv
