/*
 * Runs a calibration in a frameless, always-on-top window laid over the pen display's screen. The
 * device manager's calibration hook gets each pen report, drops it unless a run is on and the
 * crosshair shows, and posts it to the main queue, where sampleTest hands it to the
 * CalibrationSession. Each hit moves setCurIndex on, which places the next crosshair or, after the
 * fifth, fits and saves the transform. showWindow, reset and closeWindow all go through
 * setCurIndex(0), which builds a fresh session, and every deferred callback holds a QPointer so it
 * does nothing once the window is gone.
 */
#include "pages/calibration/CalibrationWindowController.h"

#include "common/core/LVLocalizedString.h"
#include "common/core/LVScreen.h"
#include "common/core/LVScreenObserver.h"
#include "common/core/TextLimits.h"
#include "common/widgets/LVButton.h"
#include "common/widgets/LVImageView.h"
#include "common/widgets/LVLanguageTextField.h"
#include "device/MHIDManager.h"
#include "pages/PagesLog.h"
#include "pages/calibration/CalibrationWindowContentView.h"
#include "platform/Dialogs.h"
#include "platform/Scheduler.h"
#include "platform/Services.h"
#include "prefs/MPrefHandler.h"
#include "prefs/MPrefManager.h"
#include "prefs/MTabletInfoPref.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace {

// These texts are keys: setLanguageString and LVLocalizedString turn them into the interface
// language.
const QString kPrompt = QStringLiteral("请点击准星");
const QString kDone = QStringLiteral("校准完成");
const QString kFailed = QStringLiteral("校准失败,请点击准星的中心后重试");
const QString kNoDisplay = QStringLiteral("请检查数位屏是否正常显示");
// Under the window's centre, wide enough for every language's prompt.
constexpr QSize kPromptSize(640, 24);
// Prompt and button geometry in pixels, used by resizeEvent.
constexpr int kPromptPixelSize = 16;
constexpr int kPromptBelowCentre = 100;
constexpr QSize kButtonSize(96, 32);
constexpr int kButtonGap = 16;
constexpr int kButtonsAboveBottom = 48;

lv::platform::TaskQueue& mainQueue() { return lv::platform::Services::scheduler().mainQueue(); }

// The window whose hook the device link calls; a later window replaces it.
const CalibrationWindowController* hookOwner = nullptr;

LVButton* makeButton(const QString& name, const QString& titleKey, QWidget* parent)
{
    auto* button = new LVButton(LVButton::Kind::Push, parent);
    button->setObjectName(name);
    button->setTitle(LVLocalizedString(titleKey));
    button->setFixedSize(kButtonSize);
    button->setCornerRadius(6);
    button->setBackgroundColor(QColor(0xE3, 0xE6, 0xEB));
    button->setMTextColor(QColor(0x1F, 0x29, 0x37));
    return button;
}

} // namespace

