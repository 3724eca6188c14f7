#include "platform/fake/FakeDialogs.h"

#include "platform/PlatformLog.h"

#include <QtGlobal>

#include <utility>

namespace lv::platform {

void FakeDialogs::showAlert(const Alert& alert, AlertCompletion completion)
{
    m_alerts.push_back(alert);
    m_showingAlerts.push_back(std::move(completion));
}

void FakeDialogs::showOpenPanel(const QStringList& extensions, OpenPanelCompletion completion)
{
    m_openPanels.push_back(extensions);
    m_showingPanels.push_back(std::move(completion));
}

bool FakeDialogs::answerAlert(int button, const QString& text)
{
    if (m_showingAlerts.empty()) {
        qCWarning(lvPlatform, "no alert is showing to answer");
        return false;
    }
    // Taken off first: the completion may show the next alert.
    AlertCompletion completion = std::move(m_showingAlerts.front());
    m_showingAlerts.pop_front();
    if (completion)
        completion(button, text);
    return true;
}

bool FakeDialogs::answerOpenPanel(const std::optional<QString>& path)
{
    if (m_showingPanels.empty()) {
        qCWarning(lvPlatform, "no open panel is showing to answer");
        return false;
    }
    OpenPanelCompletion completion = std::move(m_showingPanels.front());
    m_showingPanels.pop_front();
    if (completion)
        completion(path);
    return true;
}

} // namespace lv::platform
