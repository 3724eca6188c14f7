#include "common/core/CoordinateSpaces.h"
#include "common/core/LVAppInfo.h"
#include "common/core/LVScreen.h"
#include "common/core/LVScreenObserver.h"
#include "device/MHIDEventBridge.h"
#include "engine/EngineLog.h"
#include "engine/MEventHandler.h"
#include "platform/Clock.h"
#include "platform/RateLimitedLog.h"
#include "platform/Services.h"
#include "platform/Workspace.h"
#include "prefs/MPrefManager.h"

#include <QDebug>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

using lv::platform::EventField::kClickState;
using lv::platform::EventField::kDeltaX;
using lv::platform::EventField::kDeltaY;
using lv::platform::EventField::kPressure;
using lv::platform::EventField::kProximityCapabilityMask;
using lv::platform::EventField::kProximityEnter;
using lv::platform::EventField::kProximityPointerType;
using lv::platform::EventField::kSubtype;
using lv::platform::EventField::kTabletPointButtons;
using lv::platform::EventField::kTabletPointPressure;
using lv::platform::EventField::kTabletTiltX;
using lv::platform::EventField::kTabletTiltY;
using lv::platform::Services;
using lv::platform::SyntheticEvent;
namespace EventType = lv::platform::EventType;

namespace {

constexpr double kSubtypeTabletPoint = 1;
constexpr double kSubtypeTabletProximity = 2;
constexpr double kPointerTypePen = 1;
constexpr double kPenCapabilities = 6087;
constexpr double kDoubleClickDistance = 2.0;

SyntheticEvent mouseEvent(std::uint32_t type, QPointF position, std::int32_t button)
{
    SyntheticEvent event;
    event.type = type;
    event.position = position;
    event.mouseButton = button;
    return event;
}

} // namespace

void MEventHandler::post(const SyntheticEvent& event)
{
    if (!Services::eventSink().post(event)) {
        static lv::platform::RateLimitedLog refusedEvents(lvEngine, "refused events");
        if (refusedEvents.admit())
            qCWarning(lvEngine) << "event of type" << event.type << "refused, permission asked again";
        m_trusted.reset();
    }
}

void MEventHandler::postKJJKeyEventWithEventModel(const std::shared_ptr<MPrefEventModel>& eventModel, bool keyDown)
{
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
    std::uint64_t flags = MPrefEventModel::kNoModifierFlag;
    if (keyDown) {
        const std::uint64_t checked = eventModel.getCurEventFlagsByCheckCountAndKeyCode(true);
        if (checked != MPrefEventModel::kNoModifierFlag)
            flags = checked;
    }
    std::vector<std::int32_t> keyCodes;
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
    mouse.fields[kSubtype] = kSubtypeTabletProximity;
    if (isEnterProximity) {
        post(tablet);
        post(mouse);
    } else {
        post(mouse);
        post(tablet);
    }
}

void MEventHandler::postMouseEventWithPenModel(const std::shared_ptr<MEventPenModel>& penModel, std::uint32_t eventType)
{
    std::optional<double> pressure;
    std::optional<QPointF> delta;
    bool buttons = false;
    bool pointPressure = false;
    if (eventType == EventType::kLeftMouseDragged) {
        if (!lastPenDragModel)
            lastPenDragModel = lastPenDownModel;
        if (lastPenDragModel && lastPenModel) {
            delta = QPointF(std::trunc(penModel->mPoint.x() - lastPenModel->mPoint.x()),
                            std::trunc(penModel->mPoint.y() - lastPenModel->mPoint.y()));
        }
        lastPenDragModel = penModel;
        buttons = true;
        pressure = penModel->mPress;
        pointPressure = true;
    } else if (eventType == EventType::kLeftMouseUp) {
        buttons = true;
        lastPenDragModel.reset();
    } else if (eventType == EventType::kLeftMouseDown) {
        const lv::platform::Duration now = Services::clock().now();
        if (lastPenDownModel && lastPenDownTime
            && std::abs(lastPenDownModel->mPoint.x() - penModel->mPoint.x()) <= kDoubleClickDistance
            && now - *lastPenDownTime <= Services::eventSink().doubleClickInterval()
            && std::abs(lastPenDownModel->mPoint.y() - penModel->mPoint.y()) <= kDoubleClickDistance) {
            lastPenDownTime.reset();
            lastPenDownModel = penModel;
            postMouseLeftDoubleClickEventWithPenModel(penModel);
            return;
        }
        lastPenDownModel = penModel;
        lastPenDownTime = now;
        buttons = true;
        pressure = penModel->mPress;
    }

    SyntheticEvent event = mouseEvent(eventType, penModel->mPoint, lv::platform::kLeftButton);
    // In the order of their numbers, so each field is appended to the event's map, none moved.
    lv::platform::EventFields& fields = event.fields;
    fields[kClickState] = 1;
    if (pressure)
        fields[kPressure] = *pressure;
    if (delta) {
        fields[kDeltaX] = delta->x();
        fields[kDeltaY] = delta->y();
    }
    fields[kSubtype] = kSubtypeTabletPoint;
    if (buttons)
        fields[kTabletPointButtons] = 1;
    if (pointPressure)
        fields[kTabletPointPressure] = penModel->mPress;
    fields[kTabletTiltX] = penModel->mTilt_x;
    fields[kTabletTiltY] = penModel->mTilt_y;
    if (lastEventModel)
        event.flags = lastEventModel->getPenEventFlags();
    else if (lastPenEventModel)
        event.flags = lastPenEventModel->getPenEventFlags();
    else
        event.flags = MPrefEventModel::kNoModifierFlag;
    post(event);
}

void MEventHandler::postMouseLeftDoubleClickEventWithPenModel(const std::shared_ptr<MEventPenModel>& penModel)
{
    postMouseLeftDoubleClickEventWithMouseCursorPosition(
        penModel && penModel->mType != lv::ReportCode::Leave ? penModel->mPoint : getMouseLocationByFlippedY());
}

void MEventHandler::postMouseLeftDoubleClickEventWithMouseCursorPosition(QPointF position)
{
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
                                                const std::shared_ptr<MEventPenModel>& penModel)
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
    event.scrollLines = offset;
    post(event);
}

bool MEventHandler::windowActiveWithBundleID(const QString& bundleID)
{
    for (const auto& application : LVAppInfo::runningApplications()) {
        if (application.bundleIdentifier == bundleID)
            return Services::workspace().activateApplication(application.pid);
    }
    return false;
}

void MEventHandler::openAPPWithPath(const QString& path)
{
    if (QFileInfo(path).suffix().toLower() == QLatin1String("desktop")) {
        Services::workspace().launchApplication(path);
        return;
    }
    const QUrl url = QUrl::fromUserInput(path);
    if (!url.isValid()) {
        qCWarning(lvEngine) << "no address to open can be made of" << path;
        return;
    }
    Services::workspace().openUrl(url);
}

void MEventHandler::openKeyFunctionView() { MHIDEventBridge::postOpenKeyFunctionViewNoti(true); }

void MEventHandler::closeKeyFunctionView() { MHIDEventBridge::postOpenKeyFunctionViewNoti(false); }

QPointF MEventHandler::getMouseLocationByFlippedY() const
{
    const auto& screens = m_store.mScreenObserver();
    const auto main = screens ? screens->mainScreen() : nullptr;
    const QPointF root = Services::eventSink().pointerLocationInRoot();
    if (!main)
        return root;
    const lv::CoordinateSpaces spaces(main->nScreen.frame);
    return spaces.eventFromRoot(root);
}
