/*
 * Builds the synthetic keyboard, mouse, tablet and scroll events the engine emits, and opens or
 * brings forward applications. Every event reaches the platform event sink through the two private
 * post overloads. A refused post is logged at a limited rate, and the cached trust answer is
 * dropped so the permission is checked again. Mouse posting keeps press and drag state in the
 * handler's public fields: lastPenDownModel and lastPenDownTime detect a second press, and
 * lastPenDragModel decides whether a drag carries a delta. A position without a usable sample
 * falls back to the pointer location in event space.
 */
#include "common/core/CoordinateSpaces.h"
#include "common/core/LVAppInfo.h"
#include "common/core/LVScreen.h"
#include "common/core/LVScreenObserver.h"
#include "common/core/OpenTarget.h"
#include "common/core/TextLimits.h"
#include "device/MHIDEventBridge.h"
#include "engine/EngineLog.h"
#include "engine/MEventHandler.h"
#include "platform/Clock.h"
#include "platform/RateLimitedLog.h"
#include "platform/Services.h"
#include "platform/Workspace.h"
#include "prefs/MPrefManager.h"

#include <QDebug>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

using lv::platform::EventField::kClickState;
using lv::platform::EventField::kPressure;
using lv::platform::EventField::kProximityCapabilityMask;
using lv::platform::EventField::kProximityEnter;
using lv::platform::EventField::kProximityPointerType;
using lv::platform::EventField::kSubtype;
using lv::platform::Services;
using lv::platform::SyntheticEvent;
using lv::platform::TabletPoint;
namespace EventType = lv::platform::EventType;

namespace {

constexpr double kPointerTypePen = 1;
constexpr double kPenCapabilities = 6087;
// Largest gap on each axis between two presses that still makes a double click. The axes are
// checked apart, so a press 2.0 away on both x and y still qualifies.
constexpr double kDoubleClickDistance = 2.0;

// Only type, position and button are set; every other field keeps the SyntheticEvent default.
SyntheticEvent mouseEvent(std::uint32_t type, QPointF position, std::int32_t button)
{
    SyntheticEvent event;
    event.type = type;
    event.position = position;
    event.mouseButton = button;
    return event;
}

} // namespace

// Both overloads handle a refusal the same way and pass on the event's type so the log line can
// name it.
void MEventHandler::post(const SyntheticEvent& event)
{
    if (!Services::eventSink().post(event))
        postRefused(event.type);
}

void MEventHandler::post(const TabletPoint& point)
{
    if (!Services::eventSink().postTabletPoint(point))
        postRefused(point.type);
}

void MEventHandler::postRefused(std::uint32_t eventType)
{
    // Static, so one rate limit covers refusals from every handler in the process; admit() decides
    // only whether this refusal is logged.
    static lv::platform::RateLimitedLog refusedEvents(lvEngine, "refused events");
    if (refusedEvents.admit())
        qCWarning(lvEngine) << "event of type" << eventType << "refused, permission asked again";
    // Clearing the cached answer makes isTrusted ask the platform again instead of reusing the old
    // result.
    m_trusted.reset();
}

void MEventHandler::postKJJKeyEventWithEventModel(const std::shared_ptr<MPrefEventModel>& eventModel, bool keyDown)
{
    // The field is overwritten even when eventModel is null, so a null argument clears what is
    // recorded as down without posting anything.
    lastEventModel = eventModel;
    if (eventModel)
        postKeyEvent(*eventModel, keyDown);
}

void MEventHandler::postPenKJJKeyEventWithEventModel(const std::shared_ptr<MPrefKJJKeyModel>& eventModel, bool keyDown)
{
    lastPenEventModel = eventModel;
    if (eventModel)
        postKeyEvent(*eventModel, keyDown);
}

