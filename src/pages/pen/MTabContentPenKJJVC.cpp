/*
 * Runs the pen-button page. The constructor lays out the profile strip area and a grid in which
 * the pen-shape pull-down and the restore button sit over the pen view. viewDidLoad loads the
 * shape layouts, places the strip and fills the page from the current device. Profiles come from
 * the current document's pen section, picked by m_appChooseIndex. Shapes come from the layout
 * handler for the device's model, picked by m_mPenChooseIndex, and the chosen shape decides which
 * pen view form is loaded. A row's choice is deep-copied, then either applied at once or sent
 * through the custom key dialog or the application chooser. The late answers from those are
 * checked with weak pointers before refreshKJJModel writes the slot, saves and redraws.
 */
#include "pages/pen/MTabContentPenKJJVC.h"

#include "common/core/LVAppChooser.h"
#include "common/core/LVLocalizedString.h"
#include "common/core/LVNibRegistry.h"
#include "common/widgets/LVLanguageButton.h"
#include "common/widgets/LVLanguageTextField.h"
#include "common/widgets/LVPopUpButton.h"
#include "device/MHIDDevice.h"
#include "device/MHIDManager.h"
#include "pages/PagesLog.h"
#include "pages/keys/MKeyCusWindowController.h"
#include "pages/keys/NTabletKJJViewItem.h"
#include "pages/keys/ProfilePage.h"
#include "pages/pen/MPenView.h"
#include "platform/AppChooser.h"
#include "prefs/MPenKJJModel.h"
#include "prefs/MPenKJJPref.h"
#include "prefs/MPrefHandler.h"
#include "prefs/MPrefKJJKeyModel.h"
#include "prefs/MPrefManager.h"
#include "shell/MPenKJJVCModel.h"
#include "shell/MPenKJJVCPref.h"
#include "shell/MPenKJJVCPrefHandler.h"
#include "shell/MTabAppChooseView.h"
#include "shell/MThemeManager.h"
#include "shell/PageSkin.h"
#include "shell/ThemeSource.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kPageMargin = 24;
constexpr int kPageSpacing = 16;
constexpr int kPenChoosePopWidth = 180;
constexpr QSize kDefaultButtonSize(112, 28);

// Whether the profile still holds the function a dialog or the application chooser was opened for.
bool stillHolds(MPenKJJModel& profile, std::int64_t keyType, const std::weak_ptr<MPrefKJJKeyModel>& asked)
{
    // penKeySlot gives null for a key type the profile has no slot for, which fails the check. The
    // comparison is by pointer, so a function replaced since asking fails even when its contents
    // are equal. A slot that was empty when asked still matches while it stays empty.
    const std::shared_ptr<MPrefKJJKeyModel>* slot = penKeySlot(profile, keyType);
    return slot && *slot == asked.lock();
}

} // namespace

