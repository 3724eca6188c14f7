/*
 * Builds every Linux platform backend and installs them as the current services for the object's
 * lifetime, restoring the previous set afterwards.
 */
#include "platform/linux/LinuxPlatform.h"

#include "platform/linux/EwmhWindowList.h"
#include "platform/linux/QtScreenDisplays.h"
#include "platform/linux/RandrDisplays.h"

#include <QGuiApplication>

namespace lv::platform {
namespace {

// Qt's own X11 connection, none on other platforms (or without a QGuiApplication).
xcb_connection_t* x11Connection()
{
    // The QX11Application interface is null on non-X11 platforms, which gives a null connection.
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

std::unique_ptr<Displays> makeDisplays(TaskQueue& mainQueue)
{
    // When RandrDisplays::create yields nothing, the displays come from Qt's screen list.
    if (std::unique_ptr<RandrDisplays> randr = RandrDisplays::create(x11Connection(), mainQueue))
        return randr;
    return std::make_unique<QtScreenDisplays>(mainQueue);
}

} // namespace

// Members are built in declaration order, so m_paths, m_scheduler and m_workspace exist before the
// initializers here that use them.
LinuxPlatform::LinuxPlatform(const QString& dataFolder)
    : m_userDefaults(m_paths.userDefaultsFile())
    , m_displays(makeDisplays(m_scheduler.mainQueue()))
    , m_workspace(EwmhWindowList::create(x11Connection()), ProcessTable(),
                  QStringLiteral(LORVAN_APP_ID ".desktop"))
    , m_permissions(m_workspace, QUrl::fromLocalFile(dataFolder + QStringLiteral("/help/device-access.html")))
{
    // install returns the set it replaces, which the destructor puts back.
    m_previous = Services::install({
        .clock = &m_clock,
        .scheduler = &m_scheduler,
        .userDefaults = &m_userDefaults,
        .settingsPaths = &m_paths,
        .distributedNotifier = &m_distributedNotifier,
        .displays = m_displays.get(),
        .workspace = &m_workspace,
        .appChooser = &m_appChooser,
        .hid = &m_hid,
        .permissions = &m_permissions,
        .eventSink = &m_eventSink,
        .toast = &m_toast,
    });
}

LinuxPlatform::~LinuxPlatform() { Services::install(m_previous); }

} // namespace lv::platform
