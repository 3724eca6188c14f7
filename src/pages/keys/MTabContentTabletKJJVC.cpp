/*
 * Drives the express-key and wheel page for the current tablet: a profile strip on top and, below
 * it, the tablet's picture with a key panel and a wheel panel laid over it. refreshCurDevice()
 * rebuilds the content for the current device and fills the panels from the shown profile. A click
 * on a key or on the wheel in the picture shows the matching panel, and a release on the page
 * hides both. Choices come back through keysChanged() and wheelsItemChanged(): plain ones are
 * applied at once, custom ones go through a dialog, and application ones go through an app
 * chooser. Each write replaces a row in its list, saves the store and refills the panel.
 */
#include "pages/keys/MTabContentTabletKJJVC.h"

#include "common/core/LVAppChooser.h"
#include "common/core/LVNibRegistry.h"
#include "common/widgets/MHighlightedImageBtn.h"
#include "device/MHIDDevice.h"
#include "device/MHIDManager.h"
#include "pages/PagesLog.h"
#include "pages/keys/MKeyCusWindowController.h"
#include "pages/keys/MTabletKeyKJJView.h"
#include "pages/keys/MTabletWheelKJJView.h"
#include "pages/keys/MWheelCusWindowController.h"
#include "pages/keys/ProfilePage.h"
#include "platform/AppChooser.h"
#include "prefs/MPrefHandler.h"
#include "prefs/MPrefKJJKeyModel.h"
#include "prefs/MPrefKJJWheel.h"
#include "prefs/MPrefKJJWheels.h"
#include "prefs/MPrefManager.h"
#include "prefs/MTabletKJJModel.h"
#include "prefs/MTabletKJJPref.h"
#include "shell/MTabAppChooseView.h"
#include "shell/MTabletBoardView.h"
#include "shell/MThemeManager.h"
#include "shell/PageSkin.h"
#include "shell/ThemeSource.h"

#include <QEvent>
#include <QHideEvent>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kPageMargin = 24;
constexpr int kPageSpacing = 16;

// Finds the row by pointer identity, not by value, and replaces it in place; if the row is not in
// the list, it returns false and leaves the list unchanged.
template <class Model>
bool replaceIn(std::vector<std::shared_ptr<Model>>& list, const std::shared_ptr<Model>& original,
               std::shared_ptr<Model> replacement)
{
    const auto found = std::find(list.begin(), list.end(), original);
    if (found == list.end())
        return false;
    *found = std::move(replacement);
    return true;
}

// What the custom dialogs edit.
void hand(MKeyCusWindowController& dialog, std::shared_ptr<MPrefKJJKeyModel> key) { dialog.setMKey(std::move(key)); }
// Together with the key overload above, this lets openCustomDialog() give the model to whichever
// dialog type it was instantiated with.
void hand(MWheelCusWindowController& dialog, std::shared_ptr<MPrefKJJWheel> wheel)
{
    dialog.setMWheel(std::move(wheel));
}

} // namespace

// Only the two containers are built here; the strip and the board are filled in viewDidLoad(). The
// event filter on the content view lets a resize lay the board and panels out again.
MTabContentTabletKJJVC::MTabContentTabletKJJVC(MHIDManager& devices, MPrefManager& store, lv::ThemeSource& themes,
                                               lv::platform::Toast& toast, QWidget* parent)
    : MContentTabVC(parent), m_devices(devices), m_store(store), m_toast(toast), m_theme(themes.theme())
{
    setObjectName(QStringLiteral("MTabContentTabletKJJVC"));
    m_mAppView = new QWidget(this);
    m_mAppView->setObjectName(QStringLiteral("mAppView"));
    m_mAppView->setFixedHeight(MTabAppChooseView::kHeight);
    m_mContentView = new QWidget(this);
    m_mContentView->setObjectName(QStringLiteral("mContentView"));
    m_mContentView->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPageMargin, kPageSpacing, kPageMargin, kPageSpacing);
    layout->setSpacing(kPageSpacing);
    layout->addWidget(m_mAppView);
    layout->addWidget(m_mContentView, 1);
}

