/*
 * Scripts the application chooser for tests. begin() records the window and the filter, counts
 * each showing and keeps the newest panel. choose() or cancel() then ends that panel with an OK or
 * cancel response, as a user would. Replacing m_showing leaves any earlier panel with its caller,
 * where the test can no longer reach it.
 */
#include "platform/fake/FakeAppChooser.h"

#include "platform/PlatformLog.h"

#include <QtGlobal>

#include <utility>

namespace lv::platform {

class FakeAppChooser::Panel final : public AppChooserPanel {
public:
    explicit Panel(Completion completion) : m_completion(std::move(completion)) {}

    void end(int response) override { finish(response, {}); }

    void finish(int response, const QString& path)
    {
        // A panel ends only once: a later end from the caller or from the test is ignored, so the
        // completion hears at most one response.
        if (m_ended)
            return;
        m_ended = true;
        if (m_completion)
            m_completion(response, path);
    }

    bool ended() const { return m_ended; }

private:
    Completion m_completion;
    bool m_ended = false;
};

std::shared_ptr<AppChooserPanel> FakeAppChooser::begin(QObject* window, const QString& filterName,
                                                       Completion completion)
{
    m_lastWindow = window;
    m_lastFilterName = filterName;
    ++m_shownCount;
    m_showing = std::make_shared<Panel>(std::move(completion));
    return m_showing;
}

bool FakeAppChooser::isShowing() const { return m_showing && !m_showing->ended(); }

void FakeAppChooser::choose(const QString& path)
{
    if (!isShowing()) {
        qCWarning(lvPlatform, "nothing to choose in, no chooser is showing");
        return;
    }
    m_showing->finish(responseOK, path);
}

void FakeAppChooser::cancel()
{
    if (!isShowing()) {
        qCWarning(lvPlatform, "nothing to cancel, no chooser is showing");
        return;
    }
    m_showing->finish(responseCancel, {});
}

} // namespace lv::platform
