#pragma once

#include "pages/workarea/AreaEditorModel.h"
#include "pages/workarea/WorkAreaPlatform.h"
#include "shell/MContentTabVC.h"

#include <QPointer>
#include <QRectF>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class LVLanguageButton;
class LVLanguageTextField;
class LVPopUpButton;
class LVView;
class MGZQYBoardView;
class MGZQYView;
class MHIDManager;
class MLineView;
class MPrefManager;
class MTabletGZQYBoardModel;
class MTabletGZQYPref;
class MTabletScreenView;
class MThemeManager;

namespace lv {
class ThemeSource;
}

// The work-area page (tab type 1): which screens the tablet drives (all, or one display) and which part of them,
// which part of the tablet drives them (kept in the screen area's proportions or free) and the tablet's rotation;
// for a pen display also its calibration. It edits the work-area section of the store's current document in place
// and saves it through the store, so the input engine maps the next pen sample with the change.
//
// The page area `mView` holds, from back to front: the screen thumbnail, the screen-area editor over it, the tablet
// picture, the tablet-area editor over the picture's active area, and the mapping lines over everything. Its
// geometry is y-up (see WorkAreaGeometry.h) and flipped only where a widget is placed.
class MTabContentTabletGZQYVC : public MContentTabVC {
    Q_OBJECT
public:
    // The device manager, the store and the theme source outlive the page. `openCalibration` opens the
    // calibration window of the pen display.
    MTabContentTabletGZQYVC(MHIDManager& devices, MPrefManager& store, lv::ThemeSource& themes,
                            const lv::workarea::WorkAreaPlatform& platform, std::function<void()> openCalibration,
                            QWidget* parent = nullptr);
    ~MTabContentTabletGZQYVC() override;

    void viewDidLoad() override;
    void refreshCurDevice() override;
    // After a display change, with the store's refit done; the store saves the document after this returns.
    void refreshWhenScreensChanged() override;
    void refreshTheme();
    // Closes open menus and saves.
    void viewWillDisappear();

    // The controls' actions; a pull-down's index counts its title item, so the first choice is 1.
    void screenPopUpClick(int index);
    void boardTypePopUpClick(int index);
    void boardDegreesPopUpClick(int index);
    void allScreenGZQYClick();
    void allBoardGZQYClick();
    void redoClick();
    void calibrationAction();
    void normalCalibrationAction();

    // The tablet-area types and rotations in menu order.
    static constexpr std::array<std::int64_t, 2> mBoardType_arr{0, 1};
    static constexpr std::array<std::int64_t, 4> mBoardDegrees_arr{0, 90, 180, 270};

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void setupViews();
    void buildControls();
    void refreshContent();
    void refreshScreen();
    void refreshScreenPopUp();
    void refreshBoard();
    void refreshBoardView();
    void refreshGZQY();
    void refreshScreenGZQY();
    void refreshBoardGZQY();
    void refreshLine();
    void screenGZQYChanged(const QRectF& rect, lv::AreaDragType type);
    void boardGZQYChanged(const QRectF& rect, lv::AreaDragType type);
    void refreshScreenScaleWithGZQYFrame(const QRectF& rect);
    void refreshBoardScaleWithGZQYFrame(const QRectF& rect);
    // Fits the tablet area `board` to the screen area's proportions, as fractions of the tablet at the current
    // rotation; false, leaving it, without a screen area or without sizes.
    bool boardGZQYForScreenGZQY(MTabletGZQYBoardModel& board) const;
    // The picture's active area in the page area's y-up coordinates; none without a picture.
    std::optional<QRectF> boardReference() const;
    void showBoardType(std::optional<std::int64_t> type);
    void savePref();
    // The current document's work-area section; none without a document or section.
    MTabletGZQYPref* gzqyPref() const;
    void placeInPageArea(QWidget& widget, const QRectF& frame) const;

    MHIDManager& m_devices;
    MPrefManager& m_store;
    lv::ThemeSource& m_themes;
    lv::workarea::WorkAreaPlatform m_platform;
    std::function<void()> m_openCalibration;
    std::shared_ptr<const MThemeManager> m_theme;

    LVView* mView = nullptr;
    LVPopUpButton* mScreenPopUpBtn = nullptr;
    LVPopUpButton* mBoardTypePopUpBtn = nullptr;
    LVPopUpButton* mBoardDegreesPopUpBtn = nullptr;
    LVLanguageButton* mAllScreenGZQYBtn = nullptr;
    LVLanguageButton* mBoardAllGZQYBtn = nullptr;
    LVLanguageButton* mRedoBtn = nullptr;
    LVLanguageButton* calibrationBtn = nullptr;
    LVLanguageButton* defaultCalibrationBtn = nullptr;
    LVLanguageTextField* screenSettingLab = nullptr;
    LVLanguageTextField* paneSettingLab = nullptr;
    LVLanguageTextField* rotateSettingLab = nullptr;
    MTabletScreenView* mScreenView = nullptr;
    QPointer<MGZQYBoardView> curBoardView;
    MGZQYView* screen_gzqy_view = nullptr;
    MGZQYView* board_gzqy_view = nullptr;
    MLineView* mLineView = nullptr;
};