// A function of modifiers without a main key whose group names no single modifier key has no key code
// to post: its modifiers' own keys go down in the group's order and up in the reverse order.
void MEventHandler::postKeyEvent(const MPrefEventModel& eventModel, bool keyDown)
{
    // Key-up events always carry no modifier flags. A key down uses the function's checked flags
    // unless they come back empty.
    std::uint64_t flags = MPrefEventModel::kNoModifierFlag;
    if (keyDown) {
        const std::uint64_t checked = eventModel.getCurEventFlagsByCheckCountAndKeyCode(true);
        if (checked != MPrefEventModel::kNoModifierFlag)
            flags = checked;
    }
    std::vector<std::int32_t> keyCodes;
    // The main key code wins. Only without one does the modifier group supply keys, and group
    // entries with no key code of their own are skipped. Example: a group giving codes a then b
    // posts a, b on down and b, a on up.
    if (const std::int32_t keyCode = eventModel.getCurKeycode(); keyCode != MPrefEventModel::kNoKeyCode) {
        keyCodes.push_back(keyCode);
    } else if (eventModel.m_eventFlags_Group) {
        for (const std::int64_t index : *eventModel.m_eventFlags_Group) {
            if (const std::int32_t own = MPrefEventModel::getKeyCode(index); own != MPrefEventModel::kNoKeyCode)
                keyCodes.push_back(own);
        }
        if (!keyDown)
            std::reverse(keyCodes.begin(), keyCodes.end());
    }
    // When no code was found, nothing is posted for either edge.
    for (const std::int32_t keyCode : keyCodes) {
        SyntheticEvent event;
        event.type = keyDown ? EventType::kKeyDown : EventType::kKeyUp;
        event.keyCode = keyCode;
        event.flags = flags;
        post(event);
    }
}

void MEventHandler::postTabletProximityEventWithPenModel(const MEventPenModel& penModel, bool isEnterProximity)
{
    // The same proximity fields go on the tablet event and on the mouse-moved event tagged with
    // the proximity subtype.
    const lv::platform::EventFields proximity = {
        {kProximityCapabilityMask, kPenCapabilities},
        {kProximityPointerType, kPointerTypePen},
        {kProximityEnter, isEnterProximity ? 1.0 : 0.0},
    };
    SyntheticEvent tablet;
    tablet.type = EventType::kTabletProximity;
    tablet.position = penModel.mPoint;
    tablet.fields = proximity;
    SyntheticEvent mouse = mouseEvent(EventType::kMouseMoved, penModel.mPoint, lv::platform::kLeftButton);
    mouse.fields = proximity;
    mouse.fields[kSubtype] = lv::platform::EventSubtype::kTabletProximity;
    // Entering posts the tablet proximity event before the mouse event, and leaving posts it
    // after, so the proximity events bracket the pen's mouse traffic.
    if (isEnterProximity) {
        post(tablet);
        post(mouse);
    } else {
        post(mouse);
        post(tablet);
    }
}

void MEventHandler::postMouseEventWithPenModel(const MEventPenModel& penModel, std::uint32_t eventType)
{
    TabletPoint point;
    point.type = eventType;
    point.position = penModel.mPoint;
    point.pressure = penModel.mPress;
    point.tiltX = penModel.mTilt_x;
    point.tiltY = penModel.mTilt_y;
    if (eventType == EventType::kLeftMouseDragged) {
        // The first drag after a press has no drag sample yet, so it is seeded from the press and
        // that first drag already carries a delta.
        if (!lastPenDragModel)
            lastPenDragModel = lastPenDownModel;
        if (lastPenDragModel && lastPenModel) {
            // The delta is measured from lastPenModel, the last accepted sample, and truncated
            // toward zero. Moving x from 10.0 to 13.7 gives 3, and from 10.0 to 6.4 gives -3.
            point.delta = QPointF(std::trunc(penModel.mPoint.x() - lastPenModel->mPoint.x()),
                                  std::trunc(penModel.mPoint.y() - lastPenModel->mPoint.y()));
            point.carriesDelta = true;
        }
        lastPenDragModel = penModel;
        point.carriesButtons = true;
        point.carriesPressure = true;
        point.carriesPointPressure = true;
    } else if (eventType == EventType::kLeftMouseUp) {
        point.carriesButtons = true;
        // Dropping the drag sample means the next press starts a fresh drag.
        lastPenDragModel.reset();
    } else if (eventType == EventType::kLeftMouseDown) {
        const lv::platform::Duration now = Services::clock().now();
        // A second press counts as a double click when it lands within 2.0 of the previous press
        // on both axes and within the sink's double-click interval. Example: presses at (100,100)
        // and (101.5,99) in time post a double click at (101.5,99).
        if (lastPenDownModel && lastPenDownTime
            && std::abs(lastPenDownModel->mPoint.x() - penModel.mPoint.x()) <= kDoubleClickDistance
            && now - *lastPenDownTime <= Services::eventSink().doubleClickInterval()
            && std::abs(lastPenDownModel->mPoint.y() - penModel.mPoint.y()) <= kDoubleClickDistance) {
            // The time is cleared so a third quick press cannot chain into another double click.
            // The return skips the plain down event.
            lastPenDownTime.reset();
            lastPenDownModel = penModel;
            postMouseLeftDoubleClickEventWithPenModel(&penModel);
            return;
        }
        lastPenDownModel = penModel;
        lastPenDownTime = now;
        point.carriesButtons = true;
        point.carriesPressure = true;
    }

    // Modifier flags come from the held express-key function first, then the held pen-button
    // function, otherwise none.
    if (lastEventModel)
        point.flags = lastEventModel->getPenEventFlags();
    else if (lastPenEventModel)
        point.flags = lastPenEventModel->getPenEventFlags();
    else
        point.flags = MPrefEventModel::kNoModifierFlag;
    post(point);
}

