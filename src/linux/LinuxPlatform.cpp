/*
 * Builds the Linux backends in member order and picks the displays, window list, app chooser,
 * event sink and permissions by mode. It then installs them as the process-wide services, and the
 * destructor puts the previous set back. The members are built in declaration order, so the system
 * displays exist before the followed displays that wrap them, and the HID backend exists before
 * the permissions that ask it. Headless mode makes no X11 call and creates no widgets.
 */
#include "linux/LinuxPlatform.h"

#include "linux/DecliningAppChooser.h"
#include "linux/EwmhWindowList.h"
#include "linux/FixedDisplays.h"
#include "linux/LinuxLog.h"
#include "linux/QtAppChooser.h"
#include "linux/QtScreenDisplays.h"
#include "linux/RandrDisplays.h"

#include <QGuiApplication>

#include <cstdio>

namespace lv::platform {
namespace {

bool isHeadless(LinuxPlatform::Mode mode) { return mode == LinuxPlatform::Mode::HeadlessSimulation; }

// Qt's own X11 connection, none on other platforms and without a window system (qGuiApp must not be
// touched then: the application object is no QGuiApplication).
xcb_connection_t* x11Connection(LinuxPlatform::Mode mode)
{
    if (isHeadless(mode))
        return nullptr;
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

std::unique_ptr<Displays> makeDisplays(LinuxPlatform::Mode mode, TaskQueue& mainQueue)
{
    // Headless gets its one fixed display. Otherwise RandR is tried on Qt's X11 connection, and
    // when it cannot be made, Qt's screens are used.
    if (isHeadless(mode))
        return std::make_unique<FixedDisplays>(FixedDisplays::headlessDisplay());
    if (std::unique_ptr<RandrDisplays> randr = RandrDisplays::create(x11Connection(mode), mainQueue))
        return randr;
    return std::make_unique<QtScreenDisplays>(mainQueue);
}

std::unique_ptr<WindowList> makeWindowList(LinuxPlatform::Mode mode)
{
    // The workspace is given a null window list when there is no window system.
    if (isHeadless(mode))
        return nullptr;
    return EwmhWindowList::create(x11Connection(mode));
}

std::unique_ptr<AppChooser> makeAppChooser(LinuxPlatform::Mode mode, TaskQueue& mainQueue)
{
    // Headless gets the chooser that declines, since no dialog can be shown there.
    if (isHeadless(mode))
        return std::make_unique<DecliningAppChooser>(mainQueue);
    return std::make_unique<QtAppChooser>();
}

} // namespace

LinuxPlatform::LinuxPlatform(const QString& dataFolder, Mode mode)
    : m_userDefaults(m_paths.userDefaultsFile())
    , m_systemDisplays(makeDisplays(mode, m_scheduler.mainQueue()))
    , m_displays(*m_systemDisplays,
                 [this] {
                     // Each change of the displays recomputes the root geometry over all of them.
                     // The result goes to whichever uinput-backed sink exists. Both pointers are
                     // tested because at most one sink is made, and in the logging case neither
                     // is.
                     const QRectF root = UinputEventSink::rootGeometryOf(m_systemDisplays->displays());
                     if (m_desktopSink)
                         m_desktopSink->rootGeometryChanged(root);
                     if (m_uinputSink)
                         m_uinputSink->rootGeometryChanged(root);
                 })
    , m_workspace(makeWindowList(mode), ProcessTable(), QStringLiteral(LORVAN_APP_ID ".desktop"))
    , m_appChooser(makeAppChooser(mode, m_scheduler.mainQueue()))
    , m_hid(m_scheduler.mainQueue(), std::make_unique<UdevHidrawSystem>())
    , m_permissions(m_workspace, QUrl::fromLocalFile(dataFolder + QStringLiteral("/help/device-access.html")),
                    [this] { return m_hid.tabletAccess(); })
{
    // Desktop mode makes its sink unconditionally. The simulation modes try uinput once, here, and
    // fall back to one line per event on standard output.
    if (mode == Mode::Desktop) {
        m_desktopSink = std::make_unique<DesktopEventSink>(*m_systemDisplays, m_clock);
    } else {
        // The default reason, logged as is in headless mode, where uinput is never tried.
        QString error = QStringLiteral("there is no display to post them on");
        if (!isHeadless(mode))
            m_uinputSink = UinputEventSink::create(*m_systemDisplays, m_clock, error);
        if (!m_uinputSink) {
            qCWarning(lvLinux, "events are written to standard output, not posted: %s", qPrintable(error));
            m_logSink = std::make_unique<LoggingEventSink>(stdout, m_clock);
        }
    }
    if (!isHeadless(mode))
        m_dialogs = std::make_unique<QtDialogs>();
    // Exactly one sink is non-null after the branches above, and it is picked in this order.
    EventSink* const eventSink = m_desktopSink ? static_cast<EventSink*>(m_desktopSink.get())
                               : m_uinputSink  ? static_cast<EventSink*>(m_uinputSink.get())
                                               : m_logSink.get();
    // In the simulation modes the log stands in for the desktop, so posting to it counts as allowed.
    Permissions* const permissions =
        m_logSink ? static_cast<Permissions*>(&m_loggedPostingPermissions) : &m_permissions;

    // install() returns the set it replaces; that set is kept for the destructor. The dialogs
    // pointer is null in headless mode.
    m_previous = Services::install({
        .clock = &m_clock,
        .scheduler = &m_scheduler,
        .userDefaults = &m_userDefaults,
        .settingsPaths = &m_paths,
        .distributedNotifier = &m_distributedNotifier,
        .displays = &m_displays,
        .workspace = &m_workspace,
        .appChooser = m_appChooser.get(),
        .hid = &m_hid,
        .permissions = permissions,
        .eventSink = eventSink,
        .toast = &m_toast,
        .http = &m_http,
        .dialogs = m_dialogs.get(),
        .systemLanguages = &m_systemLanguages,
        .hostInfo = &m_hostInfo,
        .toolkitTranslations = &m_toolkitTranslations,
    });
}

// Runs before any member is destroyed, so the installed services never point at a destroyed
// backend.
LinuxPlatform::~LinuxPlatform() { Services::install(m_previous); }

} // namespace lv::platform
