#include "engine/MEventHandler.h"

#include "common/core/LVScreenObserver.h"
#include "device/MHIDEventBridge.h"
#include "device/MHIDManager.h"
#include "engine/MPrefHandlerHIDTabletData.h"
#include "platform/Permissions.h"
#include "platform/Scheduler.h"
#include "platform/Services.h"
#include "platform/Toast.h"
#include "prefs/MPrefGlobalSetting.h"
#include "prefs/MPrefManager.h"

#include <QDebug>

#include <optional>
#include <vector>

using lv::FunctionType;
using lv::PenPhase;
using lv::ReportCode;
using lv::platform::Services;

namespace {

// A report handed to an engine and waiting for its turn on the main queue, with the engine it goes to;
// an engine that goes takes its reports back first (HandOvers::withdraw), so the one named here lives.
// The report's values are kept rather than the report, which its parser may then use again; its texts
// only for key reports, whose wheel functions name the model.
struct HandedOver {
    std::uint64_t sequence = 0;
    MEventHandler* handler = nullptr;
    MHIDTabletDataModel report;
    std::shared_ptr<MPrefHandler> prefHandler;
};

bool isKeyReport(ReportCode code) { return code == ReportCode::KeyWord || code == ReportCode::KeyByte; }

// The reports waiting, oldest first, in a ring whose slots are kept for the reports to come. The call
// queued for a report names it by number only. Main thread only, like the engines.
class HandOvers {
public:
    std::uint64_t add(MEventHandler* handler, const MHIDTabletDataModel& report,
                      std::shared_ptr<MPrefHandler> prefHandler)
    {
        if (m_slots.empty() || m_count > m_mask)
            grow();
        HandedOver& slot = m_slots[(m_head + m_count) & m_mask];
        ++m_count;
        slot.sequence = ++m_lastSequence;
        slot.handler = handler;
        slot.report.assignValues(report);
        if (isKeyReport(report.mCode)) {
            slot.report.modelName = report.modelName;
            slot.report.vpID = report.vpID;
        }
        slot.prefHandler = std::move(prefHandler);
        return slot.sequence;
    }

    // The report of that number goes to its engine, if the engine is still there; older ones still
    // waiting lost their turn (their queue went away) and are dropped.
    void handOver(std::uint64_t sequence)
    {
        while (m_count > 0) {
            HandedOver& front = m_slots[m_head];
            m_head = (m_head + 1) & m_mask;
            --m_count;
            if (front.sequence != sequence) {
                front.prefHandler.reset();
                continue;
            }
            // Taken out of the slot, which a report handed over meanwhile may use again.
            const std::shared_ptr<MPrefHandler> prefHandler = std::move(front.prefHandler);
            MEventHandler* const handler = front.handler;
            if (!handler)
                return;
            if (isKeyReport(front.report.mCode)) {
                const MHIDTabletDataModel report = front.report;
                handler->recvKeyDataModel(report, prefHandler);
                return;
            }
            const MHIDTabletSample sample = front.report;
            handler->recvPenDataWithModel(sample, prefHandler);
            return;
        }
    }

    void withdraw(const MEventHandler* handler)
    {
        for (std::size_t i = 0; i < m_count; ++i) {
            HandedOver& slot = m_slots[(m_head + i) & m_mask];
            if (slot.handler == handler) {
                slot.handler = nullptr;
                slot.prefHandler.reset();
            }
        }
    }

private:
    void grow()
    {
        std::vector<HandedOver> grown(std::max<std::size_t>(8, m_slots.size() * 2));
        for (std::size_t i = 0; i < m_count; ++i)
            grown[i] = std::move(m_slots[(m_head + i) & m_mask]);
        m_slots = std::move(grown);
        m_head = 0;
        m_mask = m_slots.size() - 1;
    }

    // A power of two in size; positions wrap with the mask.
    std::vector<HandedOver> m_slots;
    std::size_t m_mask = 0;
    std::size_t m_head = 0;
    std::size_t m_count = 0;
    std::uint64_t m_lastSequence = 0;
};

// Constant-initialised, so it outlives every engine, whenever that goes.
constinit HandOvers g_handOvers;

HandOvers& handOvers() { return g_handOvers; }

void handOverToEngine(std::uint64_t sequence) { handOvers().handOver(sequence); }

} // namespace

