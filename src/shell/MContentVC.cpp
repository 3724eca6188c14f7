/*
 * Runs the content view: a fixed-width tab list on the left and, on the right, a device bar above
 * the area that holds the open tab page. viewDidLoad loads the tab resource, keeps one selected
 * row, and builds the widgets before refreshing the device, the screens and the theme in that
 * order. The theme refresh rebuilds the list, and the first selected row opens its page through
 * switchTabContentWithType. Notifications registered there for theme, language, screens, power and
 * the key-function window keep the labels, the list and that window up to date, and the destructor
 * ends the power and key-function observations.
 */
#include "shell/MContentVC.h"

#include "common/core/Bundle.h"
#include "common/core/LVLocalizedString.h"
#include "common/core/LVNibRegistry.h"
#include "common/core/LVStringFormat.h"
#include "common/widgets/ColorHex.h"
#include "common/widgets/LVLanguageTextField.h"
#include "common/widgets/LanguageFollowing.h"
#include "device/MHIDEventBridge.h"
#include "device/MHIDManager.h"
#include "prefs/MPrefHandler.h"
#include "prefs/MPrefManager.h"
#include "prefs/MTabletKJJPref.h"
#include "shell/MContentTabHeaderView.h"
#include "shell/MContentTabItemView.h"
#include "shell/MContentTabVC.h"
#include "shell/PageSkin.h"
#include "shell/ShellLog.h"
#include "shell/ThemeSource.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int kTabListWidth = 200;
constexpr int kDeviceBarHeight = 56;

// The page the application registered under the class name; until a page exists, an empty one of that name.
MContentTabVC* makeRegisteredPage(ContentTabType, const QString& className)
{
    // A null result means no page is registered under that name. An empty page takes its place, so
    // a switch always produces a page.
    std::unique_ptr<MContentTabVC> page = LVNibRegistry::loadFormNibWithName<MContentTabVC>(className);
    if (!page)
        page = std::make_unique<MContentTabVC>();
    // refreshWhenScreensChanged recognises the work-area page by this name.
    page->setObjectName(className);
    return page.release();
}

// The transport labels of the device list carry their own parentheses ("(USB)"); the connection label
// puts the label in parentheses itself.
QString bareTransportTip(const QString& tip)
{
    // For example, "(USB)" becomes "USB", while a tip without both parentheses, such as "USB",
    // passes through unchanged.
    if (tip.startsWith('(') && tip.endsWith(')'))
        return tip.mid(1, tip.size() - 2);
    return tip;
}

} // namespace

MContentVC::MContentVC(MHIDManager& devices, MPrefManager& store, lv::ThemeSource& themes, QWidget* parent)
    : LVViewController(parent)
    , m_devices(devices)
    , m_store(store)
    , m_themes(themes)
    , m_theme(themes.theme())
    , m_makeTabPage(makeRegisteredPage)
{
    setObjectName(QStringLiteral("MContentVC"));
}

MContentVC::~MContentVC()
{
    stopObservingPower();
    // The key-function callback captures `this` without a guard, so it has to be removed before
    // the view is gone.
    MHIDEventBridge::removeOpenKeyFunctionViewNotiWithObserver(this);
}

std::optional<QString> MContentVC::tabPageClassName(ContentTabType type)
{
    switch (type) {
    case ContentTabType::TabletKJJ:
        return QStringLiteral("MTabContentTabletKJJVC");
    case ContentTabType::TabletGZQY:
        return QStringLiteral("MTabContentTabletGZQYVC");
    case ContentTabType::PenKJJ:
        return QStringLiteral("MTabContentPenKJJVC");
    case ContentTabType::PenYGTJ:
        return QStringLiteral("MTabContentPenYGTJVC");
    case ContentTabType::CommonSetting:
        return QStringLiteral("MCommonSettingVC");
    case ContentTabType::CommonAbout:
        return QStringLiteral("MCommonAboutVC");
    }
    // Numbers that the enum does not name, read from the resource, fall through to here.
    return std::nullopt;
}

