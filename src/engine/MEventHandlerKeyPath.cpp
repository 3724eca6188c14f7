/*
 * Routes express-key and wheel reports to their functions and tracks the one such function held
 * down in lastEventModel. recvKeyDataModel dispatches on the report's key code. A release of
 * everything cancels the pending key-function view, closes it and lets go of what is down. The
 * wheel key arms a delayed view and switches the wheel group. The two wheel directions run wheel
 * functions, and any other code runs an express-key function. Key-holding functions release the
 * previous one first, and releaseLastEventModel posts a key up only where
 * needSetLastEventModelKeyUp says one is held.
 */
#include "common/core/LVAppInfo.h"
#include "engine/MEventHandler.h"
#include "engine/MPrefHandlerHIDTabletData.h"
#include "platform/Services.h"
#include "prefs/MPrefGlobalSetting.h"
#include "prefs/MPrefHandler.h"

using lv::FunctionType;
using lv::WheelFunctionType;
using lv::platform::Services;
using lv::platform::whileAlive;

namespace {

constexpr std::uint16_t kAllReleased = 0;
constexpr std::uint16_t kWheelKey = 0x308;
constexpr std::uint16_t kWheelOneWay = 0x108;
constexpr std::uint16_t kWheelOtherWay = 0x208;
constexpr double kKeyFunctionViewDelay = 3.0;

} // namespace

void MEventHandler::recvKeyDataModel(const MHIDTabletDataModel& model, const std::shared_ptr<MPrefHandler>& prefHandler)
{
    switch (model.mKeyCode) {
    case kAllReleased:
        m_openKeyFunctionViewTimer.cancel();
        closeKeyFunctionView();
        releaseLastEventModel();
        return;
    case kWheelKey: {
        // Wheel reports are dropped when the global wheelEnable flag is set or no settings
        // document came with the report.
        if (m_global.wheelEnable || !prefHandler)
            return;
        // Cancelling before re-arming makes each wheel-key press restart the 3-second wait instead
        // of stacking timers.
        m_openKeyFunctionViewTimer.cancel();
        m_openKeyFunctionViewTimer = Services::scheduler().mainQueue().asyncAfter(
            lv::platform::seconds(kKeyFunctionViewDelay),
            whileAlive(m_life.weak(this), [](MEventHandler& handler) { handler.openKeyFunctionView(); }));
        const auto group =
            MPrefHandlerHIDTabletData::wheelChangedWhenWheelKeyDownWithModelName(prefHandler, model.modelName, m_store);
        // A toast is shown only when a group was returned, and it names that group.
        if (group)
            hudShowToast(toastText(group->mName));
        return;
    }
    case kWheelOneWay:
    case kWheelOtherWay:
        if (m_global.wheelEnable || !prefHandler)
            return;
        runWheelFunction(MPrefHandlerHIDTabletData(*prefHandler).getWheelModelWithDataModel(model));
        return;
    default:
        // Express keys follow the same rule with the kjjEnable flag.
        if (m_global.kjjEnable || !prefHandler)
            return;
        runKeyFunction(MPrefHandlerHIDTabletData(*prefHandler).getKeyModelWithDataModel(model));
        return;
    }
}

void MEventHandler::releaseAllHeld()
{
    // The pending view is cancelled first so it cannot open after the device is gone. Then the
    // express key, the pen position and the pen button are let go in that order.
    m_openKeyFunctionViewTimer.cancel();
    releaseLastEventModel();
    leaveAtLastPosition();
    checkLastPenEventModel();
}

bool MEventHandler::needSetLastEventModelKeyUp() const
{
    if (!lastEventModel)
        return false;
    // Open, DoubleClick and None never hold a key, and neither do wheel Scroll and None. Any other
    // model type is assumed to hold one.
    if (const auto key = std::dynamic_pointer_cast<MPrefKJJKeyModel>(lastEventModel)) {
        switch (key->mType) {
        case FunctionType::Open:
        case FunctionType::DoubleClick:
        case FunctionType::None:
            return false;
        case FunctionType::Key:
        case FunctionType::KeyAlt:
        case FunctionType::EraserToggle:
        case FunctionType::MovementWithheld:
        case FunctionType::RightClick:
        case FunctionType::MiddleClick:
        case FunctionType::Scroll:
            break;
        }
        return true;
    }
    if (const auto wheel = std::dynamic_pointer_cast<MPrefKJJWheelModel>(lastEventModel)) {
        switch (wheel->mType) {
        case WheelFunctionType::Scroll:
        case WheelFunctionType::None:
            return false;
        case WheelFunctionType::Key:
        case WheelFunctionType::KeyAlt:
            break;
        }
        return true;
    }
    return true;
}

void MEventHandler::releaseLastEventModel()
{
    if (needSetLastEventModelKeyUp())
        postKJJKeyEventWithEventModel(lastEventModel, false);
    // The field is always empty afterwards, whether or not a key up was posted.
    lastEventModel.reset();
}

// Two functions are never down together: a key pressed while another is down lets the other go first,
// so no key stays stuck when the tablet reports the second press without a release between.
void MEventHandler::runKeyFunction(const std::shared_ptr<MPrefKJJKeyModel>& keyModel)
{
    // A null model changes nothing, so whatever was down stays down.
    if (!keyModel)
        return;
    switch (keyModel->mType) {
    case FunctionType::Key:
    case FunctionType::KeyAlt:
        releaseLastEventModel();
        postKJJKeyEventWithEventModel(keyModel, true);
        hudShowToast(toastText(keyModel->mName));
        break;
    case FunctionType::Open:
        // Either the driver's own application is brought forward, or a non-empty appPath is
        // opened. Open neither releases nor records a held function.
        if (keyModel->isShowDriver()) {
            windowActiveWithBundleID(LVAppInfo::appBundleIdentifier());
        } else if (keyModel->appPath && !keyModel->appPath->isEmpty()) {
            if (const std::optional<QString> opened = openAPPWithPath(*keyModel->appPath))
                hudShowToast(*opened);
        }
        break;
    case FunctionType::DoubleClick:
        releaseLastEventModel();
        postMouseLeftDoubleClickEventWithPenModel(lastSample());
        hudShowToast(toastText(keyModel->mName));
        // DoubleClick is recorded as down so the next key releases over it, but it never gets a
        // key up.
        lastEventModel = keyModel;
        break;
    case FunctionType::None:
        releaseLastEventModel();
        lastEventModel = keyModel;
        break;
    // Pen-button functions: an express key does nothing with them.
    case FunctionType::EraserToggle:
    case FunctionType::MovementWithheld:
    case FunctionType::RightClick:
    case FunctionType::MiddleClick:
    case FunctionType::Scroll:
        break;
    }
}

void MEventHandler::runWheelFunction(const std::shared_ptr<MPrefKJJWheelModel>& wheelModel)
{
    if (!wheelModel)
        return;
    switch (wheelModel->mType) {
    case WheelFunctionType::Key:
    case WheelFunctionType::KeyAlt:
        // A direction left empty: no key is posted and nothing is held, so no toast tells of one either.
        if (wheelModel->isEmptyCombination())
            break;
        releaseLastEventModel();
        postKJJKeyEventWithEventModel(wheelModel, true);
        hudShowToast(toastText(wheelModel->mName));
        break;
    case WheelFunctionType::Scroll:
        // Scrolling posts mValue as lines and leaves the held function untouched.
        postScrollWheelEventWithOffset(wheelModel->mValue);
        hudShowToast(toastText(wheelModel->mName));
        break;
    case WheelFunctionType::None:
        hudShowToast(toastText(wheelModel->mName));
        break;
    }
}
