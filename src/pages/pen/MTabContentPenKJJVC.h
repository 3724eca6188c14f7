#pragma once

#include "shell/MContentTabVC.h"
#include "shell/MTabAppChooseViewDelegate.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class LVLanguageButton;
class MHIDManager;
class MKeyCusWindowController;
class MPenKJJModel;
class MPenKJJPref;
class MPenKJJVCModel;
class MPenKJJVCPref;
class MPenKJJVCPrefHandler;
class MPenView;
class MPrefKJJKeyModel;
class MPrefManager;
class MTabAppChooseView;
class MThemeManager;
class NTabletKJJViewItem;

namespace lv {
class ThemeSource;
}

namespace lv::platform {
class AppChooserPanel;
class Toast;
} // namespace lv::platform

// The pen-button page (tab type 10): the profile strip of applications with the restore button, the pen shapes
// of the current model to choose from, and the pen of the chosen shape with the functions of its upper and lower
// buttons and tip in the shown profile. A choice is written into the store's current document and saved at once,
// so the input engine acts on it from the next pen report. The custom key entry opens the custom key dialog and
// the open-application entry the application chooser; their answers come later and are applied only while the
// page, the profile and the function they were asked for are still there.
class MTabContentPenKJJVC : public MContentTabVC, public MTabAppChooseViewDelegate {
    Q_OBJECT
public:
    // The device manager, the store (whose current document the engine reads) and the toast outlive the page; it
    // starts in the current skin of `themes` and follows every skin change.
    MTabContentPenKJJVC(MHIDManager& devices, MPrefManager& store, lv::ThemeSource& themes, lv::platform::Toast& toast,
                        QWidget* parent = nullptr);
    ~MTabContentPenKJJVC() override;

    void viewDidLoad() override;
    // Places the profile strip; a pen named "K31" or "K32" edits the default profile only, so the strip and the
    // restore button stay hidden on this page.
    void setupAppChooseView();
    // Shows the current device's profiles and pen shapes anew; an open dialog or application chooser is ended
    // first, as the profile it was opened for may go.
    void refreshCurDevice() override;
    void setupContent();
    void setupPenChoosePop();
    void setPenChoosePopSelectTitle();
    void setupPenView();
    // Shows the shown profile's functions; an index outside the profiles shows the default profile, and no profile
    // at all an empty pen area.
    void refreshContent();
    void refreshTheme();

    // Pen-shape pull-down position `position` (1 for the first shape).
    void penChoosePopUpClick(std::int64_t position);
    // A row of the pen chose `changedModel`, an entry of its choice list, for key type `keyType` of `kjjModel`.
    void popItemChangedWithKJJModel(const std::shared_ptr<MPenKJJModel>& kjjModel,
                                    const std::shared_ptr<MPrefKJJKeyModel>& changedModel, std::int64_t keyType);
    // Puts the function into the profile for the key type, saves and shows the shown profile; dropped with a log
    // line when the profile is no longer in the current document.
    void refreshKJJModel(const std::shared_ptr<MPenKJJModel>& kjjModel, std::shared_ptr<MPrefKJJKeyModel> newModel,
                         std::int64_t keyType);
    // The shown profile gets the functions of the bundle default's first profile and keeps its application.
    void redoClick();
    void appChooseViewAppSelectChanged(MTabAppChooseView& chooser, std::int64_t index) override;
    std::optional<MTabAppProfileList> appChooseViewAddApp(MTabAppChooseView& chooser,
                                                          const std::shared_ptr<MPrefAppModel>& app) override;
    // Centres a dialog over the page's window.
    void resetModalWindowRect(QWidget& dialog) const;
    // Ends what the page has open: the custom key dialog (nothing applied), the pen-shape menu, the application
    // chooser and the strip's add.
    void viewWillDisappear();

    MTabAppChooseView* mAppChooseView() const { return m_mAppChooseView; }
    LVLanguageButton& defaultButton() const { return *m_defaultButton; }
    NTabletKJJViewItem& mPenChooseView() const { return *m_mPenChooseView; }
    // The pen on show, or none.
    MPenView* mPenView() const;
    // The custom key dialog open now, or none.
    MKeyCusWindowController* keyCusWC() const;
    std::int64_t appChooseIndex() const { return m_appChooseIndex; }
    std::int64_t mPenChooseIndex() const { return m_mPenChooseIndex; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    // The pen shape at mPenChooseIndex of the model's layout; none without one.
    std::shared_ptr<MPenKJJVCModel> chosenShape() const;
    std::shared_ptr<MPenKJJPref> section() const;
    std::shared_ptr<MPenKJJModel> shownProfile() const;
    std::shared_ptr<MPenKJJModel> firstDefaultProfile() const;
    // Whether the profile is one of the current document's.
    bool documentHolds(const std::shared_ptr<MPenKJJModel>& profile) const;
    // The pen name the current device's pen type has in the model's layout; empty for none.
    QString curPenName() const;
    void openCustomKeyDialog(const std::shared_ptr<MPenKJJModel>& profile, std::int64_t keyType,
                             std::shared_ptr<MPrefKJJKeyModel> choice);
    void chooseApp(const std::shared_ptr<MPenKJJModel>& profile, std::int64_t keyType,
                   std::shared_ptr<MPrefKJJKeyModel> choice);
    void removePenView();
    void showProfileControls(bool show);

    MHIDManager& m_devices;
    MPrefManager& m_store;
    lv::platform::Toast& m_toast;
    std::shared_ptr<const MThemeManager> m_theme;

    QWidget* m_mAppView = nullptr;
    MTabAppChooseView* m_mAppChooseView = nullptr;
    std::weak_ptr<lv::platform::AppChooserPanel> m_tempOp;
    std::int64_t m_appChooseIndex = 0;
    QWidget* m_mPenContentView = nullptr;
    QPointer<MPenView> m_mPenView;
    LVLanguageButton* m_defaultButton = nullptr;
    QString m_lastPenXibName;
    NTabletKJJViewItem* m_mPenChooseView = nullptr;
    std::int64_t m_mPenChooseIndex = 0;
    std::shared_ptr<MPenKJJVCPrefHandler> m_mPrefHandler;
    std::shared_ptr<MPenKJJVCPref> m_mCurPref;
    QPointer<MKeyCusWindowController> m_keyCusWC;
    // A pen named "K31" or "K32" was found when the strip was placed: only the default profile is edited.
    bool m_onlyDefaultProfile = false;
};
