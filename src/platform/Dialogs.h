#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace lv::platform {

// Questions to the user, shown window-modal over the window they belong to. Completions run on the main queue after
// the dialog has closed; nothing here runs a nested event loop.
class Dialogs {
public:
    struct Alert {
        QString message;
        // Left to right; the first is the default button.
        QStringList buttons;
        // Shows a text field under the message; its text reaches the completion.
        bool withTextField = false;
        // The window the alert belongs to (a widget or any of its children): the alert opens centred over it and
        // stays above it. None: the application's active window, or the screen's centre when there is none.
        QObject* window = nullptr;
    };
    // A file to read.
    struct OpenPanel {
        // One existing file whose name ends in "." and one of these (without the dot).
        QStringList extensions;
        // The window the panel belongs to, as an alert's.
        QObject* window = nullptr;
    };
    // Where to write a new file: `name` is offered in the name field, and a name typed without an extension gets "."
    // and `extension`; folders can be made in the panel. Replacing an existing file is confirmed in the panel first.
    struct SavePanel {
        QString name;
        QString extension;
        // The window the panel belongs to, as an alert's.
        QObject* window = nullptr;
    };
    // The index of the pressed button (-1 when the dialog was dismissed) and the field's text.
    using AlertCompletion = std::function<void(int button, const QString& text)>;
    // The chosen file, none when the user cancelled.
    using OpenPanelCompletion = std::function<void(const std::optional<QString>& path)>;
    using SavePanelCompletion = OpenPanelCompletion;

    virtual ~Dialogs() = default;
    virtual void showAlert(const Alert& alert, AlertCompletion completion) = 0;
    virtual void showOpenPanel(const OpenPanel& panel, OpenPanelCompletion completion) = 0;
    virtual void showSavePanel(const SavePanel& panel, SavePanelCompletion completion) = 0;
};

} // namespace lv::platform
