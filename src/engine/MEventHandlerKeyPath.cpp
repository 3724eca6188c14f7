#include "common/core/LVAppInfo.h"
#include "engine/MEventHandler.h"
#include "engine/MPrefHandlerHIDTabletData.h"
#include "platform/Services.h"
#include "prefs/MPrefGlobalSetting.h"
#include "prefs/MPrefHandler.h"

using lv::platform::Services;
using lv::platform::whileAlive;

namespace {

constexpr std::uint16_t kAllReleased = 0;
constexpr std::uint16_t kWheelKey = 0x308;
constexpr std::uint16_t kWheelOneWay = 0x108;
constexpr std::uint16_t kWheelOtherWay = 0x208;
constexpr std::int64_t kWheelTypeScroll = 1;
constexpr double kKeyFunctionViewDelay = 3.0;
// The name of the function that brings this application's own window forward.
const QString kShowDriver = QStringLiteral("显示驱动");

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
        if (m_global.wheelEnable || !prefHandler)
            return;
        m_openKeyFunctionViewTimer.cancel();
        m_openKeyFunctionViewTimer = Services::scheduler().mainQueue().asyncAfter(
            lv::platform::seconds(kKeyFunctionViewDelay),
            whileAlive(m_life.weak(this), [](MEventHandler& handler) { handler.openKeyFunctionView(); }));
        const auto group =
            MPrefHandlerHIDTabletData::wheelChangedWhenWheelKeyDownWithModelName(prefHandler, model.modelName, m_store);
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
        if (m_global.kjjEnable || !prefHandler)
            return;
        runKeyFunction(MPrefHandlerHIDTabletData(*prefHandler).getKeyModelWithDataModel(model));
        return;
    }
}

void MEventHandler::releaseAllHeld()
{
    m_openKeyFunctionViewTimer.cancel();
    releaseLastEventModel();
    leaveAtLastPosition();
    checkLastPenEventModel();
}

bool MEventHandler::needSetLastEventModelKeyUp() const
{
    if (!lastEventModel)
        return false;
    if (const auto key = std::dynamic_pointer_cast<MPrefKJJKeyModel>(lastEventModel))
        return key->mType != kTypeOpen && key->mType != kTypeDoubleClick && key->mType != kTypeNone;
    if (const auto wheel = std::dynamic_pointer_cast<MPrefKJJWheelModel>(lastEventModel))
        return wheel->mType != kWheelTypeScroll && wheel->mType != kTypeNone;
    return true;
}

void MEventHandler::releaseLastEventModel()
{
    if (needSetLastEventModelKeyUp())
        postKJJKeyEventWithEventModel(lastEventModel, false);
    lastEventModel.reset();
}

// Two functions are never down together: a key pressed while another is down lets the other go first,
// so no key stays stuck when the tablet reports the second press without a release between.
void MEventHandler::runKeyFunction(const std::shared_ptr<MPrefKJJKeyModel>& keyModel)
{
    if (!keyModel)
        return;
    switch (keyModel->mType) {
    case kTypeKey:
    case kTypeKeyAlt:
        releaseLastEventModel();
        postKJJKeyEventWithEventModel(keyModel, true);
        hudShowToast(toastText(keyModel->mName));
        break;
    case kTypeOpen:
        if (!keyModel->appPath && keyModel->mName == kShowDriver) {
            windowActiveWithBundleID(LVAppInfo::appBundleIdentifier());
        } else if (keyModel->appPath && !keyModel->appPath->isEmpty()) {
            openAPPWithPath(*keyModel->appPath);
            hudShowToast(toastText(keyModel->mName));
        }
        break;
    case kTypeDoubleClick:
        releaseLastEventModel();
        postMouseLeftDoubleClickEventWithPenModel(lastPenModel);
        hudShowToast(toastText(keyModel->mName));
        lastEventModel = keyModel;
        break;
    case kTypeNone:
        releaseLastEventModel();
        lastEventModel = keyModel;
        break;
    default:
        break;
    }
}

void MEventHandler::runWheelFunction(const std::shared_ptr<MPrefKJJWheelModel>& wheelModel)
{
    if (!wheelModel)
        return;
    switch (wheelModel->mType) {
    case kTypeKey:
    case kTypeKeyAlt:
        releaseLastEventModel();
        postKJJKeyEventWithEventModel(wheelModel, true);
        hudShowToast(toastText(wheelModel->mName));
        break;
    case kWheelTypeScroll:
        postScrollWheelEventWithOffset(wheelModel->mValue);
        hudShowToast(toastText(wheelModel->mName));
        break;
    case kTypeNone:
        hudShowToast(toastText(wheelModel->mName));
        break;
    default:
        break;
    }
}