MTabContentTabletKJJVC::~MTabContentTabletKJJVC() { viewWillDisappear(); }

QString MTabContentTabletKJJVC::getBoardNibNameWithDevice(const MHIDDevice& device)
{
    // The nib name is the prefix followed by the model name: model X gives MTabletBoardView_X.
    return QStringLiteral("MTabletBoardView_") + device.modelName;
}

void MTabContentTabletKJJVC::viewDidLoad()
{
    MContentTabVC::viewDidLoad();
    // The board handler must exist before refreshCurDevice(), which looks up the board preferences
    // through it.
    m_boardPrefHandler = MTabletBoardMasonryPrefHandler::setupHandler();
    setupAppChooseView();
    refreshCurDevice();
    refreshTheme();
    // A theme change replaces the held theme and repaints the page and both panels.
    lv::observeThemeChanges(this, [this](std::shared_ptr<const MThemeManager> theme) {
        m_theme = std::move(theme);
        refreshTheme();
    });
}

void MTabContentTabletKJJVC::setupAppChooseView()
{
    // The strip is created once; later calls keep it.
    if (!m_mAppChooseView)
        m_mAppChooseView = lv::placeProfileStrip(*m_mAppView, this);
}

void MTabContentTabletKJJVC::refreshCurDevice()
{
    // Open dialogs and the chooser are closed before the content is rebuilt.
    viewWillDisappear();
    const std::shared_ptr<MTabletKJJPref> kjj = section();
    // The strip shows only when the section has at least one profile.
    if (kjj && kjj->mKJJs && !kjj->mKJJs->empty()) {
        m_mAppChooseView->show();
        m_mAppChooseView->setupKJJs(MTabAppProfileList(kjj->mKJJs));
    } else {
        m_mAppChooseView->hide();
    }
    // setupContent() builds the panels empty, and refreshContent() then fills them from the shown
    // profile.
    setupContent();
    refreshContent();
}

void MTabContentTabletKJJVC::setupContent()
{
    const std::shared_ptr<MHIDDevice> device = m_devices.curDevice();
    m_curBoardPref =
        device && m_boardPrefHandler ? m_boardPrefHandler->getPrefWithModelName(device->modelName) : nullptr;
    std::unique_ptr<MTabletBoardView> board =
        device ? LVNibRegistry::loadFormNibWithName<MTabletBoardView>(getBoardNibNameWithDevice(*device)) : nullptr;
    // No device, or a model without a picture, still gets an empty board, so the rest of the page
    // always has a board to place and centre.
    if (!board) {
        qCWarning(lvPages) << "no tablet picture for the model" << (device ? device->modelName : QString())
                           << "on the express-key page";
        board = std::make_unique<MTabletBoardView>();
    }
    // The old content goes only after the new board has loaded, and the new panels are made after
    // that.
    removeContent();
    // Without board preferences the size is empty, giving a zero-sized board.
    const QSizeF size = m_curBoardPref && m_curBoardPref->board ? m_curBoardPref->board->size() : QSizeF();
    board->setFixedSize(size.toSize());
    board->setParent(m_mContentView);
    // The callbacks hold a QPointer, so a report arriving after the page is deleted does nothing.
    board->keyAction = [self = QPointer(this)](std::int64_t type, std::int64_t subType, std::int64_t state) {
        if (self)
            self->contentKeyActionWithType(type, subType, state);
    };
    board->show();
    // The content view owns the board as its parent; the page keeps only a guarded pointer.
    m_curBoardView = board.release();

    // Panels exist only for boards whose preferences describe a wheel or keys, and they stay
    // hidden until the board reports a click.
    if (m_curBoardPref && m_curBoardPref->wheel_kjj) {
        auto* wheelPanel = new MTabletWheelKJJView(m_mContentView);
        wheelPanel->hide();
        wheelPanel->wheelItemChanged = [self = QPointer(this)](const auto& wheels, const auto& oriWheel,
                                                               const auto& changedWheel) {
            if (self)
                self->wheelsItemChanged(wheels, oriWheel, changedWheel);
        };
        wheelPanel->redoAction = [self = QPointer(this)](const std::shared_ptr<MPrefKJJWheels>& wheels) {
            if (self)
                self->wheelsRedoAction(wheels);
        };
        m_wheelKjjView = wheelPanel;
    }
    if (m_curBoardPref && m_curBoardPref->key_kjj) {
        auto* keyPanel = new MTabletKeyKJJView(m_mContentView);
        keyPanel->hide();
        keyPanel->keyItemChanged = [self = QPointer(this)](const KeyList& keys, const auto& oriKey,
                                                           const auto& changedKey) {
            if (self)
                self->keysChanged(keys, oriKey, changedKey);
        };
        keyPanel->redoAction = [self = QPointer(this)] {
            if (self)
                self->keyRedoAction();
        };
        // The key panel starts at the default frame; a key click may move it to that key's own
        // frame.
        m_keyPanelFrame = m_curBoardPref->key_kjj->mDefault ? m_curBoardPref->key_kjj->mDefault->rect() : QRectF();
        m_keyKjjView = keyPanel;
    }
    if (m_theme) {
        for (KJJPanel* panel :
             {static_cast<KJJPanel*>(m_wheelKjjView.data()), static_cast<KJJPanel*>(m_keyKjjView.data())}) {
            if (panel)
                panel->refreshTheme(m_theme);
        }
    }
    layOutContent();
}