MEventHandler::MEventHandler(MPrefManager& store, MHIDManager& devices, const MPrefGlobalSetting& global)
    : m_store(store), m_devices(devices), m_global(global)
{
    MHIDEventBridge::addRecvTabletDataModelNotiWithObserver(
        this, [this](const LVNotification& notification) { recvTabletDataModelNoti(notification); });
    m_devicesObserverToken =
        m_devices.addCurDeviceObserver(lv::platform::whileAlive(m_life.weak(this), [](MEventHandler& handler) {
            handler.releaseAllHeld();
            handler.m_penMapping.clear();
        }));
}

MEventHandler::~MEventHandler()
{
    handOvers().withdraw(this);
    m_devices.removeCurDeviceObserver(m_devicesObserverToken);
}

MPrefManager::EventHandlerFactory MEventHandler::factory(MHIDManager& devices, const MPrefGlobalSetting& global)
{
    return [&devices, &global](MPrefManager& store) -> std::shared_ptr<lv::PrefEventHandler> {
        return std::make_shared<MEventHandler>(store, devices, global);
    };
}

// The permission is asked once and kept while posting works; a refused post asks again, and so does
// every report while the answer is no, so a grant takes effect without a restart.
inline bool MEventHandler::isTrusted()
{
    if (!m_trusted || !*m_trusted)
        m_trusted = Services::permissions().canPostEvents();
    return *m_trusted;
}

void MEventHandler::recvTabletDataModelNoti(const LVNotification& notification)
{
    if (!isTrusted())
        return;
    const MHIDTabletDataModel* const model = notification.object.get<MHIDTabletDataModel>();
    if (!model)
        return;
    handOver(*model, m_store.getPrefHandlerWithModelName(model->modelName));
}

void MEventHandler::recvDataWithModel(std::shared_ptr<const MHIDTabletDataModel> model,
                                      std::shared_ptr<MPrefHandler> prefHandler)
{
    if (model)
        handOver(*model, std::move(prefHandler));
}

void MEventHandler::handOver(const MHIDTabletDataModel& model, std::shared_ptr<MPrefHandler> prefHandler)
{
    Services::scheduler().mainQueue().asyncCall(handOverToEngine, handOvers().add(this, model, std::move(prefHandler)));
}

// The phase follows the code of every accepted sample (`phase` is its code's), also where the function
// of a pen button held its move or drag step back.
inline void MEventHandler::acceptPenSample(const MEventPenModel& sample, PenPhase phase)
{
    m_penPhase = phase;
    lastPenModel = sample;
}

inline void MEventHandler::applyPressureAndMouseMode(MEventPenModel& penModel, const MPrefHandler& prefHandler)
{
    if (m_global.pressureEnable)
        penModel.mPress = 1.0;
    const MPenYGPref* const pressure = prefHandler.pen_yg_pref.get();
    if (!pressure || pressure->mMode != MPenYGPref::kModeMouse)
        return;
    if (!mouseModeStartPenModel || curMouseSpeed != pressure->mMouseSpeed) {
        mouseModeStartPenModel = penModel;
        mouseModeStartPenModel->mPoint = getMouseLocationByFlippedY();
        curMouseSpeed = pressure->mMouseSpeed;
        mouseModeEnterPenModel.reset();
    }
    if (!mouseModeEnterPenModel)
        mouseModeEnterPenModel = penModel;
    penModel.mPoint = MPrefHandlerPenEvent::getRelativePointWithCurPoint(
        penModel.mPoint, mouseModeEnterPenModel->mPoint, mouseModeStartPenModel->mPoint, pressure->mMouseSpeed);
}