MTabContentPenKJJVC::MTabContentPenKJJVC(MHIDManager& devices, MPrefManager& store, lv::ThemeSource& themes,
                                         lv::platform::Toast& toast, QWidget* parent)
    : MContentTabVC(parent), m_devices(devices), m_store(store), m_toast(toast), m_theme(themes.theme())
{
    setObjectName(QStringLiteral("MTabContentPenKJJVC"));
    // This holds the profile strip, which setupAppChooseView places into it later.
    m_mAppView = new QWidget(this);
    m_mAppView->setObjectName(QStringLiteral("mAppView"));
    m_mAppView->setFixedHeight(MTabAppChooseView::kHeight);
    // The pen lies under the pen-shape row and the restore button, which stand over its empty top-right corner.
    m_mPenContentView = new QWidget(this);
    m_mPenContentView->setObjectName(QStringLiteral("mPenContentView"));
    // setupPenView adds each loaded pen view through m_mPenContentView->layout(), so this layout
    // must exist before any view loads.
    auto* pin = new QVBoxLayout(m_mPenContentView);
    pin->setContentsMargins(0, 0, 0, 0);

    m_mPenChooseView = new NTabletKJJViewItem(this);
    m_mPenChooseView->setObjectName(QStringLiteral("mPenChooseView"));
    LVLanguageTextField& penLab = m_mPenChooseView->lbKeyNum();
    penLab.setObjectName(QStringLiteral("penLab"));
    penLab.setLanguageString(QStringLiteral("笔类型"));
    // The caption takes the width its text needs in the language shown.
    penLab.setMinimumWidth(0);
    penLab.setMaximumWidth(QWIDGETSIZE_MAX);
    m_mPenChooseView->mPopBtn().setObjectName(QStringLiteral("mPenChoosePopUpBtn"));
    m_mPenChooseView->mPopBtn().setFixedWidth(kPenChoosePopWidth);
    // The item reports a 0-based choice while penChoosePopUpClick takes a 1-based position: choice
    // 0 becomes position 1, which becomes index 0 again.
    m_mPenChooseView->itemChanged = [this](NTabletKJJViewItem&, std::int64_t, std::int64_t choice) {
        penChoosePopUpClick(choice + 1);
    };
    // It stays hidden until setupPenChoosePop finds at least two shapes.
    m_mPenChooseView->hide();

    m_defaultButton = new LVLanguageButton(LVButton::Kind::Push, this);
    m_defaultButton->setObjectName(QStringLiteral("defaultButton"));
    m_defaultButton->setLanguageString(QStringLiteral("恢复默认"));
    m_defaultButton->setCornerRadius(6);
    m_defaultButton->setMinimumSize(kDefaultButtonSize);
    connect(m_defaultButton, &LVButton::clicked, this, &MTabContentPenKJJVC::redoClick);

    auto* header = new QHBoxLayout;
    header->setSpacing(kPageSpacing);
    // The stretch pushes the pull-down and the restore button to the right end of the row.
    header->addStretch(1);
    header->addWidget(m_mPenChooseView);
    header->addWidget(m_defaultButton);
    auto* penArea = new QGridLayout;
    // Both go into cell (0, 0), so the header row is drawn over the top of the pen view rather
    // than above it.
    penArea->addWidget(m_mPenContentView, 0, 0);
    penArea->addLayout(header, 0, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPageMargin, kPageSpacing, kPageMargin, kPageSpacing);
    layout->setSpacing(kPageSpacing);
    layout->addWidget(m_mAppView);
    // Stretch factor 1 gives the pen area all the height the strip leaves.
    layout->addLayout(penArea, 1);
}

// An open dialog or application chooser is ended while the page's members still exist.
MTabContentPenKJJVC::~MTabContentPenKJJVC() { viewWillDisappear(); }

void MTabContentPenKJJVC::viewDidLoad()
{
    MContentTabVC::viewDidLoad();
    // This must come before setupAppChooseView and refreshCurDevice, since curPenName and
    // setupContent both read m_mPrefHandler.
    m_mPrefHandler = MPenKJJVCPrefHandler::setupHandler();
    // This must come before refreshCurDevice and refreshTheme, because both dereference
    // m_mAppChooseView.
    setupAppChooseView();
    refreshCurDevice();
    refreshTheme();
    lv::observeThemeChanges(this, [this](std::shared_ptr<const MThemeManager> theme) {
        // The stored skin is also what setupPenView gives to pen views loaded later.
        m_theme = std::move(theme);
        refreshTheme();
    });
}

void MTabContentPenKJJVC::setupAppChooseView()
{
    // The strip is placed once; later calls keep it.
    if (!m_mAppChooseView)
        m_mAppChooseView = lv::placeProfileStrip(*m_mAppView, this);
    const QString penName = curPenName();
    if (penName == QLatin1String("K31") || penName == QLatin1String("K32")) {
        // Nothing here sets the flag back to false, so once a pen named "K31" or "K32" has been
        // seen the controls stay hidden.
        m_onlyDefaultProfile = true;
        showProfileControls(false);
    }
}

void MTabContentPenKJJVC::refreshCurDevice()
{
    viewWillDisappear();
    const std::shared_ptr<MPenKJJPref> pen = section();
    const bool hasProfiles = pen && pen->mKJJs && !pen->mKJJs->empty();
    if (hasProfiles)
        m_mAppChooseView->setupKJJs(MTabAppProfileList(pen->mKJJs));
    showProfileControls(hasProfiles && !m_onlyDefaultProfile);
    // A device change always starts on the first profile.
    m_appChooseIndex = 0;
    setupContent();
    refreshContent();
}

void MTabContentPenKJJVC::showProfileControls(bool show)
{
    m_mAppView->setVisible(show);
    m_defaultButton->setVisible(show);
}

