#pragma once

#include "common/core/LVLocalizedString.h"
#include "common/core/LVNotification.h"
#include "device/MHIDTabletDataModel.h"
#include "engine/MEventPenModel.h"
#include "engine/PenMappingCache.h"
#include "engine/PenPhase.h"
#include "platform/Clock.h"
#include "platform/EventSink.h"
#include "platform/LifeToken.h"
#include "platform/Scheduler.h"
#include "prefs/FunctionType.h"
#include "prefs/MPrefEventModel.h"
#include "prefs/MPrefKJJKeyModel.h"
#include "prefs/MPrefKJJWheelModel.h"
#include "prefs/MPrefManager.h"
#include "prefs/PrefEventHandler.h"

#include <QPointF>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class MHIDManager;
class MPrefGlobalSetting;
class MPrefHandler;

// The input engine: turns every parsed report of a tablet into the synthetic events, key functions
// and toasts its settings ask for. One per settings store, on the main thread only.
class MEventHandler : public LVObserver, public lv::PrefEventHandler {
public:
    // Subscribes to the parsed reports for the store's life (the store owns this handler) and lets go
    // of everything held whenever the manager's current device changes (the one that fed the engine was
    // removed or another was chosen). The manager and the global settings must outlive this handler.
    MEventHandler(MPrefManager& store, MHIDManager& devices, const MPrefGlobalSetting& global);
    ~MEventHandler() override;

    // The factory a store makes its handler with, for these devices and global settings.
    static MPrefManager::EventHandlerFactory factory(MHIDManager& devices, const MPrefGlobalSetting& global);

    // The hand-over: drops the report unless synthetic input is allowed, then passes it on with the
    // settings document of its model.
    void recvTabletDataModelNoti(const LVNotification& notification);
    // Queues the report for the next turn of the main queue; reports keep their order.
    void recvDataWithModel(std::shared_ptr<const MHIDTabletDataModel> model,
                           std::shared_ptr<MPrefHandler> prefHandler) override;
    void recvPenDataWithModel(const MHIDTabletSample& model, const std::shared_ptr<MPrefHandler>& prefHandler);
    void recvKeyDataModel(const MHIDTabletDataModel& model, const std::shared_ptr<MPrefHandler>& prefHandler);
    // The tablet that fed the engine went away: every key, button and pen state it held is let go at
    // the last known position, and the pen leaves proximity.
    void releaseAllHeld();
    // Whether the function now down needs its key up at the release.
    bool needSetLastEventModelKeyUp() const;

    void penMoveWithPenModel(const MEventPenModel& penModel);
    void penDragWithPenModel(const MEventPenModel& penModel);
    void penOutWithPenModel(const MEventPenModel& penModel);
    void penKeyWithPenKeyModel(const std::shared_ptr<MPrefKJJKeyModel>& keyModel, const MEventPenModel& penModel);
    void checkLastPenEventModel()
    {
        if (lastPenEventModel)
            letGoOfLastPenEventModel();
    }
    static bool needSetPenKeyUpWithKeyType(lv::FunctionType type);
    static bool needPostPenModelWithPenCode(lv::ReportCode code, lv::FunctionType type);
    // Hands the text to the toast presenter in a later turn, unless toasts are switched off.
    void hudShowToast(const QString& text);