void MEventHandler::postMouseLeftDoubleClickEventWithPenModel(const MEventPenModel* penModel)
{
    postMouseLeftDoubleClickEventWithMouseCursorPosition(
        penModel && penModel->mType != lv::ReportCode::Leave ? penModel->mPoint : getMouseLocationByFlippedY());
}

void MEventHandler::postMouseLeftDoubleClickEventWithMouseCursorPosition(QPointF position)
{
    // Two down/up pairs at one position, with pressure 1 on each down and 0 on each up. The second
    // pair carries click state 2, so receivers see the second click of a double click.
    SyntheticEvent event = mouseEvent(EventType::kLeftMouseDown, position, lv::platform::kLeftButton);
    event.fields[kPressure] = 1.0;
    post(event);
    event.type = EventType::kLeftMouseUp;
    event.fields[kPressure] = 0.0;
    post(event);
    event.fields[kClickState] = 2;
    event.type = EventType::kLeftMouseDown;
    event.fields[kPressure] = 1.0;
    post(event);
    event.type = EventType::kLeftMouseUp;
    event.fields[kPressure] = 0.0;
    post(event);
}

void MEventHandler::postMouseEventWithEventType(std::uint32_t eventType, std::int32_t mouseButton,
                                                const MEventPenModel* penModel)
{
    postMouseEventWithEventType(eventType, mouseButton,
                                penModel && penModel->mType != lv::ReportCode::Leave ? penModel->mPoint
                                                                                     : getMouseLocationByFlippedY());
}

void MEventHandler::postMouseEventWithEventType(std::uint32_t eventType, std::int32_t mouseButton, QPointF position)
{
    post(mouseEvent(eventType, position, mouseButton));
}

void MEventHandler::postScrollWheelEventWithOffset(std::int32_t offset)
{
    SyntheticEvent event;
    event.type = EventType::kScrollWheel;
    // The offset is passed through as lines, sign included.
    event.scrollLines = offset;
    post(event);
}

bool MEventHandler::windowActiveWithBundleID(const QString& bundleID)
{
    // The first running application whose identifier matches is activated, and the activation
    // result is returned.
    for (const auto& application : LVAppInfo::runningApplications()) {
        if (application.bundleIdentifier == bundleID)
            return Services::workspace().activateApplication(application.pid);
    }
    return false;
}

std::optional<QString> MEventHandler::openAPPWithPath(const QString& path)
{
    const std::optional<OpenTarget> target = OpenTarget::resolve(path);
    if (!target) {
        qCWarning(lvEngine) << "not opening" << lv::forLog(path)
                            << ": it is neither an installed application nor a web address";
        return std::nullopt;
    }
    // An empty applicationId means the target is a web address. The toast name comes only from a
    // successful open, so a failure shows nothing.
    const bool opened = target->applicationId.isEmpty()
                          ? Services::workspace().openUrl(target->address)
                          : Services::workspace().launchInstalledApplication(target->applicationId);
    if (!opened)
        return std::nullopt;
    return target->shownName;
}

void MEventHandler::openKeyFunctionView() { MHIDEventBridge::postOpenKeyFunctionViewNoti(true); }

void MEventHandler::closeKeyFunctionView() { MHIDEventBridge::postOpenKeyFunctionViewNoti(false); }

QPointF MEventHandler::getMouseLocationByFlippedY() const
{
    // Without a screen observer or a main screen, the root-space location is returned unconverted.
    // Otherwise it is mapped into event space using the main screen's frame.
    const auto& screens = m_store.mScreenObserver();
    const auto main = screens ? screens->mainScreen() : nullptr;
    const QPointF root = Services::eventSink().pointerLocationInRoot();
    if (!main)
        return root;
    const lv::CoordinateSpaces spaces(main->nScreen.frame);
    return spaces.eventFromRoot(root);
}
