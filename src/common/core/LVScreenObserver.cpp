/*
 * Rebuilds the set of counted displays from the platform display list. Each frame is first mapped
 * into screen space and added to a union. A second pass then shifts every frame by the union's
 * minimum corner and fills the id table. The window system's change notice is posted on the local
 * centre, and each observer rebuilds on receiving it. After every rebuild, screensChanged is
 * delivered in a later main-queue turn.
 */
#include "common/core/LVScreenObserver.h"

#include "common/core/CoordinateSpaces.h"
#include "common/core/LVNC.h"
#include "platform/Displays.h"
#include "platform/Scheduler.h"
#include "platform/Services.h"

#include <algorithm>

using lv::platform::DisplayInfo;
using lv::platform::Services;
using lv::platform::whileAlive;

const QString LVScreenObserver::screenParametersChangedNotificationName =
    QStringLiteral("LVScreenParametersChanged_Noti");

namespace {

// Screen space is measured from the main display, counted or not (it may be asleep).
lv::CoordinateSpaces spacesOf(const std::vector<DisplayInfo>& displays)
{
    // The primary display sets the origin even if it is not counted. Otherwise the first listed
    // display's frame is used, and an empty rectangle when there are no displays.
    const auto main = std::find_if(displays.begin(), displays.end(), [](const DisplayInfo& d) { return d.primary; });
    if (main != displays.end())
        return lv::CoordinateSpaces(main->frame);
    return lv::CoordinateSpaces(displays.empty() ? QRectF() : displays.front().frame);
}

} // namespace

LVScreenObserver::LVScreenObserver()
{
    // The window system's notice reaches every observer through the local centre. The callback holds
    // no observer, so installing it again for each one is harmless.
    Services::displays().setChangeCallback([] { LVNC::postNotificationName(screenParametersChangedNotificationName); });
    LVNC::addObserver(
        this, [this](const LVNotification& n) { screenConnectionChangedNoti(n); },
        screenParametersChangedNotificationName);
    // The first build happens here, so the lists are filled before any change notice arrives.
    setupAndRefreshScreens();
}

LVScreenObserver::~LVScreenObserver() { LVNC::removeObserver(this); }

std::shared_ptr<LVScreen> LVScreenObserver::screenNamed(const QString& name) const
{
    // An empty name finds nothing, even if some counted display has an empty name.
    if (name.isEmpty())
        return nullptr;
    const auto found = std::find_if(m_screens.begin(), m_screens.end(),
                                    [&name](const std::shared_ptr<LVScreen>& screen) { return screen->mName == name; });
    return found == m_screens.end() ? nullptr : *found;
}

void LVScreenObserver::screenConnectionChangedNoti(const LVNotification&) { setupAndRefreshScreens(); }

void LVScreenObserver::setupAndRefreshScreens()
{
    m_screens.clear();
    m_byId.clear();
    // A new union object replaces the old one rather than resetting it, so holders of the old
    // pointer keep the previous union.
    m_screenFrame = std::make_shared<LVScreenFrame>();

    const std::vector<DisplayInfo> displays = Services::displays().displays();
    const lv::CoordinateSpaces spaces = spacesOf(displays);
    for (const DisplayInfo& display : displays) {
        // Skipped displays add nothing to the union and are left out of every table.
        if (!display.active || !display.online || display.asleep)
            continue;
        auto screen = std::make_shared<LVScreen>();
        screen->nScreen = display;
        screen->mDisplayID = display.id;
        screen->setupScreenName();
        screen->oriFrame = spaces.screenFromRoot(display.frame);
        // The union's origin is not known until every display is added, so transFrame waits for
        // the second pass.
        m_screenFrame->addScreenFrame(screen->oriFrame);
        screen->isMainScreen = display.primary;
        if (screen->isMainScreen)
            m_mainScreen = screen;
        screen->isBuiltin = display.builtin;
        m_screens.push_back(std::move(screen));
    }

    // This is (minX, minY). With the frames above it is (-1920,0), so the left display's
    // transFrame starts at (0,0) and the main display's at (1920,0).
    const QPointF unionOrigin = m_screenFrame->oriTotalFrame.topLeft();
    for (const std::shared_ptr<LVScreen>& screen : m_screens) {
        screen->transFrame = screen->oriFrame.translated(-unionOrigin);
        // If two counted displays share an id, the later one in the list wins.
        m_byId[screen->mDisplayID] = screen;
    }
    // The count rises on every rebuild, even when nothing differs.
    ++m_revision;

    if (screensChanged) {
        // The deferred call is tied to this observer's life token, and it reads screensChanged
        // again when it runs, since the callback may have been cleared in between.
        Services::scheduler().mainQueue().async(whileAlive(m_life.weak(this), [](LVScreenObserver& observer) {
            if (observer.screensChanged)
                observer.screensChanged();
        }));
    }
}