    // Posting: every event goes through the platform's event sink.
    void postKJJKeyEventWithEventModel(const std::shared_ptr<MPrefEventModel>& eventModel, bool keyDown);
    void postPenKJJKeyEventWithEventModel(const std::shared_ptr<MPrefKJJKeyModel>& eventModel, bool keyDown);
    void postTabletProximityEventWithPenModel(const MEventPenModel& penModel, bool isEnterProximity);
    void postMouseEventWithPenModel(const MEventPenModel& penModel, std::uint32_t eventType);
    // No sample, or one leaving, clicks at the pointer.
    void postMouseLeftDoubleClickEventWithPenModel(const MEventPenModel* penModel);
    void postMouseLeftDoubleClickEventWithMouseCursorPosition(QPointF position);
    void postMouseEventWithEventType(std::uint32_t eventType, std::int32_t mouseButton, const MEventPenModel* penModel);
    void postMouseEventWithEventType(std::uint32_t eventType, std::int32_t mouseButton, QPointF position);
    void postScrollWheelEventWithOffset(std::int32_t offset);
    // Brings the first running application with that identifier to the front; false when none runs.
    bool windowActiveWithBundleID(const QString& bundleID);
    // Launches the installed application or opens the web address that `path` names (OpenTarget);
    // anything else is refused with a log line. Never through a shell. Returns the name to show for
    // what was opened: the application's own, never the one the settings chose; none when nothing was.
    std::optional<QString> openAPPWithPath(const QString& path);
    void openKeyFunctionView();
    void closeKeyFunctionView();
    // The pointer in event space.
    QPointF getMouseLocationByFlippedY() const;
    // Where the last accepted sample put the pen.
    lv::PenPhase penPhase() const { return m_penPhase; }

    // Texts shown to the user go through this: the strings table of the interface language.
    std::function<QString(const QString&)> localizedString = LVLocalizedString;

    std::shared_ptr<MPrefEventModel> lastEventModel;
    std::shared_ptr<MPrefKJJKeyModel> lastPenEventModel;
    std::optional<MEventPenModel> lastPenModel;
    std::optional<MEventPenModel> mouseModeStartPenModel;
    std::optional<MEventPenModel> mouseModeEnterPenModel;
    double curMouseSpeed = 0;
    std::optional<MEventPenModel> lastPenDownModel;
    // On the monotonic clock; none after a double click.
    std::optional<lv::platform::Duration> lastPenDownTime;
    std::optional<MEventPenModel> lastPenDragModel;
    std::shared_ptr<MPrefKJJKeyModel> pen_eraser_model;

private:
    // Queues the report's values with the document for the next turn of the main queue.
    void handOver(const MHIDTabletDataModel& model, std::shared_ptr<MPrefHandler> prefHandler);
    bool isTrusted();
    // The pen-button function now down goes up, where it needs to.
    void letGoOfLastPenEventModel();
    void post(const lv::platform::SyntheticEvent& event);
    void post(const lv::platform::TabletPoint& point);
    // A refused post: the permission is asked again before the next report.
    void postRefused(std::uint32_t eventType);
    void applyPressureAndMouseMode(MEventPenModel& penModel, const MPrefHandler& prefHandler);
    // The one place the pen's phase changes: the sample becomes lastPenModel, and the pen takes the
    // phase its code names.
    void acceptPenSample(const MEventPenModel& sample, lv::PenPhase phase);
    // The latest accepted sample, if any.
    const MEventPenModel* lastSample() const { return lastPenModel ? &*lastPenModel : nullptr; }
    void leaveAtLastPosition();
    void postKeyEvent(const MPrefEventModel& eventModel, bool keyDown);
    // The pen-button step's own work once a function is known to act.
    void runPenKeyFunction(const std::shared_ptr<MPrefKJJKeyModel>& keyModel, const MEventPenModel& penModel);
    void toggleEraser(const std::shared_ptr<MPrefKJJKeyModel>& keyModel);
    QString toastText(const std::optional<QString>& name) const;
    // Lets the express-key or wheel function now down go; nothing is down afterwards.
    void releaseLastEventModel();
    void runKeyFunction(const std::shared_ptr<MPrefKJJKeyModel>& keyModel);
    void runWheelFunction(const std::shared_ptr<MPrefKJJWheelModel>& wheelModel);

    MPrefManager& m_store;
    MHIDManager& m_devices;
    const MPrefGlobalSetting& m_global;
    lv::PenPhase m_penPhase = lv::PenPhase::Away;
    std::optional<bool> m_trusted;
    lv::platform::TimerHandle m_openKeyFunctionViewTimer;
    int m_devicesObserverToken = 0;
    // Made once per document, settings and displays rather than for every report; let go with the
    // device.
    PenMappingCache m_penMapping;
    lv::platform::LifeToken m_life;
};