void MContentVC::viewDidLoad()
{
    LVViewController::viewDidLoad();
    // Guarded, so a screen change after the view is destroyed does nothing.
    m_store.setScreensChanged([self = QPointer(this)] {
        if (self)
            self->refreshWhenScreensChanged();
    });
    m_dataSource.sections = MContentTabDataSource::loadTab(lv::Bundle::main());
    // Only the first marked row opens; a second mark would draw a second selected row.
    bool marked = false;
    for (const auto& section : m_dataSource.sections) {
        for (const auto& row : section->rows) {
            // For example, if rows 0/2 and 1/0 are both marked, 0/2 keeps the mark and 1/0 is
            // cleared.
            row->mSelceted = row->mSelceted && !marked;
            marked = marked || row->mSelceted;
        }
    }
    // The widgets must exist before the refreshes, which write into them. The first refreshes find
    // no page yet. refreshTheme then builds the list, and that opens the marked page.
    buildViews();
    refreshCurDevice();
    refreshWhenScreensChanged();
    refreshTheme();
    MHIDEventBridge::addPostOpenKeyFunctionViewNotiWithObserver(this, [this](const LVNotification& notification) {
        // A notification without a boolean counts as false and closes the window.
        openKeyFunctionView(notification.object.boolValue().value_or(false));
    });
    lv::observeThemeChanges(this, [this](std::shared_ptr<const MThemeManager> theme) {
        m_theme = std::move(theme);
        refreshTheme();
    });
    // Both labels are composed here from translated pieces and run-time values, so they carry no key
    // and are composed again in the new language.
    lv::addLanguageChangedNoti(this, m_languageObserved, [this] {
        showDeviceLabel();
        showConnectionLabel();
    });
}

void MContentVC::buildViews()
{
    auto* leftColumn = new QWidget(this);
    leftColumn->setObjectName(QStringLiteral("tabListColumn"));
    leftColumn->setFixedWidth(kTabListWidth);
    m_mCollectionView = new QWidget(leftColumn);
    m_mCollectionView->setObjectName(QStringLiteral("mCollectionView"));
    m_listLayout = new QVBoxLayout(m_mCollectionView);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    auto* leftLayout = new QVBoxLayout(leftColumn);
    leftLayout->setContentsMargins(0, 16, 0, 16);
    leftLayout->addWidget(m_mCollectionView);
    leftLayout->addStretch(1);

    auto* rightColumn = new QWidget(this);
    rightColumn->setObjectName(QStringLiteral("contentColumn"));
    rightColumn->setAutoFillBackground(true);
    auto* deviceBar = new QWidget(rightColumn);
    deviceBar->setFixedHeight(kDeviceBarHeight);
    m_lbConnectDevice = new LVLanguageTextField(deviceBar);
    m_lbConnectDevice->setObjectName(QStringLiteral("lbConnectDevice"));
    QFont nameFont = m_lbConnectDevice->font();
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.25);
    nameFont.setBold(true);
    m_lbConnectDevice->setFont(nameFont);
    m_connectLab = new LVLanguageTextField(deviceBar);
    m_connectLab->setObjectName(QStringLiteral("connectLab"));
    auto* barLayout = new QHBoxLayout(deviceBar);
    barLayout->setContentsMargins(24, 0, 24, 0);
    barLayout->addWidget(m_lbConnectDevice);
    barLayout->addStretch(1);
    barLayout->addWidget(m_connectLab);
    m_mTabContentView = new QWidget(rightColumn);
    m_mTabContentView->setObjectName(QStringLiteral("mTabContentView"));
    m_tabContentLayout = new QVBoxLayout(m_mTabContentView);
    m_tabContentLayout->setContentsMargins(0, 0, 0, 0);
    auto* rightLayout = new QVBoxLayout(rightColumn);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    rightLayout->addWidget(deviceBar);
    // Stretch factor 1 gives the page area all the height below the device bar.
    rightLayout->addWidget(m_mTabContentView, 1);

    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    columns->addWidget(leftColumn);
    columns->addWidget(rightColumn, 1);
}

