/*
 * Posts and observes the four device notifications on LVNC, each under its own name constant. The
 * data-model post reuses one static notification for every report. The key-view and reset posts
 * box their bool or number in an LVObject, and the boot-loader post carries nothing. Observers are
 * added and removed under the same constants.
 */
#include "device/MHIDEventBridge.h"

#include "common/core/LVNC.h"

#include <atomic>

const QString MHIDEventBridge::MRecvTabletDataModel_Noti = QStringLiteral("MRecvTabletDataModel_Noti");
const QString MHIDEventBridge::MOpenTabletKeyFunctionView_Noti = QStringLiteral("MOpenTabletKeyFunctionView_Noti");
const QString MHIDEventBridge::MRecvTabletBootlaoder_Noti = QStringLiteral("MRecvTabletBootlaoder_Noti");
const QString MHIDEventBridge::MRecvTabletResetSystem_Noti = QStringLiteral("MRecvTabletResetSystem_Noti");

namespace {

// Every parsed report goes out in the same notification, which spares each report a new one and a
// copy of its name. A post that finds it in use (an observer posting a report of its own, or another
// thread) makes a notification of its own.
struct ReportNotification {
    // Built once with the data-model name; each post only swaps the object it carries.
    LVNotification notification{MHIDEventBridge::MRecvTabletDataModel_Noti, {}, {}};
    // Set while one post owns `notification`; the exchange claims it and the store below hands it
    // back.
    std::atomic<bool> posting{false};
};

} // namespace

void MHIDEventBridge::postRecvTabletDataModelNoti(std::shared_ptr<const MHIDTabletDataModel> model)
{
    static ReportNotification reused;
    // Acquire pairs with the release store below, so the claimer sees the last owner's object
    // already released.
    if (reused.posting.exchange(true, std::memory_order_acquire)) {
        LVNC::postNotificationName(MRecvTabletDataModel_Noti, LVObject(std::move(model)));
        return;
    }
    reused.notification.object.hold(std::move(model));
    LVNC::postNotification(reused.notification);
    // Dropped once the observers have run, so the static does not keep the last report alive until
    // the next one.
    reused.notification.object.release();
    // Handed back only after the release, so the next claimer never finds another post's model
    // held.
    reused.posting.store(false, std::memory_order_release);
}

void MHIDEventBridge::addRecvTabletDataModelNotiWithObserver(LVObserver* observer, LVSelector selector)
{
    LVNC::addObserver(observer, std::move(selector), MRecvTabletDataModel_Noti);
}

void MHIDEventBridge::removeRecvTabletDataModelNotiWithObserver(LVObserver* observer)
{
    LVNC::removeObserver(observer, MRecvTabletDataModel_Noti);
}

void MHIDEventBridge::postOpenKeyFunctionViewNoti(bool open)
{
    LVNC::postNotificationName(MOpenTabletKeyFunctionView_Noti, LVObject(open));
}

void MHIDEventBridge::addPostOpenKeyFunctionViewNotiWithObserver(LVObserver* observer, LVSelector selector)
{
    LVNC::addObserver(observer, std::move(selector), MOpenTabletKeyFunctionView_Noti);
}

void MHIDEventBridge::removeOpenKeyFunctionViewNotiWithObserver(LVObserver* observer)
{
    LVNC::removeObserver(observer, MOpenTabletKeyFunctionView_Noti);
}

void MHIDEventBridge::postRecvTabletBootlaoderNoti() { LVNC::postNotificationName(MRecvTabletBootlaoder_Noti); }

void MHIDEventBridge::addRecvTabletBootlaoderNotiWithObserver(LVObserver* observer, LVSelector selector)
{
    LVNC::addObserver(observer, std::move(selector), MRecvTabletBootlaoder_Noti);
}

void MHIDEventBridge::postResetSystemNoti(std::int32_t result)
{
    LVNC::postNotificationName(MRecvTabletResetSystem_Noti, LVObject(result));
}

void MHIDEventBridge::addPostResetSystemNotiWithObserver(LVObserver* observer, LVSelector selector)
{
    LVNC::addObserver(observer, std::move(selector), MRecvTabletResetSystem_Noti);
}
