/*
 * Stands in for alerts and file panels. Each show call keeps the request in a lasting record and
 * puts its completion in a queue of its kind. The completion waits there until the matching answer
 * call hands it to answerOldest(), which answers the oldest one first.
 */
#include "platform/fake/FakeDialogs.h"

#include "platform/PlatformLog.h"

#include <QtGlobal>

#include <utility>

namespace lv::platform {
namespace {

// Takes the oldest showing question of a kind off before answering it: its completion may show the next.
template <class Completion, class... Answer>
bool answerOldest(std::deque<Completion>& showing, const char* kind, const Answer&... answer)
{
    // With nothing showing, the answer is dropped with a warning; it is not kept for a question
    // shown later.
    if (showing.empty()) {
        qCWarning(lvPlatform, "no %s is showing to answer", kind);
        return false;
    }
    Completion completion = std::move(showing.front());
    showing.pop_front();
    // An empty completion still leaves the queue and counts as answered.
    if (completion)
        completion(answer...);
    return true;
}

} // namespace

void FakeDialogs::showAlert(const Alert& alert, AlertCompletion completion)
{
    m_alerts.push_back(alert);
    m_showingAlerts.push_back(std::move(completion));
}

void FakeDialogs::showOpenPanel(const OpenPanel& panel, OpenPanelCompletion completion)
{
    m_openPanels.push_back(panel);
    m_showingPanels.push_back(std::move(completion));
}

void FakeDialogs::showSavePanel(const SavePanel& panel, SavePanelCompletion completion)
{
    m_savePanels.push_back(panel);
    m_showingSavePanels.push_back(std::move(completion));
}

bool FakeDialogs::answerAlert(int button, const QString& text)
{
    return answerOldest(m_showingAlerts, "alert", button, text);
}

bool FakeDialogs::answerOpenPanel(const std::optional<QString>& path)
{
    return answerOldest(m_showingPanels, "open panel", path);
}

bool FakeDialogs::answerSavePanel(const std::optional<QString>& path)
{
    return answerOldest(m_showingSavePanels, "save panel", path);
}

} // namespace lv::platform
