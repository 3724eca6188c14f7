#include "platform/linux/DisplayProbe.h"
#include "platform/linux/LinuxPlatform.h"
#include "prefs/MPrefGlobalSetting.h"

#include <QApplication>
#include <QMainWindow>

#include <cstdio>

namespace {

// Qt aborts with a core dump when its platform plugin finds no display; the program says it plainly.
constexpr char noDisplayMessage[] = LORVAN_APP_NAME
    ": no display: neither DISPLAY nor WAYLAND_DISPLAY names a reachable display server\n";
constexpr int noDisplayStatus = 2;

bool displayReachable(int argc, char** argv)
{
    using lv::platform::DisplayProbe;
    return DisplayProbe::probe(DisplayProbe::processEnvironment(argc, argv), DisplayProbe::systemChecks())
        != DisplayProbe::Outcome::None;
}

} // namespace

int main(int argc, char** argv)
{
    if (!displayReachable(argc, argv)) {
        std::fputs(noDisplayMessage, stderr);
        return noDisplayStatus;
    }

    QApplication::setApplicationName(QStringLiteral(LORVAN_APP_NAME));
    QApplication::setApplicationVersion(QStringLiteral(LORVAN_VERSION));
    QApplication::setOrganizationName(QStringLiteral("Lorvan"));
    QApplication::setOrganizationDomain(QStringLiteral("lorvan.com"));
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Lorvan Tablet"));
    QApplication::setDesktopFileName(QStringLiteral(LORVAN_APP_ID));

    lv::platform::LinuxPlatform platform;
    // Every later reader of the global switches finds them ready, and a first start writes the defaults.
    MPrefGlobalSetting::shareInstance();

    QMainWindow window;
    window.setWindowTitle(QApplication::applicationDisplayName());
    window.resize(960, 640);
    window.show();
    return app.exec();
}
