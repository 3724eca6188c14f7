#pragma once

#include "platform/TrayIcon.h"

#include <optional>

namespace lv::platform {

// A notification area as the test sets it; the menu shown is kept and its entries can be chosen.
class FakeTrayIcon final : public TrayIcon {
public:
    bool available() const override { return hasArea; }
    void install(const Menu& menu, std::function<void()> show, std::function<void()> quit) override;

    // The user chooses an entry; false when no icon shows.
    bool chooseShow();
    bool chooseQuit();

    bool hasArea = true;
    // The menu showing, none before install().
    std::optional<Menu> menu;

private:
    std::function<void()> m_show;
    std::function<void()> m_quit;
};

} // namespace lv::platform
