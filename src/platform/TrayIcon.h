#pragma once

#include <QString>

#include <functional>

namespace lv::platform {

// The application's icon in the desktop's notification area, with a menu of two entries. Main thread.
class TrayIcon {
public:
    struct Menu {
        QString showTitle;
        QString quitTitle;
    };

    virtual ~TrayIcon() = default;
    // Whether the desktop has a notification area; without one nothing shows.
    virtual bool available() const = 0;
    // Shows the icon with its menu; `show` and `quit` run when their entry is chosen (and `show` also
    // when the icon itself is activated). Called again, it only changes the titles.
    virtual void install(const Menu& menu, std::function<void()> show, std::function<void()> quit) = 0;
};

} // namespace lv::platform
