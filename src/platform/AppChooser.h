#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace lv::platform {

// A chooser that is on screen. It lives as long as it is shown, whether or not its caller keeps it.
class AppChooserPanel {
public:
    virtual ~AppChooserPanel() = default;
    // Closes the chooser as if it had ended with `response`; nothing when it has already ended.
    virtual void end(int response) = 0;
};

// Lets the user pick one application entry in a file dialog that is modal to one window.
class AppChooser {
public:
    // Response codes of a chooser's ending.
    static constexpr int responseOK = 1;
    static constexpr int responseCancel = 0;

    // `response` is responseOK with the chosen file, responseCancel without one, or whatever code
    // AppChooserPanel::end was given.
    using Completion = std::function<void(int response, const QString& chosenPath)>;

    virtual ~AppChooser() = default;
    // Shows the chooser modal to the window of `window` (a widget; none makes it application-modal)
    // and returns at once. `filterName` is what the file filter calls the entries it shows, in the
    // interface language. The completion is called once, on the main thread, when the chooser ends.
    virtual std::shared_ptr<AppChooserPanel> begin(QObject* window, const QString& filterName,
                                                   Completion completion) = 0;
};

} // namespace lv::platform
