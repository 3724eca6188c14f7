/*
 * Answers every chooser request with a cancelled completion. The completion is delivered later on
 * the main queue, so the caller already holds the returned panel when it runs.
 */
#include "linux/DecliningAppChooser.h"

#include "linux/LinuxLog.h"

#include <QDebug>

#include <utility>

namespace lv::platform {
namespace {

class DeclinedPanel final : public AppChooserPanel {
public:
    explicit DeclinedPanel(AppChooser::Completion completion) : m_completion(std::move(completion)) {}

    void end(int response) override
    {
        if (!m_completion)
            return;
        // Taking the completion out before calling it means a second end does nothing, including
        // one made from inside the completion.
        const AppChooser::Completion completion = std::exchange(m_completion, nullptr);
        completion(response, QString());
    }

private:
    AppChooser::Completion m_completion;
};

} // namespace

DecliningAppChooser::DecliningAppChooser(TaskQueue& mainQueue) : m_mainQueue(mainQueue) {}

std::shared_ptr<AppChooserPanel> DecliningAppChooser::begin(QObject*, const QString&, Completion completion)
{
    qCInfo(lvLinux, "no window system to show the application chooser on; cancelled");
    auto panel = std::make_shared<DeclinedPanel>(std::move(completion));
    // The task holds the panel by shared pointer, which keeps it alive until end runs even if the
    // caller has dropped it.
    m_mainQueue.async([panel] { panel->end(responseCancel); });
    return panel;
}

} // namespace lv::platform
