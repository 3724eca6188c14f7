#pragma once

#include "platform/Dialogs.h"

#include <deque>
#include <vector>

namespace lv::platform {

// Scripted questions: every alert and panel is recorded and stays showing until the test answers it,
// which it may do after the asker is gone. Answers go to the oldest one of its kind still showing.
class FakeDialogs final : public Dialogs {
public:
    void showAlert(const Alert& alert, AlertCompletion completion) override;
    void showOpenPanel(const OpenPanel& panel, OpenPanelCompletion completion) override;
    void showSavePanel(const SavePanel& panel, SavePanelCompletion completion) override;

    // Everything shown, in order, answered or not.
    const std::vector<Alert>& alerts() const { return m_alerts; }
    const std::vector<OpenPanel>& openPanels() const { return m_openPanels; }
    const std::vector<SavePanel>& savePanels() const { return m_savePanels; }
    std::size_t showingAlertCount() const { return m_showingAlerts.size(); }
    std::size_t showingPanelCount() const { return m_showingPanels.size(); }
    std::size_t showingSavePanelCount() const { return m_showingSavePanels.size(); }

    // The user presses `button` (-1: dismisses the alert) with `text` in the field; false when no
    // alert is showing.
    bool answerAlert(int button, const QString& text = {});
    // The user picks `path`, or cancels with none; false when no panel is showing.
    bool answerOpenPanel(const std::optional<QString>& path);
    // The user saves as `path`, or cancels with none; false when no save panel is showing.
    bool answerSavePanel(const std::optional<QString>& path);

private:
    std::vector<Alert> m_alerts;
    std::vector<OpenPanel> m_openPanels;
    std::vector<SavePanel> m_savePanels;
    std::deque<AlertCompletion> m_showingAlerts;
    std::deque<OpenPanelCompletion> m_showingPanels;
    std::deque<SavePanelCompletion> m_showingSavePanels;
};

} // namespace lv::platform