void MContentVC::reloadTabList()
{
    // Each old row is deleted together with its layout item. The pointers in m_items would dangle,
    // so they are cleared right after.
    while (QLayoutItem* item = m_listLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_items.clear();
    for (int s = 0; s < static_cast<int>(m_dataSource.sections.size()); ++s) {
        const auto& section = m_dataSource.sections[static_cast<std::size_t>(s)];
        auto* header = new MContentTabHeaderView(m_mCollectionView);
        header->setObjectName(QStringLiteral("MContentTabHeaderView-%1").arg(s));
        header->setTitle(section->mTitle, *m_theme);
        m_listLayout->addWidget(header);
        for (int r = 0; r < static_cast<int>(section->rows.size()); ++r) {
            auto* item = new MContentTabItemView(m_mCollectionView);
            item->setObjectName(QStringLiteral("MContentTabItemView-%1-%2").arg(s).arg(r));
            // s and r are captured by value, so each row reports its own path.
            connect(item, &MContentTabItemView::clicked, this, [this, s, r] { didSelectItemAtIndexPath({s, r}); });
            m_listLayout->addWidget(item);
            // Registered before drawItem, which looks the item up in m_items.
            m_items[{s, r}] = item;
            drawItem({s, r});
        }
    }
}

void MContentVC::drawItem(IndexPath path)
{
    const std::shared_ptr<MContentTabDataRow> row = m_dataSource.rowAt(path.first, path.second);
    const auto item = m_items.find(path);
    if (!row || item == m_items.end())
        return;
    item->second->setMRow(row, *m_theme);
    // Opens a page only while nothing is selected. The first build opens the marked tab, and later
    // rebuilds after a theme change only redraw the rows.
    if (!m_selectIndexPath && row->mSelceted) {
        m_selectIndexPath = path;
        m_selectType = row->mType;
        switchTabContentWithType(row->mType);
    }
}

void MContentVC::didSelectItemAtIndexPath(IndexPath path)
{
    // Clicking the row that is already selected keeps the open page as it is.
    if (m_selectIndexPath == path)
        return;
    const std::shared_ptr<MContentTabDataRow> row = m_dataSource.rowAt(path.first, path.second);
    if (!row)
        return;
    // The new flag is set and the old one cleared before either row is redrawn. m_selectIndexPath
    // is already set, so drawItem does not switch pages; the switch happens once, at the end.
    row->mSelceted = true;
    const std::optional<IndexPath> previous = m_selectIndexPath;
    if (previous) {
        if (const auto previousRow = m_dataSource.rowAt(previous->first, previous->second))
            previousRow->mSelceted = false;
    }
    m_selectIndexPath = path;
    m_selectType = row->mType;
    drawItem(path);
    if (previous)
        drawItem(*previous);
    switchTabContentWithType(row->mType);
}

void MContentVC::switchTabContentWithType(ContentTabType type)
{
    const std::optional<QString> className = tabPageClassName(type);
    // The selection has already moved to the row even though its page does not open.
    if (!className) {
        qCInfo(lvShell, "tab type %lld has no page: the open page stays", static_cast<long long>(type));
        return;
    }
    MContentTabVC* const page = m_makeTabPage(type, *className);
    // The new page is in place before the old one leaves, so the page area is never empty.
    addTabVC(*page);
    removeCurTabVC();
    m_curTabVC = page;
}

void MContentVC::addTabVC(MContentTabVC& page)
{
    page.setParent(m_mTabContentView);
    m_tabContentLayout->addWidget(&page);
    page.show();
    // Called by hand once the page is parented and visible.
    page.viewDidLoad();
}

void MContentVC::removeCurTabVC()
{
    // Does nothing when there is no page or the page is already detached.
    if (!m_curTabVC || m_curTabVC->parentWidget() == nullptr)
        return;
    MContentTabVC* const leaving = m_curTabVC;
    m_curTabVC = nullptr;
    leaving->hide();
    leaving->setParent(nullptr);
    // The change may run from one of the leaving page's own controls.
    leaving->deleteLater();
}

void MContentVC::refreshCurDevice()
{
    const std::shared_ptr<MHIDDevice> device = m_devices.curDevice();
    // With no current device, the labels, the page and the power observation keep their previous
    // state.
    if (!device)
        return;
    // The store switches to the device before the page refreshes.
    m_store.followDevice(device);
    refreshTabCurDevice();
    observeCurDevicePower();
    showDeviceLabel();
    showConnectionLabel();
}

void MContentVC::refreshTabCurDevice()
{
    if (m_curTabVC)
        m_curTabVC->refreshCurDevice();
}

void MContentVC::showDeviceLabel()
{
    const std::shared_ptr<MHIDDevice> device = m_devices.curDevice();
    if (!device)
        return;
    QString text = device->displayName;
    // The battery level is shown only over Bluetooth and only for a non-negative power; at 80 the
    // localized level text with 80 is appended to the name.
    if (device->mTransport == lv::Transport::Ble && device->power >= 0)
        text += LVStringWithFormat(LVLocalizedString(QStringLiteral("(电量%d%%)")), {QString::number(device->power)});
    m_lbConnectDevice->setStringValue(text);
}

void MContentVC::showConnectionLabel()
{
    const std::shared_ptr<MHIDDevice> device = m_devices.curDevice();
    if (!device)
        return;
    // For a tip "(USB)" the label ends in "(USB)", not "((USB))".
    m_connectLab->setStringValue(QStringLiteral("%1(%2)").arg(LVLocalizedString(QStringLiteral("已连接")),
                                                              bareTransportTip(device->mTransport_Tip)));
}

void MContentVC::refreshTheme()
{
    // A colour that does not parse leaves the background as it is.
    if (const std::optional<QColor> background = colorWithRGBHex(m_theme->leftFunctionBackgroundColor))
        setBackgroundColor(*background);
    // Rebuilt so the headers and rows take on the new skin's colours.
    reloadTabList();
    lv::applySkinTextColor(*m_connectLab, m_theme->functionTextColor);
    showConnectionLabel();
    showDeviceLabel();
    // Returns early when the same device is already watched, so a repeated theme change does not
    // stack observers.
    observeCurDevicePower();
}

void MContentVC::observeCurDevicePower()
{
    const std::shared_ptr<MHIDDevice> device = m_devices.curDevice();
    // A token of 0 means nothing is observed. An expired weak device locks to null, which differs
    // from any current device.
    if (m_powerToken != 0 && m_powerDevice.lock() == device)
        return;
    stopObservingPower();
    if (!device)
        return;
    m_powerDevice = device;
    // The reported level is ignored; showDeviceLabel reads the device again.
    m_powerToken = m_devices.addPowerObserver(device, [self = QPointer(this)](std::int32_t) {
        if (self)
            self->showDeviceLabel();
    });
}

void MContentVC::stopObservingPower()
{
    if (m_powerToken != 0)
        m_devices.removePowerObserver(m_powerToken);
    m_powerToken = 0;
    m_powerDevice.reset();
}

void MContentVC::refreshWhenScreensChanged()
{
    // The work-area page is matched by the object name set in makeRegisteredPage, and only that
    // page is told.
    if (m_curTabVC && m_curTabVC->objectName() == tabPageClassName(ContentTabType::TabletGZQY))
        m_curTabVC->refreshWhenScreensChanged();
}

MTabTableKJJInfoWindowController& MContentVC::makeKjjInfoWC()
{
    // Created on first use, as a child of this view, and reused after that.
    if (!m_kjjInfoWC)
        m_kjjInfoWC = new MTabTableKJJInfoWindowController(this);
    return *m_kjjInfoWC;
}

void MContentVC::openKeyFunctionView(bool open)
{
    MTabTableKJJInfoWindowController& info = makeKjjInfoWC();
    // A close request creates the controller if none exists yet.
    if (!open) {
        info.close();
        return;
    }
    const std::shared_ptr<MHIDDevice> device = m_devices.curDevice();
    const std::shared_ptr<MPrefHandler>& document = m_store.mPrefHandler();
    // With no device the model name is empty; with no handler or tablet preferences the profile
    // passed is null.
    info.configWithDeviceModelName(device ? device->modelName : QString(), document && document->tablet_kjj_pref
                                                                               ? document->tablet_kjj_pref->getCurKJJS()
                                                                               : nullptr);
    const QRect over = window()->frameGeometry();
    // Centred over the main window's frame: an 800×600 frame at (100, 50) with a 300×200 window
    // gives (350, 250).
    info.move(over.x() + (over.width() - info.width()) / 2, over.y() + (over.height() - info.height()) / 2);
    info.show();
    info.raise();
}
