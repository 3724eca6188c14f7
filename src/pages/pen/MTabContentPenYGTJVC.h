#pragma once

#include "prefs/MPenYGPref.h"
#include "shell/MContentTabVC.h"

#include <cstdint>
#include <memory>

class LVLanguageButton;
class LVLanguageTextField;
class MHIDManager;
class MPenYGBezierView;
class MPenYGDrawView;
class MPrefManager;
class MThemeManager;
class QProgressBar;
class QSlider;
struct MPenYGDrawModel;

namespace lv {
class ThemeSource;
}

// The pressure page: the curve editor with its reset, pen or mouse mode with the mouse speed, and the test pad
// with the pressure it reads. Every change goes into the pressure section of the store's current document and is
// saved at once, so the input engine uses it from the next pen sample on.
class MTabContentPenYGTJVC : public MContentTabVC {
    Q_OBJECT
public:
    // The mouse speed slider moves in steps of 0.1 over the speeds a document may hold.
    static constexpr int kSpeedScale = MPenYGPref::kMouseSpeedSteps;
    static constexpr int kSpeedMinimum = MPenYGPref::kMinMouseSpeedStep;
    static constexpr int kSpeedMaximum = MPenYGPref::kMaxMouseSpeedStep;
    static constexpr int kPressRange = 1000;

    // The device link, the store and the theme source outlive the page.
    MTabContentPenYGTJVC(MHIDManager& devices, MPrefManager& store, lv::ThemeSource& themes, QWidget* parent = nullptr);

    void viewDidLoad() override;
    void refreshCurDevice() override;
    void refreshTheme(const MThemeManager& theme);

    void resetBezierClick();
    void drawClearUpClick();
    void penModeClick();
    void mouseModeClick();
    void mouseSpeedValueChaned(int value);

private:
    void buildViews();
    void chooseMode(std::int64_t mode);
    void enableMouseSpeed(bool enabled);
    std::shared_ptr<MPenYGPref> pressure() const;
    void showPressure(const MPenYGDrawModel& segment);
    void resetReadout();
    void savePref();

    MHIDManager& m_devices;
    MPrefManager& m_store;
    lv::ThemeSource& m_themes;
    MPenYGBezierView* m_mBezierView = nullptr;
    LVLanguageTextField* m_lbPress = nullptr;
    QProgressBar* m_pressProgress = nullptr;
    MPenYGDrawView* m_mDrawView = nullptr;
    LVLanguageButton* m_penModeBtn = nullptr;
    LVLanguageButton* m_mouseModeBtn = nullptr;
    QSlider* m_mouseSpeedSlider = nullptr;
    LVLanguageTextField* m_slowLab = nullptr;
    LVLanguageTextField* m_fastLab = nullptr;
};
