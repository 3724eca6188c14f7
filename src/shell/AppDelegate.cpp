/*
 * Keeps one running copy of the application per desktop session and brings the main window to the
 * front on request. claimSession has to run first. It registers reopen as the handler for later
 * launches, and a second copy asks the running one to show its window and then returns the status
 * it should exit with. applicationDidFinishLaunching then installs the tray: its Show item also
 * leads to reopen and its Quit item runs the quit function given to the constructor. Until mWindow
 * is set, reopen does nothing.
 */
#include "shell/AppDelegate.h"

#include "common/core/LVLocalizedString.h"
#include "common/widgets/LanguageFollowing.h"
#include "platform/SingleInstance.h"
#include "platform/TrayIcon.h"
#include "shell/ShellLog.h"
#include "shell/WindowFront.h"

#include <QPointer>

using lv::platform::SingleInstance;

AppDelegate::AppDelegate(SingleInstance& instance, lv::platform::TrayIcon& tray, std::function<void()> quit)
    : m_instance(instance), m_tray(tray), m_quit(std::move(quit))
{
}

std::optional<int> AppDelegate::claimSession()
{
    // The handler is guarded by a QPointer, so a launch that arrives after the delegate is
    // destroyed does nothing.
    switch (m_instance.claim([self = QPointer(this)] {
        if (self)
            self->reopen();
    })) {
    case SingleInstance::Claim::First:
    // The service has said why, once.
    case SingleInstance::Claim::Alone:
        return std::nullopt;
    case SingleInstance::Claim::Second:
        if (m_instance.askFirstToShow()) {
            qCInfo(lvShell, "the application runs already; its window is shown");
            return 0;
        }
        qCCritical(lvShell, "the application runs already but does not answer; this copy ends");
        return 1;
    }
    // This is reached only for an enum value outside the named cases; that copy then exits with 1.
    qCCritical(lvShell, "the session claim gave an unknown answer; this copy ends");
    return 1;
}

void AppDelegate::applicationDidFinishLaunching(bool autostart)
{
    installTray();
    if (!autostart)
        reopen();
}

void AppDelegate::installTray()
{
    if (!m_tray.available()) {
        qCInfo(lvShell, "the desktop has no tray; a second launch shows the window");
        return;
    }
    // Kept as a lambda so that the same install runs now and again on every language change, which
    // rebuilds the menu titles in the new language.
    const auto install = [this] {
        m_tray.install(
            {.showTitle = LVLocalizedString(QStringLiteral("显示")),
             .quitTitle = LVLocalizedString(QStringLiteral("退出"))},
            [self = QPointer(this)] {
                if (self)
                    self->reopen();
            },
            m_quit);
    };
    install();
    lv::addLanguageChangedNoti(this, m_languageObserved, install);
}

// Also when the window shows already: it may be behind others.
void AppDelegate::reopen()
{
    // A null window, either not yet handed over or already destroyed, makes this a no-op.
    if (mWindow)
        lv::bringToFront(*mWindow);
}
