#pragma once

#include "common/core/ObjectMapper.h"
#include "shell/MContentTabVC.h"
#include "shell/MTabAppChooseViewDelegate.h"
#include "shell/MTabletBoardMasonryPrefHandler.h"

#include <QPointer>
#include <QRectF>

#include <cstdint>
#include <memory>
#include <optional>

class MHIDDevice;
class MHIDManager;
class MKeyCusWindowController;
class MPrefKJJKeyModel;
class MPrefKJJWheel;
class MPrefKJJWheels;
class MPrefManager;
class MTabAppChooseView;
class MTabletBoardView;
class MTabletKJJModel;
class MTabletKJJPref;
class MTabletKeyKJJView;
class MTabletWheelKJJView;
class MThemeManager;
class MWheelCusWindowController;

namespace lv {
class ThemeSource;
}

namespace lv::platform {
class AppChooserPanel;
class Toast;
} // namespace lv::platform

// The express-key page (tab type 0): the current model's tablet with its keys and wheel to pick, the profile strip
// of applications, and over the tablet the key panel or the wheel panel of the shown profile. A choice is written
// into the store's current document, in the shown profile's own lists, and saved at once, so the input engine acts
// on it from the next report. The custom entries open the custom key or wheel dialog, the open-application entry
// the application chooser; their answers come later and are applied only while the page, the profile and the row
// they were asked for are still there.
class MTabContentTabletKJJVC : public MContentTabVC, public MTabAppChooseViewDelegate {
    Q_OBJECT
public:
    using KeyList = lv::SharedList<MPrefKJJKeyModel>;

    // The device manager, the store (whose current document the engine reads) and the toast outlive the page; it
    // starts in the current skin of `themes` and follows every skin change.
    MTabContentTabletKJJVC(MHIDManager& devices, MPrefManager& store, lv::ThemeSource& themes,
                           lv::platform::Toast& toast, QWidget* parent = nullptr);
    ~MTabContentTabletKJJVC() override;

    // "MTabletBoardView_" and the model.
    static QString getBoardNibNameWithDevice(const MHIDDevice& device);

    void viewDidLoad() override;
    void setupAppChooseView();
    // Shows the current device's profiles and builds its tablet and panels anew; an open dialog or application
    // chooser is ended first, as the rows it was opened for go.
    void refreshCurDevice() override;
    void setupContent();
    // Feeds the panels from the shown profile; an index outside the profiles shows the default profile.
    void refreshContent();
    void refreshTheme();

    // A key (kind 1) or the wheel (kind 0) picked on the tablet.
    void contentKeyActionWithType(std::int64_t type, std::int64_t mSubType, std::int64_t mState);
    void appChooseViewAppSelectChanged(MTabAppChooseView& chooser, std::int64_t index) override;
    std::optional<MTabAppProfileList> appChooseViewAddApp(MTabAppChooseView& chooser,
                                                          const std::shared_ptr<MPrefAppModel>& app) override;
    // A key panel row chose an entry of the key choice list.
    void keysChanged(const KeyList& keys, const std::shared_ptr<MPrefKJJKeyModel>& oriKey,
                     const std::shared_ptr<MPrefKJJKeyModel>& changedKey);
    // A wheel panel row chose an entry of the wheel choice list.
    void wheelsItemChanged(const std::shared_ptr<MPrefKJJWheels>& wheels,
                           const std::shared_ptr<MPrefKJJWheel>& oriWheel,
                           const std::shared_ptr<MPrefKJJWheel>& changedWheel);
    // The panels' resets: the shown profile's keys, or wheels, become the bundle default's; its application and the
    // active wheel group stay.
    void keyRedoAction();
    void wheelsRedoAction(const std::shared_ptr<MPrefKJJWheels>& wheels);
    // Centres a dialog over the page's window.
    void resetModalWindowRect(QWidget& dialog) const;
    // A click on the page: the tablet's picked button is let go and both panels hide.
    void mouseUp();
    // Ends what the page has open: the dialogs (with nothing applied), the application chooser, the strip's add.
    void viewWillDisappear();

    MTabAppChooseView* mAppChooseView() const { return m_mAppChooseView; }
    QWidget* mContentView() const { return m_mContentView; }
    MTabletBoardView* curBoardView() const;
    MTabletKeyKJJView* keyKjjView() const;
    MTabletWheelKJJView* wheelKjjView() const;
    // The dialog open now, or none.
    MKeyCusWindowController* keyCusWC() const;
    MWheelCusWindowController* wheelCusWC() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::shared_ptr<MTabletKJJPref> section() const;
    std::shared_ptr<MTabletKJJModel> shownProfile() const;
    std::shared_ptr<MTabletKJJModel> firstDefaultProfile() const;
    // Whether a key list or wheels object still belongs to a profile of the current document.
    bool documentHolds(const KeyList& keys) const;
    bool documentHolds(const std::shared_ptr<MPrefKJJWheels>& wheels) const;
    // Opens the custom key or wheel dialog for a row; `choice` is a copy of the chosen entry.
    template <class Dialog, class Owner, class Model>
    void openCustomDialog(QPointer<Dialog>& slot, const std::shared_ptr<Owner>& owner,
                          const std::shared_ptr<Model>& row, std::shared_ptr<Model> choice);
    void chooseApp(const KeyList& keys, const std::shared_ptr<MPrefKJJKeyModel>& oriKey,
                   const std::shared_ptr<MPrefKJJKeyModel>& choice);
    // Puts the function where the row's stands in the list or wheels, saves and shows them; dropped when the row
    // is gone.
    void apply(const KeyList& keys, const std::shared_ptr<MPrefKJJKeyModel>& oriKey,
               std::shared_ptr<MPrefKJJKeyModel> key);
    void apply(const std::shared_ptr<MPrefKJJWheels>& wheels, const std::shared_ptr<MPrefKJJWheel>& oriWheel,
               std::shared_ptr<MPrefKJJWheel> wheel);
    void removeContent();
    // Places the tablet at the top of the content area, centred, and the panels at their frames over it.
    void layOutContent();

    MHIDManager& m_devices;
    MPrefManager& m_store;
    lv::platform::Toast& m_toast;
    std::shared_ptr<const MThemeManager> m_theme;

    QWidget* m_mAppView = nullptr;
    MTabAppChooseView* m_mAppChooseView = nullptr;
    std::weak_ptr<lv::platform::AppChooserPanel> m_tempOp;
    QWidget* m_mContentView = nullptr;
    QPointer<MTabletBoardView> m_curBoardView;
    QPointer<MTabletWheelKJJView> m_wheelKjjView;
    QPointer<MTabletKeyKJJView> m_keyKjjView;
    std::shared_ptr<MTabletBoardMasonryPrefHandler> m_boardPrefHandler;
    std::shared_ptr<MTabletBoardMasonryPref> m_curBoardPref;
    QRectF m_keyPanelFrame;
    QPointer<MKeyCusWindowController> m_keyCusWC;
    QPointer<MWheelCusWindowController> m_wheelCusWC;
};