void MTabContentTabletKJJVC::removeContent()
{
    // A panel may be the one whose row is reporting; it goes once the report has returned.
    for (QWidget* old : {static_cast<QWidget*>(m_curBoardView.data()), static_cast<QWidget*>(m_wheelKjjView.data()),
                         static_cast<QWidget*>(m_keyKjjView.data())}) {
        if (old) {
            old->hide();
            old->deleteLater();
        }
    }
    // The guarded pointers are cleared at once, so layout and click handling stop using widgets
    // that are waiting for deletion.
    m_curBoardView = nullptr;
    m_wheelKjjView = nullptr;
    m_keyKjjView = nullptr;
}

void MTabContentTabletKJJVC::layOutContent()
{
    if (!m_curBoardView)
        return;
    // The board is centred horizontally: a 1000-wide content view with a 600-wide board gives x =
    // 200, and the panels' frames are shifted by the same origin.
    const QPoint boardOrigin((m_mContentView->width() - m_curBoardView->width()) / 2, 0);
    m_curBoardView->move(boardOrigin);
    const auto place = [&boardOrigin](QWidget* panel, const QRectF& frame) {
        if (panel)
            panel->setGeometry(frame.translated(boardOrigin).toRect());
    };
    if (m_wheelKjjView && m_curBoardPref && m_curBoardPref->wheel_kjj)
        place(m_wheelKjjView, m_curBoardPref->wheel_kjj->rect());
    // An empty m_keyPanelFrame gives the key panel an empty geometry.
    place(m_keyKjjView, m_keyPanelFrame);
}

