/*
 * Keeps the installed menu and its two callbacks so a test can pick an entry as the user would.
 */
#include "platform/fake/FakeTrayIcon.h"

namespace lv::platform {

void FakeTrayIcon::install(const Menu& shown, std::function<void()> show, std::function<void()> quit)
{
    menu = shown;
    m_show = std::move(show);
    m_quit = std::move(quit);
}

bool FakeTrayIcon::chooseShow()
{
    // Before install() there is no menu, so nothing can be chosen.
    if (!menu || !m_show)
        return false;
    m_show();
    return true;
}

bool FakeTrayIcon::chooseQuit()
{
    if (!menu || !m_quit)
        return false;
    m_quit();
    return true;
}

} // namespace lv::platform