void MTabContentPenKJJVC::setupContent()
{
    const std::shared_ptr<MHIDDevice> device = m_devices.curDevice();
    // With no device or no handler m_mCurPref is null; chosenShape then gives none and
    // setupPenView removes the pen view.
    m_mCurPref = device && m_mPrefHandler ? m_mPrefHandler->getPrefWithModelName(device->modelName) : nullptr;
    if (!m_mCurPref || m_mCurPref->models.empty()) {
        qCWarning(lvPages) << "no pen shapes for the model" << (device ? device->modelName : QString())
                           << "on the pen-button page: the pen area stays empty";
    }
    setupPenChoosePop();
    setupPenView();
}

void MTabContentPenKJJVC::setupPenChoosePop()
{
    // With one shape or none the list is empty and the pull-down hidden, since there is nothing to
    // choose.
    const bool several = m_mCurPref && m_mCurPref->models.size() > 1;
    QStringList names;
    if (several) {
        for (const std::shared_ptr<MPenKJJVCModel>& shape : m_mCurPref->models)
            names.append(LVLocalizedString(shape ? shape->penName : QString()));
    }
    m_mPenChooseView->setupItemIndex(0, QString(), names);
    m_mPenChooseView->setVisible(several);
    // A device change always starts on the first shape.
    m_mPenChooseIndex = 0;
    setPenChoosePopSelectTitle();
}

void MTabContentPenKJJVC::setPenChoosePopSelectTitle()
{
    const std::shared_ptr<MPenKJJVCModel> shape = chosenShape();
    m_mPenChooseView->setupCurTitle(shape ? shape->penName : QString());
}

void MTabContentPenKJJVC::setupPenView()
{
    const std::shared_ptr<MPenKJJVCModel> shape = chosenShape();
    if (!shape) {
        removePenView();
        return;
    }
    // A new view is loaded only when none is shown or the form name changes. The same form name
    // keeps the view and only refills it from the shape.
    if (!m_mPenView || m_lastPenXibName != shape->penXibName) {
        std::unique_ptr<MPenView> view = LVNibRegistry::loadFormNibWithName<MPenView>(shape->penXibName);
        removePenView();
        // The old view is already removed here, so a failed load leaves the pen area empty instead
        // of showing the previous pen.
        if (!view) {
            qCWarning(lvPages) << "no pen view" << shape->penXibName << "for the pen" << shape->penName
                               << ": the pen area stays empty";
            return;
        }
        // The guarded pointer drops a row's report if the page is gone while the view still lives.
        view->popItemChanged = [self = QPointer(this)](const std::shared_ptr<MPenKJJModel>& profile,
                                                       const std::shared_ptr<MPrefKJJKeyModel>& entry,
                                                       std::int64_t keyType) {
            if (self)
                self->popItemChangedWithKJJModel(profile, entry, keyType);
        };
        if (m_theme)
            view->refreshTheme(*m_theme);
        // Once parented, the content view owns the pen view; m_mPenView is a QPointer and turns
        // null if Qt deletes it.
        view->setParent(m_mPenContentView);
        m_mPenContentView->layout()->addWidget(view.get());
        m_mPenView = view.release();
        m_lastPenXibName = shape->penXibName;
    }
    m_mPenView->setupUIWithPrefModel(shape);
}

void MTabContentPenKJJVC::removePenView()
{
    if (m_mPenView) {
        m_mPenView->hide();
        // A row of it may be the one reporting.
        m_mPenView->deleteLater();
    }
    // Clearing the name forces the next setupPenView to load afresh, even when the form name is
    // the same.
    m_mPenView = nullptr;
    m_lastPenXibName.clear();
}

void MTabContentPenKJJVC::refreshContent()
{
    const std::shared_ptr<MPenKJJPref> pen = section();
    std::shared_ptr<MPenKJJModel> profile;
    if (pen && pen->mKJJs && !pen->mKJJs->empty()) {
        // Any index past the last profile goes back to 0. A negative index becomes huge after the
        // unsigned cast, so −1 is reset to 0 as well. size() − 1 cannot wrap, because the list is
        // known not to be empty.
        if (std::uint64_t(m_appChooseIndex) > pen->mKJJs->size() - 1)
            m_appChooseIndex = 0;
        profile = (*pen->mKJJs)[std::size_t(m_appChooseIndex)];
    }
    // The index is clamped before this return, so it stays valid even while no pen view exists.
    if (!m_mPenView)
        return;
    m_mPenView->refreshKjjModel(profile);
    // With no profiles at all the pen view is hidden.
    m_mPenView->setVisible(profile != nullptr);
}