void MTabContentTabletKJJVC::refreshContent()
{
    const std::shared_ptr<MTabletKJJPref> kjj = section();
    if (!kjj || !kjj->mKJJs || kjj->mKJJs->empty())
        return;
    // An index past the end resets to the first profile; the unsigned cast turns a negative index
    // into a huge value, so it resets too. Index 3 with 2 profiles becomes 0.
    if (std::uint64_t(kjj->mKJJIndex) > kjj->mKJJs->size() - 1)
        kjj->mKJJIndex = 0;
    const std::shared_ptr<MTabletKJJModel>& profile = (*kjj->mKJJs)[std::size_t(kjj->mKJJIndex)];
    if (!profile)
        return;
    if (m_wheelKjjView) {
        // The wheel panel is given the express-key count plus one: 8 keys give 9, and a missing
        // key list counts as 0.
        m_wheelKjjView->setupWheelKeyNum(std::int64_t(profile->keyModels ? profile->keyModels->size() : 0) + 1);
        m_wheelKjjView->setupCurWheels(profile->wheels);
    }
    if (m_keyKjjView)
        m_keyKjjView->setupCurKeyKjjs(profile->keyModels);
}

void MTabContentTabletKJJVC::refreshTheme()
{
    if (!m_theme)
        return;
    lv::applyPageSkin(*this, *m_theme);
    // The strip is used without a check, so setupAppChooseView() must have run first;
    // viewDidLoad() calls it first.
    m_mAppChooseView->refreshTheme(*m_theme);
    if (m_wheelKjjView)
        m_wheelKjjView->refreshTheme(m_theme);
    if (m_keyKjjView)
        m_keyKjjView->refreshTheme(m_theme);
}

// Only one panel shows at a time: a key click hides the wheel panel and brings up the key panel,
// and a wheel click does the opposite. The state argument is not used.
void MTabContentTabletKJJVC::contentKeyActionWithType(std::int64_t type, std::int64_t mSubType, std::int64_t)
{
    if (type == MTabletBoardView::kKeyKind) {
        if (m_wheelKjjView)
            m_wheelKjjView->hide();
        if (!m_keyKjjView)
            return;
        // The key panel is created only when key_kjj was present at setup, so key_kjj is present
        // here; a key with no frame of its own keeps the previous frame.
        if (const auto frame = m_curBoardPref->key_kjj->frameForKey(mSubType)) {
            m_keyPanelFrame = frame->rect();
            layOutContent();
        }
        m_keyKjjView->show();
        m_keyKjjView->raise();
    } else if (type == MTabletBoardView::kWheelKind) {
        if (m_keyKjjView)
            m_keyKjjView->hide();
        if (m_wheelKjjView) {
            m_wheelKjjView->show();
            m_wheelKjjView->raise();
        }
    }
}

// A release anywhere on the page turns the selected board button off and hides both panels.
void MTabContentTabletKJJVC::mouseUp()
{
    if (m_curBoardView && m_curBoardView->lastSelectBtn)
        m_curBoardView->lastSelectBtn->setState(MHighlightedImageBtn::State::Off);
    if (m_wheelKjjView)
        m_wheelKjjView->hide();
    if (m_keyKjjView)
        m_keyKjjView->hide();
}

void MTabContentTabletKJJVC::appChooseViewAppSelectChanged(MTabAppChooseView&, std::int64_t index)
{
    const std::shared_ptr<MTabletKJJPref> kjj = section();
    if (!kjj)
        return;
    // The index is written into the document before the panels are refilled and the store saves.
    kjj->mKJJIndex = index;
    refreshContent();
    m_store.savePref();
}

std::optional<MTabAppProfileList> MTabContentTabletKJJVC::appChooseViewAddApp(MTabAppChooseView&,
                                                                              const std::shared_ptr<MPrefAppModel>& app)
{
    const std::shared_ptr<MTabletKJJPref> kjj = section();
    if (!kjj)
        return std::nullopt;
    // A new application profile is seeded from the first default profile, which is null when the
    // defaults have none.
    kjj->addNewModelWithAppModel(app, firstDefaultProfile());
    m_store.savePref();
    return MTabAppProfileList(kjj->mKJJs);
}