CalibrationWindowController::CalibrationWindowController(MHIDManager& devices, MPrefManager& store, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_devices(devices)
    , m_store(store)
    , m_calibrationContentView(new CalibrationWindowContentView(this))
    , m_frontSightView(new LVImageView(this))
    , m_frontLab(new LVLanguageTextField(this))
    , m_resetButton(makeButton(QStringLiteral("resetButton"), QStringLiteral("重置"), this))
    , m_exitButton(makeButton(QStringLiteral("exitButton"), QStringLiteral("关闭"), this))
{
    setObjectName(QStringLiteral("CalibrationWindowController"));
    m_frontSightView->setObjectName(QStringLiteral("frontSightView"));
    m_frontSightView->setImage(lv::Picture::named(QStringLiteral("frontSight")));
    m_frontSightView->setImageScaling(LVImageView::Scaling::AxesIndependently);
    m_frontSightView->resize(int(CalibrationSession::kCrosshairSize), int(CalibrationSession::kCrosshairSize));
    m_frontLab->setObjectName(QStringLiteral("frontLab"));
    m_frontLab->setAlignment(Qt::AlignCenter);
    m_frontLab->setFixedSize(kPromptSize);
    QFont promptFont = m_frontLab->font();
    promptFont.setPixelSize(kPromptPixelSize);
    m_frontLab->setFont(promptFont);
    QPalette palette = m_frontLab->palette();
    palette.setColor(QPalette::WindowText, QColor(0x1F, 0x29, 0x37));
    m_frontLab->setPalette(palette);
    m_frontLab->setLanguageString(kPrompt);
    connect(m_resetButton, &LVButton::clicked, this, &CalibrationWindowController::resetCalibrationAction);
    connect(m_exitButton, &LVButton::clicked, this, &CalibrationWindowController::exitCalibrationAction);

    // Sizes the window to the pen display's screen before it is shown; with no match the alert is
    // queued and closes the window once dismissed.
    getDeviceDisplay();
    // Closes the window when the current device goes away; the returned id is kept to unregister
    // in the destructor.
    m_deviceObserver = m_devices.addCurDeviceObserver([self = QPointer(this)] {
        if (self && !self->m_devices.curDevice())
            self->closeWindow();
    });
    // Filtering at the application level sees Escape whichever widget has focus.
    qApp->installEventFilter(this);
    // Takes over the device manager's calibration hook from any earlier window.
    installHook();
}

CalibrationWindowController::~CalibrationWindowController()
{
    qApp->removeEventFilter(this);
    // Uses the id kept from the constructor.
    m_devices.removeCurDeviceObserver(m_deviceObserver);
    // Every pen report of the tablet passes the hook: a window that is gone takes it away.
    if (hookOwner == this) {
        m_devices.setCalibrationReceiveDataBlock({});
        hookOwner = nullptr;
    }
}

bool CalibrationWindowController::getDeviceDisplay()
{
    const std::shared_ptr<MHIDDevice> device = m_devices.curDevice();
    // With no device the name is empty, and an empty name matches no screen, not even one whose
    // name is empty.
    const QString screenName = device ? device->screenName : QString();
    if (const std::shared_ptr<LVScreenObserver>& screens = m_store.mScreenObserver()) {
        for (const std::shared_ptr<LVScreen>& screen : screens->mScreens()) {
            if (screen && !screenName.isEmpty() && screen->mName == screenName) {
                // resizeEvent then lays out the children for the screen's size.
                setGeometry(screen->nScreen.frame.toRect());
                update();
                return true;
            }
        }
    }
    qCWarning(lvPages) << "the pen display's screen" << lv::forLog(screenName) << "is not connected";
    // The alert is queued, so this returns false before it shows.
    alertTip(kNoDisplay);
    return false;
}

void CalibrationWindowController::alertTip(const QString& text)
{
    // Posted to the main queue, so the dialog opens after the current call returns.
    mainQueue().async([self = QPointer(this), text] {
        if (!self)
            return;
        const lv::platform::Dialogs::Alert alert{.message = LVLocalizedString(text),
                                                 .buttons = {LVLocalizedString(QStringLiteral("确定"))},
                                                 .withTextField = false,
                                                 .window = self};
        // Any button of the alert closes the window.
        lv::platform::Services::dialogs().showAlert(alert, [self](int, const QString&) {
            if (self)
                self->closeWindow();
        });
    });
}

void CalibrationWindowController::installHook()
{
    hookOwner = this;
    m_devices.setCalibrationReceiveDataBlock(
        [self = QPointer(this)](const MHIDManager::DevicePtr&, const QByteArray& report) {
            // Reports while no run is on, or after the fifth tap hid the crosshair, are dropped
            // before anything is queued; the report is captured by value for the queued task.
            if (!self || !self->m_isRunning || self->m_frontSightView->isHidden())
                return;
            // sampleTest checks the state again, as it may change before the queued task runs.
            mainQueue().async([self, report] {
                if (self)
                    self->sampleTest(report);
            });
        });
}

CalibrationSession CalibrationWindowController::makeSession() const
{
    const std::shared_ptr<MPrefHandler>& document = m_store.mPrefHandler();
    QSizeF tablet;
    // Without a settings document or tablet info the size stays default-constructed, with no
    // positive width, so windowPointFromTop gives none and no sample is ever taken.
    if (document && document->tabletInfo_pref)
        tablet = QSizeF(double(document->tabletInfo_pref->maxWidth), double(document->tabletInfo_pref->maxHeight));
    // The session keeps the window size it was made with; a new one is made at each
    // setCurIndex(0).
    return {QSizeF(size()), tablet};
}

void CalibrationWindowController::showWindow()
{
    show();
    raise();
    m_calibrationContentView->setViewCursorHidden(true);
    m_isRunning = true;
    setCurIndex(0);
    m_frontLab->setLanguageString(kPrompt);
    m_frontSightView->show();
}

void CalibrationWindowController::setCurIndex(int index)
{
    m_curIndex = index;
    if (index < CalibrationSession::kPositions) {
        // Index 0 starts a new run, so earlier samples are dropped; any other index keeps the
        // current session and its samples.
        if (index == 0 || !m_session)
            m_session = makeSession();
        placeCrosshair();
        return;
    }
    // Index 5 or more ends the run.
    finish();
}

void CalibrationWindowController::finish()
{
    m_calibrationContentView->setViewCursorHidden(false);
    m_frontSightView->hide();
    const lv::Result<lv::AffineTransform> transform = m_session->fit();
    const std::shared_ptr<MPrefHandler>& document = m_store.mPrefHandler();
    // A failed fit or a missing settings document leaves the stored calibration as it was and
    // shows the failure prompt; the crosshair stays hidden until reset or showWindow.
    if (!transform || !document) {
        qCWarning(lvPages) << "the calibration was not stored:"
                           << (transform ? QStringLiteral("no settings document") : transform.error());
        m_frontLab->setLanguageString(kFailed);
        return;
    }
    m_frontLab->setLanguageString(kDone);
    // The fit replaces the document's calibration and the store is saved at once.
    document->setCalibrationTransform(*transform);
    m_store.savePref();
}

void CalibrationWindowController::sampleTest(const QByteArray& report)
{
    // The window's index must agree with the session's, so a report only counts for the crosshair
    // on show.
    if (!m_isRunning || m_frontSightView->isHidden() || !m_session || m_session->curIndex() != m_curIndex)
        return;
    // On a hit the session has already advanced; setCurIndex follows it, moving the crosshair or,
    // at 5, finishing.
    if (m_session->takeSample(report))
        setCurIndex(m_session->curIndex());
}

void CalibrationWindowController::placeCrosshair()
{
    // After the last tap the index is 5, which is drawn at the centre frame of position 4.
    if (m_session)
        m_frontSightView->setGeometry(m_session->crosshairFrameFromTop(std::min(m_curIndex, 4)).toRect());
}

void CalibrationWindowController::resetCalibrationAction()
{
    m_calibrationContentView->setViewCursorHidden(true);
    setCurIndex(0);
    m_frontSightView->show();
    m_frontLab->setLanguageString(kPrompt);
    // Unlike closing, reset clears the stored calibration and saves straight away, so the old
    // transform is gone even if the new run is abandoned.
    if (const std::shared_ptr<MPrefHandler>& document = m_store.mPrefHandler()) {
        document->calibration.reset();
        m_store.savePref();
    }
}

void CalibrationWindowController::exitCalibrationAction() { closeWindow(); }

void CalibrationWindowController::closeWindow()
{
    m_calibrationContentView->setViewCursorHidden(false);
    m_isRunning = false;
    // Resets to a fresh session at the first crosshair, so showing the window again starts over.
    setCurIndex(0);
    // The close waits kCloseDelay (0.1 s); the QPointer skips it if the window is destroyed first.
    mainQueue().asyncAfter(kCloseDelay, [self = QPointer(this)] {
        if (self)
            self->close();
    });
}

bool CalibrationWindowController::eventFilter(QObject* watched, QEvent* event)
{
    // Escape anywhere in the application closes the visible window; the event is not consumed, so
    // the base filter still sees it.
    if (event->type() == QEvent::KeyPress && isVisible() && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        closeWindow();
    return QWidget::eventFilter(watched, event);
}

void CalibrationWindowController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_calibrationContentView->setGeometry(rect());
    // The background fills the window and is lowered under the crosshair, prompt and buttons.
    m_calibrationContentView->lower();
    // The prompt is centred horizontally with its middle 100 px below the window's centre: in a
    // 1080-high window its top is 540 + 100 - 12 = 628.
    m_frontLab->move((width() - kPromptSize.width()) / 2, height() / 2 + kPromptBelowCentre - kPromptSize.height() / 2);
    const int buttonsWidth = 2 * kButtonSize.width() + kButtonGap;
    // Both buttons share one row 48 px above the bottom, e.g. top 1080 - 48 - 32 = 1000, and the
    // pair, 96 + 16 + 96 = 208 wide, is centred.
    const int top = height() - kButtonsAboveBottom - kButtonSize.height();
    m_resetButton->move((width() - buttonsWidth) / 2, top);
    m_exitButton->move((width() - buttonsWidth) / 2 + kButtonSize.width() + kButtonGap, top);
    // Re-places the crosshair from the session's stored window size.
    placeCrosshair();
}
