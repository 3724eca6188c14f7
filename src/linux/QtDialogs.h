#pragma once

#include "platform/Dialogs.h"

namespace lv::platform {

// Alerts as message boxes and the open and save panels as Qt's own file dialog, each window-modal over its window
// (the active window when it was given none) and opened with open(), so no nested event loop runs; each completion
// runs once, when its dialog has finished. Main thread only.
class QtDialogs final : public Dialogs {
public:
    // The width of an alert's text field.
    static constexpr int kTextFieldWidth = 200;

    void showAlert(const Alert& alert, AlertCompletion completion) override;
    void showOpenPanel(const OpenPanel& panel, OpenPanelCompletion completion) override;
    void showSavePanel(const SavePanel& panel, SavePanelCompletion completion) override;
};

} // namespace lv::platform