// A row that holds a custom function of the dialog's kind is edited; any other row gets a new one, named by its
// combination unless the user names it. Either way the dialog works on a copy, and the document changes only once
// the answer is in and the page, the list or wheels and the row are still there.
template <class Dialog, class Owner, class Model>
void MTabContentTabletKJJVC::openCustomDialog(QPointer<Dialog>& slot, const std::shared_ptr<Owner>& owner,
                                              const std::shared_ptr<Model>& row, std::shared_ptr<Model> choice)
{
    // A reopened row keeps its combination and name in the copy, while a fresh choice has its name
    // cleared, so an empty name field on Save names it by its combination.
    const bool editsRow = row && row->mType == choice->mType;
    std::shared_ptr<Model> edited = editsRow ? lv::deepCopy(row) : std::move(choice);
    if (!editsRow)
        edited->mName = QString();
    // The dialog reads key names from the store's table, which must outlive it.
    auto* dialog = new Dialog(m_store.keycodeCharacters_dict(), m_toast, this);
    hand(*dialog, edited);
    // The slot keeps the dialog of this kind. The callback holds only weak pointers to the list
    // and the row, so an open dialog does not keep them alive.
    lv::openPageDialog(slot, *dialog, m_theme.get(),
                       [this, ownerAsked = std::weak_ptr(owner), rowAsked = std::weak_ptr(row), edited, editsRow] {
                           const std::shared_ptr<Owner> ownerNow = ownerAsked.lock();
                           const std::shared_ptr<Model> rowNow = rowAsked.lock();
                           if (!ownerNow || !rowNow || !documentHolds(ownerNow)) {
                               qCInfo(lvPages)
                                   << "the profile the custom function was made for is gone: nothing applied";
                               return;
                           }
                           if (!editsRow) {
                               apply(ownerNow, rowNow, edited);
                               return;
                           }
                           // An edited row takes the copy's values into the same object, so
                           // pointers held elsewhere stay valid; apply() then replaces the row
                           // with itself, which saves the store and refills the panel.
                           rowNow->setValuesWithDictionary(edited->toDictionary());
                           apply(ownerNow, rowNow, rowNow);
                       });
}

void MTabContentTabletKJJVC::keysChanged(const KeyList& keys, const std::shared_ptr<MPrefKJJKeyModel>& oriKey,
                                         const std::shared_ptr<MPrefKJJKeyModel>& changedKey)
{
    if (!changedKey)
        return;
    // The panel's model is deep-copied, so the pending choice shares nothing with what the panel
    // holds.
    std::shared_ptr<MPrefKJJKeyModel> choice = lv::deepCopy(changedKey);
    // Custom combinations go through the dialog, and an Open function that is not a driver entry
    // first asks for an application. Everything else applies at once.
    if (changedKey->mType == lv::FunctionType::KeyAlt)
        openCustomDialog(m_keyCusWC, keys, oriKey, std::move(choice));
    else if (changedKey->mType == lv::FunctionType::Open && !changedKey->isShowDriver())
        chooseApp(keys, oriKey, choice);
    else
        apply(keys, oriKey, std::move(choice));
}

void MTabContentTabletKJJVC::chooseApp(const KeyList& keys, const std::shared_ptr<MPrefKJJKeyModel>& oriKey,
                                       const std::shared_ptr<MPrefKJJKeyModel>& choice)
{
    // The chooser handle is kept weakly, so viewWillDisappear() can abort a chooser that is still
    // open.
    m_tempOp = LVAppChooser::chooseAppForWindow(window(), [self = QPointer(this), keysAsked = std::weak_ptr(keys),
                                                           rowAsked = std::weak_ptr(oriKey),
                                                           choice](long response, const QUrl& url) {
        const QString path = url.toLocalFile();
        // A cancelled choice, a URL with no local file, or an answer after the page has gone is
        // ignored.
        if (!self || response != LVAppChooser::modalResponseOK || path.isEmpty())
            return;
        const KeyList keyList = keysAsked.lock();
        const std::shared_ptr<MPrefKJJKeyModel> row = rowAsked.lock();
        if (!keyList || !row || !self->documentHolds(keyList)) {
            qCInfo(lvPages) << "the chosen application's profile is gone: nothing applied";
            return;
        }
        // The path goes into the copied choice, so no document row changes before apply().
        lv::takeChosenApplication(*choice, path);
        self->apply(keyList, row, choice);
    });
}