void MTabContentPenKJJVC::refreshTheme()
{
    // Without a skin nothing is painted here; the observer in viewDidLoad applies the next one.
    if (!m_theme)
        return;
    lv::applyPageSkin(*this, *m_theme);
    m_mAppChooseView->refreshTheme(*m_theme);
    lv::applySkinToButton(*m_defaultButton, *m_theme, m_theme->functionSubItemBackgroundColor);
    m_mPenChooseView->refreshTheme(*m_theme);
    if (m_mPenView)
        m_mPenView->refreshTheme(*m_theme);
}

void MTabContentPenKJJVC::penChoosePopUpClick(std::int64_t position)
{
    // Position 1 gives index 0. Position 0, a negative position or one past the shape count is
    // ignored.
    const std::int64_t index = position - 1;
    if (!m_mCurPref || index < 0 || std::uint64_t(index) >= m_mCurPref->models.size())
        return;
    // The order matters: the index comes first, then the title and the view (which may load a new
    // form), and the view is filled last.
    m_mPenChooseIndex = index;
    setPenChoosePopSelectTitle();
    setupPenView();
    refreshContent();
}

void MTabContentPenKJJVC::popItemChangedWithKJJModel(const std::shared_ptr<MPenKJJModel>& kjjModel,
                                                     const std::shared_ptr<MPrefKJJKeyModel>& changedModel,
                                                     std::int64_t keyType)
{
    // A key type with no slot in the profile is rejected here, so the later helpers can
    // dereference penKeySlot without a check.
    if (!kjjModel || !changedModel || !penKeySlot(*kjjModel, keyType))
        return;
    // The choice list's entry stays as it is: the profile gets a copy, and so does a dialog.
    std::shared_ptr<MPrefKJJKeyModel> choice = lv::deepCopy(changedModel);
    // A custom key or an application needs a further answer before anything is stored; any other
    // function is stored at once.
    if (changedModel->mType == lv::FunctionType::KeyAlt)
        openCustomKeyDialog(kjjModel, keyType, std::move(choice));
    else if (changedModel->mType == lv::FunctionType::Open)
        chooseApp(kjjModel, keyType, std::move(choice));
    else
        refreshKJJModel(kjjModel, std::move(choice), keyType);
}

// A button that holds a custom key has it edited; any other gets a new one, named by its combination unless the
// user names it. Either way the dialog works on a copy, and the document changes only once the answer is in and the
// page, the profile and the function it was asked for are still there.
void MTabContentPenKJJVC::openCustomKeyDialog(const std::shared_ptr<MPenKJJModel>& profile, std::int64_t keyType,
                                              std::shared_ptr<MPrefKJJKeyModel> choice)
{
    // The slot may hold no function at all; editsCurrent is then false and the choice copy is
    // used.
    const std::shared_ptr<MPrefKJJKeyModel> current = *penKeySlot(*profile, keyType);
    const bool editsCurrent = current && current->mType == lv::FunctionType::KeyAlt;
    std::shared_ptr<MPrefKJJKeyModel> edited = editsCurrent ? lv::deepCopy(current) : std::move(choice);
    if (!editsCurrent)
        edited->mName = QString();
    auto* dialog = new MKeyCusWindowController(m_store.keycodeCharacters_dict(), m_toast, this);
    dialog->setMKey(edited);
    // functionAsked records the function the dialog was opened for. The answer is applied only
    // while the slot still holds that same object.
    lv::openPageDialog(m_keyCusWC, *dialog, m_theme.get(),
                       [this, profileAsked = std::weak_ptr(profile), functionAsked = std::weak_ptr(current), keyType,
                        edited, editsCurrent] {
                           const std::shared_ptr<MPenKJJModel> profileNow = profileAsked.lock();
                           if (!profileNow || !documentHolds(profileNow)
                               || !stillHolds(*profileNow, keyType, functionAsked)) {
                               qCInfo(lvPages) << "the pen button the custom key was made for has changed or gone: "
                                                  "nothing applied";
                               return;
                           }
                           if (!editsCurrent) {
                               refreshKJJModel(profileNow, edited, keyType);
                               return;
                           }
                           // The edited values are copied into the function already in the slot,
                           // so the object stays the same. refreshKJJModel then writes that same
                           // pointer back, saves and redraws.
                           const std::shared_ptr<MPrefKJJKeyModel> function = *penKeySlot(*profileNow, keyType);
                           function->setValuesWithDictionary(edited->toDictionary());
                           refreshKJJModel(profileNow, function, keyType);
                       });
}