void MEventHandler::recvPenDataWithModel(const MHIDTabletSample& model,
                                         const std::shared_ptr<MPrefHandler>& prefHandler)
{
    const ReportCode code = model.mCode;
    const std::optional<PenPhase> phase = lv::penPhaseOfCode(code);
    if (!phase)
        return;
    const auto& screens = m_store.mScreenObserver();
    MEventPenModel penModel;
    const bool mapped = prefHandler && screens
                     && m_penMapping.mappingFor(prefHandler, *screens, m_store.settingsRevision())
                            .transformDataModel(model, penModel);
    if (!mapped) {
        // Leaving, or lifting, where the area does not reach must not leave a button or key held
        // until the pen comes back.
        if (*phase == PenPhase::Away || (*phase == PenPhase::Hovering && m_penPhase == PenPhase::Touching))
            leaveAtLastPosition();
        return;
    }
    applyPressureAndMouseMode(penModel, *prefHandler);

    switch (code) {
    case ReportCode::Hover:
        checkLastPenEventModel();
        penMoveWithPenModel(penModel);
        break;
    case ReportCode::Touch:
        checkLastPenEventModel();
        penDragWithPenModel(penModel);
        break;
    case ReportCode::HoverLower:
    case ReportCode::TouchLower:
    case ReportCode::HoverUpper:
    case ReportCode::TouchUpper: {
        const bool lower = code == ReportCode::HoverLower || code == ReportCode::TouchLower;
        const MPrefHandlerHIDTabletData lookup(*prefHandler);
        const auto keyModel = lower ? lookup.getPenDownKeyModel() : lookup.getPenUpKeyModel();
        penKeyWithPenKeyModel(keyModel, penModel);
        if (!keyModel || needPostPenModelWithPenCode(code, keyModel->mType)) {
            if (*phase == PenPhase::Touching)
                penDragWithPenModel(penModel);
            else
                penMoveWithPenModel(penModel);
        }
        break;
    }
    case ReportCode::Leave:
        checkLastPenEventModel();
        penOutWithPenModel(penModel);
        break;
    case ReportCode::KeyWord:
    case ReportCode::KeyByte:
        break;
    }
    acceptPenSample(penModel, *phase);
}

void MEventHandler::leaveAtLastPosition()
{
    if (m_penPhase == PenPhase::Away || !lastPenModel)
        return;
    MEventPenModel leaving = *lastPenModel;
    leaving.mType = ReportCode::Leave;
    leaving.mPress = 0;
    checkLastPenEventModel();
    penOutWithPenModel(leaving);
    acceptPenSample(leaving, PenPhase::Away);
}

void MEventHandler::penMoveWithPenModel(const MEventPenModel& penModel)
{
    switch (m_penPhase) {
    case PenPhase::Away:
        postTabletProximityEventWithPenModel(penModel, true);
        break;
    case PenPhase::Hovering:
        postMouseEventWithPenModel(penModel, lv::platform::EventType::kMouseMoved);
        break;
    case PenPhase::Touching:
        postMouseEventWithPenModel(penModel, lv::platform::EventType::kLeftMouseUp);
        break;
    }
}

// A touch straight after leaving (the hover samples were outside the area or never came) enters
// proximity and presses first, so the desktop sees a whole stroke.
void MEventHandler::penDragWithPenModel(const MEventPenModel& penModel)
{
    switch (m_penPhase) {
    case PenPhase::Away:
        postTabletProximityEventWithPenModel(penModel, true);
        postMouseEventWithPenModel(penModel, lv::platform::EventType::kLeftMouseDown);
        break;
    case PenPhase::Hovering:
        postMouseEventWithPenModel(penModel, lv::platform::EventType::kLeftMouseDown);
        break;
    case PenPhase::Touching:
        postMouseEventWithPenModel(penModel, lv::platform::EventType::kLeftMouseDragged);
        break;
    }
}

void MEventHandler::penOutWithPenModel(const MEventPenModel& penModel)
{
    switch (m_penPhase) {
    case PenPhase::Away:
        break;
    case PenPhase::Hovering:
        postTabletProximityEventWithPenModel(penModel, false);
        break;
    case PenPhase::Touching:
        postMouseEventWithPenModel(penModel, lv::platform::EventType::kLeftMouseUp);
        postTabletProximityEventWithPenModel(penModel, false);
        break;
    }
    mouseModeStartPenModel.reset();
    mouseModeEnterPenModel.reset();
}

void MEventHandler::penKeyWithPenKeyModel(const std::shared_ptr<MPrefKJJKeyModel>& keyModel,
                                          const MEventPenModel& penModel)
{
    if (lastPenEventModel || !keyModel)
        return;
    runPenKeyFunction(keyModel, penModel);
}

