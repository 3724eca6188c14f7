#pragma once

#include "platform/Dialogs.h"

namespace lv::platform {

// Alerts as message boxes and the open and save panels as Qt's own file dialog, window-modal (an alert over its
// window, a panel over the active window) and opened with open(), so no nested event loop runs; each completion
// runs once, when its dialog has finished. Main thread only.
class QtDialogs final : public Dialogs {
public:
    // The width of an alert's text field.
    static constexpr int kTextFieldWidth = 200;

    void showAlert(const Alert& alert, AlertCompletion completion) override;
    void showOpenPanel(const QStringList& extensions, OpenPanelCompletion completion) override;
    void showSavePanel(const QString& name, const QString& extension, SavePanelCompletion completion) override;
};

} // namespace lv::platform