void MTabContentPenKJJVC::chooseApp(const std::shared_ptr<MPenKJJModel>& profile, std::int64_t keyType,
                                    std::shared_ptr<MPrefKJJKeyModel> choice)
{
    // m_tempOp keeps a weak hold on the panel, so viewWillDisappear can end it with the abort
    // response.
    m_tempOp = LVAppChooser::chooseAppForWindow(
        window(), [self = QPointer(this), profileAsked = std::weak_ptr(profile),
                   functionAsked = std::weak_ptr(*penKeySlot(*profile, keyType)), keyType,
                   choice = std::move(choice)](long response, const QUrl& url) {
            const QString path = url.toLocalFile();
            // The abort from viewWillDisappear, a cancel, or a URL that is not a local file all
            // end here with nothing applied.
            if (!self || response != LVAppChooser::modalResponseOK || path.isEmpty())
                return;
            const std::shared_ptr<MPenKJJModel> profileNow = profileAsked.lock();
            if (!profileNow || !self->documentHolds(profileNow) || !stillHolds(*profileNow, keyType, functionAsked)) {
                qCInfo(lvPages) << "the pen button the application was chosen for has changed or gone: "
                                   "nothing applied";
                return;
            }
            // Only now is the chosen application written into the copied choice, which is then
            // stored as the slot's new function.
            lv::takeChosenApplication(*choice, path);
            self->refreshKJJModel(profileNow, choice, keyType);
        });
}

void MTabContentPenKJJVC::refreshKJJModel(const std::shared_ptr<MPenKJJModel>& kjjModel,
                                          std::shared_ptr<MPrefKJJKeyModel> newModel, std::int64_t keyType)
{
    std::shared_ptr<MPrefKJJKeyModel>* slot = kjjModel ? penKeySlot(*kjjModel, keyType) : nullptr;
    // Profiles replaced by redoClick, or from a document that has since been swapped out, fail
    // documentHolds. A late answer for them is then dropped.
    if (!slot || !documentHolds(kjjModel)) {
        qCInfo(lvPages) << "the pen-button profile is no longer in the settings: the choice is dropped";
        return;
    }
    *slot = std::move(newModel);
    m_store.savePref();
    refreshContent();
}

void MTabContentPenKJJVC::redoClick()
{
    const std::shared_ptr<MPenKJJModel> shown = shownProfile();
    const std::shared_ptr<MPenKJJModel> defaults = firstDefaultProfile();
    if (!shown || !defaults) {
        qCWarning(lvPages) << "no default pen-button profile for the current tablet: nothing to restore";
        return;
    }
    // The deep copy keeps the default document's profile unshared. The application info is kept so
    // the profile still belongs to the same application.
    std::shared_ptr<MPenKJJModel> restored = lv::deepCopy(defaults);
    restored->mAppInfo = shown->mAppInfo;
    (*section()->mKJJs)[std::size_t(m_appChooseIndex)] = std::move(restored);
    m_store.savePref();
    refreshContent();
}

void MTabContentPenKJJVC::appChooseViewAppSelectChanged(MTabAppChooseView&, std::int64_t index)
{
    // The index is stored unchecked; refreshContent resets any index out of range to 0.
    m_appChooseIndex = index;
    refreshContent();
    m_store.savePref();
}