void MEventHandler::runPenKeyFunction(const std::shared_ptr<MPrefKJJKeyModel>& keyModel, const MEventPenModel& penModel)
{
    switch (keyModel->mType) {
    case FunctionType::Key:
    case FunctionType::KeyAlt:
        postPenKJJKeyEventWithEventModel(keyModel, true);
        hudShowToast(toastText(keyModel->mName));
        break;
    case FunctionType::Open:
        if (keyModel->appPath && !keyModel->appPath->isEmpty()) {
            if (const std::optional<QString> opened = openAPPWithPath(*keyModel->appPath))
                hudShowToast(*opened);
            lastPenEventModel = keyModel;
        }
        break;
    case FunctionType::EraserToggle:
        toggleEraser(keyModel);
        break;
    case FunctionType::DoubleClick:
        postMouseLeftDoubleClickEventWithPenModel(&penModel);
        lastPenEventModel = keyModel;
        break;
    case FunctionType::RightClick:
        postMouseEventWithEventType(lv::platform::EventType::kRightMouseDown, lv::platform::kRightButton, &penModel);
        lastPenEventModel = keyModel;
        break;
    case FunctionType::MiddleClick:
        postMouseEventWithEventType(lv::platform::EventType::kOtherMouseDown, lv::platform::kMiddleButton, &penModel);
        lastPenEventModel = keyModel;
        break;
    case FunctionType::Scroll:
        postScrollWheelEventWithOffset(-5);
        lastPenEventModel = keyModel;
        break;
    case FunctionType::None:
        lastPenEventModel = keyModel;
        break;
    case FunctionType::MovementWithheld:
        break;
    }
}

// The toggle lives on the document in memory only: it flips between the brush and eraser keys at
// each press and starts again from the stored key after a restart.
void MEventHandler::toggleEraser(const std::shared_ptr<MPrefKJJKeyModel>& keyModel)
{
    constexpr std::int32_t kEraserKey = 14;
    constexpr std::int32_t kBrushKey = 11;
    const auto toggle = pen_eraser_model ? pen_eraser_model : keyModel;
    if (toggle->keycode == kEraserKey) {
        toggle->keycode = kBrushKey;
        toggle->mName = localizedString(QStringLiteral("MKeyEvent_BrushTool"));
    } else if (toggle->keycode == kBrushKey) {
        toggle->keycode = kEraserKey;
        toggle->mName = localizedString(QStringLiteral("MKeyEvent_Eraser"));
    }
    postPenKJJKeyEventWithEventModel(toggle, true);
    hudShowToast(toggle->mName.value_or(QString()));
    pen_eraser_model = keyModel;
}

void MEventHandler::letGoOfLastPenEventModel()
{
    if (needSetPenKeyUpWithKeyType(lastPenEventModel->mType)) {
        switch (lastPenEventModel->mType) {
        case FunctionType::MiddleClick:
            postMouseEventWithEventType(lv::platform::EventType::kOtherMouseUp, lv::platform::kMiddleButton,
                                        lastSample());
            break;
        case FunctionType::RightClick:
            postMouseEventWithEventType(lv::platform::EventType::kRightMouseUp, lv::platform::kRightButton,
                                        lastSample());
            break;
        default:
            postPenKJJKeyEventWithEventModel(lastPenEventModel, false);
            break;
        }
    }
    lastPenEventModel.reset();
}

bool MEventHandler::needSetPenKeyUpWithKeyType(FunctionType type)
{
    switch (type) {
    case FunctionType::Open:
    case FunctionType::DoubleClick:
    case FunctionType::Scroll:
    case FunctionType::None:
        return false;
    case FunctionType::Key:
    case FunctionType::KeyAlt:
    case FunctionType::EraserToggle:
    case FunctionType::MovementWithheld:
    case FunctionType::RightClick:
    case FunctionType::MiddleClick:
        break;
    }
    return true;
}

bool MEventHandler::needPostPenModelWithPenCode(ReportCode, FunctionType type)
{
    switch (type) {
    case FunctionType::Open:
    case FunctionType::EraserToggle:
    case FunctionType::MovementWithheld:
    case FunctionType::DoubleClick:
    case FunctionType::RightClick:
    case FunctionType::MiddleClick:
    case FunctionType::Scroll:
        return false;
    case FunctionType::Key:
    case FunctionType::KeyAlt:
    case FunctionType::None:
        break;
    }
    return true;
}

QString MEventHandler::toastText(const std::optional<QString>& name) const
{
    return localizedString(name.value_or(QString()));
}

void MEventHandler::hudShowToast(const QString& text)
{
    if (m_global.tipsEnable)
        return;
    Services::scheduler().mainQueue().async([text] { Services::toast().showToast(text); });
}
