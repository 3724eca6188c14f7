#pragma once

#include "platform/AppChooser.h"

#include <QString>

namespace lv::platform {

// The chooser as a Qt file dialog over desktop entries, opened with open() so no nested event loop
// runs, modal to the window it is shown on.
class QtAppChooser final : public AppChooser {
public:
    std::shared_ptr<AppChooserPanel> begin(QObject* window, const QString& filterName, Completion completion) override;

    // The applications folder the dialog starts in: the first system one holding an entry, else the
    // user's own.
    static QString startFolder();
};

} // namespace lv::platform
