#pragma once

#include "common/core/LVNotification.h"
#include "device/MHIDTabletDataModel.h"

#include <QString>

#include <cstdint>
#include <memory>

// The notification hub between the device link and the rest: each notification is posted on the
// process-local centre with its payload as the object, and observed from any sender.
class MHIDEventBridge {
public:
    // Names that observers elsewhere match, spelling included.
    static const QString MRecvTabletDataModel_Noti;
    static const QString MOpenTabletKeyFunctionView_Noti;
    static const QString MRecvTabletBootlaoder_Noti;
    static const QString MRecvTabletResetSystem_Noti;

    // Object: the parsed report.
    static void postRecvTabletDataModelNoti(std::shared_ptr<const MHIDTabletDataModel> model);
    static void addRecvTabletDataModelNotiWithObserver(LVObserver* observer, LVSelector selector);
    static void removeRecvTabletDataModelNotiWithObserver(LVObserver* observer);

    // Object: a boolean number, true to open the key-information window, false to close it.
    static void postOpenKeyFunctionViewNoti(bool open);
    static void addPostOpenKeyFunctionViewNotiWithObserver(LVObserver* observer, LVSelector selector);
    static void removeOpenKeyFunctionViewNotiWithObserver(LVObserver* observer);

    // No object.
    static void postRecvTabletBootlaoderNoti();
    static void addRecvTabletBootlaoderNotiWithObserver(LVObserver* observer, LVSelector selector);

    // Object: a number holding the reset answer's result byte, 0 for success.
    static void postResetSystemNoti(std::int32_t result);
    static void addPostResetSystemNotiWithObserver(LVObserver* observer, LVSelector selector);
};
