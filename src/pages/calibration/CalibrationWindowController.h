#pragma once

#include "pages/calibration/CalibrationSession.h"
#include "platform/Clock.h"

#include <QByteArray>
#include <QWidget>

#include <optional>

class CalibrationWindowContentView;
class LVButton;
class LVImageView;
class LVLanguageTextField;
class MHIDManager;
class MPrefManager;

// The borderless window that covers the pen display's own screen for a calibration: five crosshairs in turn, one
// pen tap with the tip down inside each, then the fit stored as the current document's calibration and saved.
// Escape, the close button and the loss of the tablet end it without storing anything; reset clears the stored
// calibration and starts again. The work-area page makes one and reuses it.
class CalibrationWindowController : public QWidget {
    Q_OBJECT
public:
    static constexpr lv::platform::Duration kCloseDelay = lv::platform::seconds(0.1);

    // Finds the pen display's screen at once (an alert, then closing, when it is not connected) and takes the
    // device link's calibration samples from now on. The device link and the store outlive the window.
    CalibrationWindowController(MHIDManager& devices, MPrefManager& store, QWidget* parent = nullptr);
    ~CalibrationWindowController() override;

    // Shows the window and starts a calibration at the first crosshair.
    void showWindow();
    void setCurIndex(int index);
    void resetCalibrationAction();
    void exitCalibrationAction();
    // Ends the calibration and closes the window a moment later; the stored calibration stays as it is.
    void closeWindow();
    // An alert over the window; closing it closes the window.
    void alertTip(const QString& text);
    // Covers the screen whose name the current tablet's settings give; false, with the alert, when none has it.
    bool getDeviceDisplay();

    int curIndex() const { return m_curIndex; }
    bool isRunning() const { return m_isRunning; }
    LVImageView& frontSightView() const { return *m_frontSightView; }
    LVLanguageTextField& frontLab() const { return *m_frontLab; }
    CalibrationWindowContentView& calibrationContentView() const { return *m_calibrationContentView; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void installHook();
    void sampleTest(const QByteArray& report);
    void placeCrosshair();
    CalibrationSession makeSession() const;
    void finish();

    MHIDManager& m_devices;
    MPrefManager& m_store;
    CalibrationWindowContentView* m_calibrationContentView;
    LVImageView* m_frontSightView;
    LVLanguageTextField* m_frontLab;
    LVButton* m_resetButton;
    LVButton* m_exitButton;
    std::optional<CalibrationSession> m_session;
    int m_curIndex = 0;
    bool m_isRunning = false;
    int m_deviceObserver = 0;
};