void MTabContentTabletKJJVC::apply(const KeyList& keys, const std::shared_ptr<MPrefKJJKeyModel>& oriKey,
                                   std::shared_ptr<MPrefKJJKeyModel> key)
{
    // A null list, or a row no longer in it, drops the choice without saving.
    if (!keys || !replaceIn(*keys, oriKey, std::move(key))) {
        qCInfo(lvPages) << "the express key's function is no longer in its profile: the choice is dropped";
        return;
    }
    m_store.savePref();
    if (m_keyKjjView)
        m_keyKjjView->setupCurKeyKjjs(keys);
}

void MTabContentTabletKJJVC::wheelsItemChanged(const std::shared_ptr<MPrefKJJWheels>& wheels,
                                               const std::shared_ptr<MPrefKJJWheel>& oriWheel,
                                               const std::shared_ptr<MPrefKJJWheel>& changedWheel)
{
    if (!changedWheel)
        return;
    std::shared_ptr<MPrefKJJWheel> choice = lv::deepCopy(changedWheel);
    if (changedWheel->mType == lv::WheelFunctionType::KeyAlt)
        openCustomDialog(m_wheelCusWC, wheels, oriWheel, std::move(choice));
    else
        apply(wheels, oriWheel, std::move(choice));
}

void MTabContentTabletKJJVC::apply(const std::shared_ptr<MPrefKJJWheels>& wheels,
                                   const std::shared_ptr<MPrefKJJWheel>& oriWheel, std::shared_ptr<MPrefKJJWheel> wheel)
{
    // Wheels are kept in wheelGroup; a missing group drops the choice just as a missing row does.
    if (!wheels || !wheels->wheelGroup || !replaceIn(*wheels->wheelGroup, oriWheel, std::move(wheel))) {
        qCInfo(lvPages) << "the wheel group is no longer in its profile: the choice is dropped";
        return;
    }
    m_store.savePref();
    if (m_wheelKjjView)
        m_wheelKjjView->setupCurWheels(wheels);
}

void MTabContentTabletKJJVC::keyRedoAction()
{
    const std::shared_ptr<MTabletKJJModel> profile = shownProfile();
    const std::shared_ptr<MTabletKJJModel> defaults = firstDefaultProfile();
    if (!profile || !defaults)
        return;
    // The shown profile's whole key list is replaced by a deep copy of the first default
    // profile's, so no list is shared with the defaults.
    profile->keyModels = lv::deepCopy(defaults->keyModels);
    m_store.savePref();
    if (m_keyKjjView)
        m_keyKjjView->setupCurKeyKjjs(profile->keyModels);
}

void MTabContentTabletKJJVC::wheelsRedoAction(const std::shared_ptr<MPrefKJJWheels>& wheels)
{
    const std::shared_ptr<MTabletKJJModel> profile = shownProfile();
    const std::shared_ptr<MTabletKJJModel> defaults = firstDefaultProfile();
    // A reset coming from a panel that shows another wheels object than the profile's is ignored.
    if (!profile || !defaults || wheels != profile->wheels)
        return;
    profile->wheels = lv::deepCopy(defaults->wheels);
    m_store.savePref();
    if (m_wheelKjjView)
        m_wheelKjjView->setupCurWheels(profile->wheels);
}

void MTabContentTabletKJJVC::resetModalWindowRect(QWidget& dialog) const { lv::centreOverPageWindow(dialog, *this); }