std::optional<MTabAppProfileList> MTabContentPenKJJVC::appChooseViewAddApp(MTabAppChooseView&,
                                                                           const std::shared_ptr<MPrefAppModel>& app)
{
    const std::shared_ptr<MPenKJJPref> pen = section();
    const std::shared_ptr<MPenKJJModel> defaults = firstDefaultProfile();
    if (!pen || !pen->mKJJs || !defaults) {
        qCWarning(lvPages) << "no pen-button profiles or no default one for the current tablet: no application added";
        return std::nullopt;
    }
    // The new application's profile is built from the first default profile, and the strip gets
    // the whole updated list back.
    pen->addNewModelWithAppModel(app, defaults);
    m_store.savePref();
    return MTabAppProfileList(pen->mKJJs);
}

void MTabContentPenKJJVC::resetModalWindowRect(QWidget& dialog) const { lv::centreOverPageWindow(dialog, *this); }

void MTabContentPenKJJVC::viewWillDisappear()
{
    if (m_keyCusWC)
        m_keyCusWC->dismissSelf();
    m_mPenChooseView->mPopBtn().hidePopup();
    // The panel can be locked only while the chooser is still open. Ending it with abort makes its
    // callback return without applying anything.
    if (const std::shared_ptr<lv::platform::AppChooserPanel> panel = m_tempOp.lock())
        panel->end(LVAppChooser::modalResponseAbort);
    if (m_mAppChooseView)
        m_mAppChooseView->clearup();
}

void MTabContentPenKJJVC::hideEvent(QHideEvent* event)
{
    // The content view hides a page that leaves; a minimised window only hides it from the screen.
    if (!event->spontaneous())
        viewWillDisappear();
    MContentTabVC::hideEvent(event);
}

MPenView* MTabContentPenKJJVC::mPenView() const { return m_mPenView; }

MKeyCusWindowController* MTabContentPenKJJVC::keyCusWC() const { return m_keyCusWC; }

std::shared_ptr<MPenKJJVCModel> MTabContentPenKJJVC::chosenShape() const
{
    // A negative index or one past the shape count gives none.
    if (!m_mCurPref || m_mPenChooseIndex < 0 || std::uint64_t(m_mPenChooseIndex) >= m_mCurPref->models.size())
        return nullptr;
    return m_mCurPref->models[std::size_t(m_mPenChooseIndex)];
}

std::shared_ptr<MPenKJJPref> MTabContentPenKJJVC::section() const
{
    // The section is looked up again on every call, so a document the store has replaced is never
    // used.
    const std::shared_ptr<MPrefHandler>& document = m_store.mPrefHandler();
    return document ? document->pen_kjj_pref : nullptr;
}

std::shared_ptr<MPenKJJModel> MTabContentPenKJJVC::shownProfile() const
{
    const std::shared_ptr<MPenKJJPref> pen = section();
    if (!pen || !pen->mKJJs || m_appChooseIndex < 0 || std::uint64_t(m_appChooseIndex) >= pen->mKJJs->size())
        return nullptr;
    return (*pen->mKJJs)[std::size_t(m_appChooseIndex)];
}

std::shared_ptr<MPenKJJModel> MTabContentPenKJJVC::firstDefaultProfile() const
{
    const std::shared_ptr<MPrefHandler>& defaults = m_store.mDefaultPrefHandler();
    if (!defaults || !defaults->pen_kjj_pref || !defaults->pen_kjj_pref->mKJJs
        || defaults->pen_kjj_pref->mKJJs->empty())
        return nullptr;
    // Only the first default profile is ever used, both for restoring and for new applications.
    return defaults->pen_kjj_pref->mKJJs->front();
}

bool MTabContentPenKJJVC::documentHolds(const std::shared_ptr<MPenKJJModel>& profile) const
{
    const std::shared_ptr<MPenKJJPref> pen = section();
    // Matching is by pointer, so a deep copy with the same contents does not count as held.
    return profile && pen && pen->mKJJs && std::ranges::find(*pen->mKJJs, profile) != pen->mKJJs->end();
}

QString MTabContentPenKJJVC::curPenName() const
{
    const std::shared_ptr<MHIDDevice> device = m_devices.curDevice();
    const std::shared_ptr<MPenKJJVCPref> layout =
        device && m_mPrefHandler ? m_mPrefHandler->getPrefWithModelName(device->modelName) : nullptr;
    if (!layout)
        return QString();
    // The pen type is turned into a decimal string key: pen type 3 looks up "3", and a type that
    // is not in the map gives an empty name.
    const auto found = layout->pen.find(QString::number(device->pen));
    return found == layout->pen.end() ? QString() : found->second;
}