// Closes whatever the page has open: both dialogs finish as closed, a pending app chooser ends
// with abort, and the strip's clearup() runs.
void MTabContentTabletKJJVC::viewWillDisappear()
{
    if (m_wheelCusWC)
        m_wheelCusWC->dismissSelf();
    if (m_keyCusWC)
        m_keyCusWC->dismissSelf();
    if (const std::shared_ptr<lv::platform::AppChooserPanel> panel = m_tempOp.lock())
        panel->end(LVAppChooser::modalResponseAbort);
    if (m_mAppChooseView)
        m_mAppChooseView->clearup();
}

// Accepting the press makes the matching release come to this page.
void MTabContentTabletKJJVC::mousePressEvent(QMouseEvent* event) { event->accept(); }

void MTabContentTabletKJJVC::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    mouseUp();
}

void MTabContentTabletKJJVC::hideEvent(QHideEvent* event)
{
    // The content view hides a page that leaves; a minimised window only hides it from the screen.
    if (!event->spontaneous())
        viewWillDisappear();
    MContentTabVC::hideEvent(event);
}

bool MTabContentTabletKJJVC::eventFilter(QObject* watched, QEvent* event)
{
    // A resize of the content view re-centres the board and moves the panels with it.
    if (watched == m_mContentView && event->type() == QEvent::Resize)
        layOutContent();
    return MContentTabVC::eventFilter(watched, event);
}

MTabletBoardView* MTabContentTabletKJJVC::curBoardView() const { return m_curBoardView; }

MTabletKeyKJJView* MTabContentTabletKJJVC::keyKjjView() const { return m_keyKjjView; }

MTabletWheelKJJView* MTabContentTabletKJJVC::wheelKjjView() const { return m_wheelKjjView; }

MKeyCusWindowController* MTabContentTabletKJJVC::keyCusWC() const { return m_keyCusWC; }

MWheelCusWindowController* MTabContentTabletKJJVC::wheelCusWC() const { return m_wheelCusWC; }

std::shared_ptr<MTabletKJJPref> MTabContentTabletKJJVC::section() const
{
    const std::shared_ptr<MPrefHandler>& document = m_store.mPrefHandler();
    return document ? document->tablet_kjj_pref : nullptr;
}

std::shared_ptr<MTabletKJJModel> MTabContentTabletKJJVC::shownProfile() const
{
    const std::shared_ptr<MTabletKJJPref> kjj = section();
    // Unlike refreshContent(), an index out of range is not reset here; the result is null
    // instead.
    if (!kjj || !kjj->mKJJs || kjj->mKJJIndex < 0 || std::uint64_t(kjj->mKJJIndex) >= kjj->mKJJs->size())
        return nullptr;
    return (*kjj->mKJJs)[std::size_t(kjj->mKJJIndex)];
}

std::shared_ptr<MTabletKJJModel> MTabContentTabletKJJVC::firstDefaultProfile() const
{
    const std::shared_ptr<MPrefHandler>& defaults = m_store.mDefaultPrefHandler();
    if (!defaults || !defaults->tablet_kjj_pref || !defaults->tablet_kjj_pref->mKJJs
        || defaults->tablet_kjj_pref->mKJJs->empty())
        return nullptr;
    return defaults->tablet_kjj_pref->mKJJs->front();
}

bool MTabContentTabletKJJVC::documentHolds(const KeyList& keys) const
{
    const std::shared_ptr<MTabletKJJPref> kjj = section();
    // Lists are compared by pointer: a list replaced by a reset is no longer held, even if its
    // contents match.
    return kjj && kjj->mKJJs && std::ranges::any_of(*kjj->mKJJs, [&keys](const auto& profile) {
               return profile && profile->keyModels == keys;
           });
}

bool MTabContentTabletKJJVC::documentHolds(const std::shared_ptr<MPrefKJJWheels>& wheels) const
{
    const std::shared_ptr<MTabletKJJPref> kjj = section();
    return kjj && kjj->mKJJs && std::ranges::any_of(*kjj->mKJJs, [&wheels](const auto& profile) {
               return profile && profile->wheels == wheels;
           });
}
