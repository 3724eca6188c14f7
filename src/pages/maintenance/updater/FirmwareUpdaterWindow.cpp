/*
 * A modal window for updating a tablet's firmware. It shows device and host details, a live pen
 * readout, a list of firmware entries with a description, buttons that start updates, and a status
 * line. The updates themselves are run by an MCommonFirmwareUpgradeWC controller made in the
 * constructor. The controller reports back through status, list and close callbacks that check the
 * window still exists, and the window reads the controller's status line, firmware list and
 * selection. Closing during an update, or before a boot-loader tablet has been updated, first asks
 * the user; the controller is released when the window closes or is destroyed, and every use
 * checks for it.
 */
#include "pages/maintenance/updater/FirmwareUpdaterWindow.h"

#include "common/core/LVLanguageHandler.h"
#include "common/core/LVLocalizedString.h"
#include "common/widgets/ColorContrast.h"
#include "common/widgets/FocusOutlineDelegate.h"
#include "common/widgets/LVLanguageButton.h"
#include "common/widgets/LVLanguageTextField.h"
#include "device/MHIDEventBridge.h"
#include "pages/PagesLog.h"
#include "pages/maintenance/FirmwareUpdaterTexts.h"
#include "pages/maintenance/MCommonFirmwareUpgradeWC.h"
#include "pages/maintenance/PenNames.h"
#include "pages/maintenance/updater/MCommonFirmwareListCell.h"
#include "platform/Dialogs.h"
#include "platform/HostInfo.h"
#include "platform/Workspace.h"
#include "shell/PageSkin.h"
#include "shell/ThemeSource.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Applied after the layout is built, so no content can make the window grow.
constexpr QSize kWindowSize(780, 500);
// Only the height of each firmware row is fixed; a size-hint width of 0 leaves the width to the
// list.
constexpr int kRowHeight = 30;
// The minimum width of each of the first three readout columns.
constexpr int kReadoutWidth = 88;
// The base colours of the status line; colourStatusLine adjusts them to the skin before use.
const QColor kProgressColor(0x1A, 0x6F, 0xD1);
const QColor kErrorColor(0xD0, 0x2B, 0x2B);

// These are language keys, passed through LVLocalizedString when used rather than shown as
// written.
const QString kWindowTitle = QStringLiteral("固件更新");
const QString kDownloadPageKey = QStringLiteral("下载固件URL");
const QString kKeepUpdating = QStringLiteral("继续更新");
const QString kCloseWindow = QStringLiteral("关闭窗口");
const QString kCloseDuringFlash =
    QStringLiteral("固件正在更新。现在关闭窗口会中断更新，数位板会停留在更新模式，重新更新后才能使用。要关闭窗口吗？");
const QString kCloseInBootLoader = QStringLiteral("数位板处于更新模式，更新固件后才能正常使用。要关闭更新窗口吗？");
const QString kUpdateFinished = QStringLiteral("固件更新完成，数位板正在重新启动。");
const QString kOK = QStringLiteral("确定");

// An information line: wrapped, and selectable with the mouse so its values can be copied.
QLabel* infoLabel(const char* objectName, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// A push button whose text comes from the language key `key`.
LVLanguageButton* button(const char* objectName, const QString& key, QWidget* parent)
{
    auto* made = new LVLanguageButton(LVButton::Kind::Push, parent);
    made->setObjectName(QString::fromLatin1(objectName));
    made->setLanguageString(key);
    return made;
}

} // namespace

FirmwareUpdaterWindow::FirmwareUpdaterWindow(const FirmwareUpdaterContext& context, Opening opening, QWidget* parent)
    : QWidget(parent), m_context(context), m_opening(opening)
{
    setObjectName(QStringLiteral("MCommonFirmwareUpgradeWC"));
    // Once closed, the window deletes itself, and the destructor then releases the controller.
    setAttribute(Qt::WA_DeleteOnClose);
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    // Only a window the user opened has a close button; one opened for a boot-loader tablet has
    // none.
    if (opening == Opening::ByUser)
        flags |= Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(LVLocalizedString(kWindowTitle));
    buildInterface();
    setFixedSize(kWindowSize);
    // The theme is applied now and again after every theme change.
    refreshTheme(*context.themes.theme());
    lv::observeThemeChanges(this, [this](const std::shared_ptr<const MThemeManager>& theme) { refreshTheme(*theme); });

    // fillInfoLabels dereferences m_controller, so the controller must be made before the labels
    // are filled.
    m_controller = MCommonFirmwareUpgradeWC::make(context.devices);
    m_controller->localizedString = [](const QString& key) { return LVLocalizedString(key); };
    m_controller->window = this;
    // The controller may outlive the window for as long as a worker still holds it.
    m_controller->statusChangedBlock = [self = QPointer(this)] {
        if (self && self->m_controller)
            self->showStatusLine();
    };
    m_controller->listChangedBlock = [self = QPointer(this)] {
        if (self && self->m_controller)
            self->reloadList();
    };
    m_controller->closeWindowBlock = [self = QPointer(this)] {
        if (self && self->m_controller)
            self->closeByRule();
    };
    m_controller->windowDidLoad();
    fillInfoLabels();
    // An empty report fills the readout until the first pen report arrives.
    showReadout(MHIDTabletDataModel());
    MHIDEventBridge::addRecvTabletDataModelNotiWithObserver(
        this, [this](const LVNotification& notification) { recvTabletDataModelNoti(notification); });
}

FirmwareUpdaterWindow::~FirmwareUpdaterWindow()
{
    // The observer is removed before the controller ends, so no pen report reaches a window being
    // torn down.
    MHIDEventBridge::removeRecvTabletDataModelNotiWithObserver(this);
    endController();
}

void FirmwareUpdaterWindow::buildInterface()
{
    m_deviceNameLab = infoLabel("deviceNameLab", this);
    m_devicePaNameLab = infoLabel("devicePaNameLab", this);
    m_deviceVersionLab = infoLabel("deviceVersionLab", this);
    m_fimwareVersionLab = infoLabel("fimwareVersionLab", this);
    m_fimwareTypeLab = infoLabel("fimwareTypeLab", this);
    m_penTypeLab = infoLabel("penTypeLab", this);
    m_macCpuTypeLab = infoLabel("macCpuTypeLab", this);
    m_macSystemLab = infoLabel("macSystemLab", this);
    m_XLab = infoLabel("XLab", this);
    m_YLab = infoLabel("YLab", this);
    m_tiltXLab = infoLabel("tiltXLab", this);
    m_tiltYLab = infoLabel("tiltYLab", this);
    m_pressureLab = infoLabel("pressureLab", this);

    // Left column: device and host details, with the pen readout at the bottom.
    auto* information = new QVBoxLayout;
    information->setSpacing(8);
    for (QLabel* label :
         {m_deviceNameLab, m_devicePaNameLab, m_deviceVersionLab, m_fimwareVersionLab, m_fimwareTypeLab, m_penTypeLab})
        information->addWidget(label);
    information->addSpacing(12);
    information->addWidget(m_macCpuTypeLab);
    information->addWidget(m_macSystemLab);
    // The pen readout sits at the bottom, level with the end of the list's description.
    information->addStretch();
    // Fixed columns, so the numbers do not push each other about as the pen moves.
    auto* readout = new QGridLayout;
    readout->setHorizontalSpacing(12);
    readout->addWidget(m_XLab, 0, 0);
    readout->addWidget(m_YLab, 0, 1);
    readout->addWidget(m_pressureLab, 0, 2);
    readout->addWidget(m_tiltXLab, 1, 0);
    readout->addWidget(m_tiltYLab, 1, 1);
    // Columns 0 to 2 get a fixed minimum width, and column 3 takes the leftover width, so the
    // readout stays left-aligned.
    for (int column = 0; column < 3; ++column)
        readout->setColumnMinimumWidth(column, kReadoutWidth);
    readout->setColumnStretch(3, 1);
    information->addLayout(readout);

    m_tableview = new QListWidget(this);
    m_tableview->setObjectName(QStringLiteral("tableview"));
    m_tableview->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list has the focus most of the time; the chosen title must read on its row then too.
    m_tableview->setItemDelegate(new lv::FocusOutlineDelegate(m_tableview));
    connect(m_tableview, &QListWidget::itemSelectionChanged, this, [this] { tableViewSelectionDidChange(); });

    // Created without a parent because QScrollArea::setWidget takes ownership of it.
    m_fimwareDetailInfo = new QLabel;
    m_fimwareDetailInfo->setObjectName(QStringLiteral("fimwareDetailInfo"));
    m_fimwareDetailInfo->setWordWrap(true);
    m_fimwareDetailInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_fimwareDetailInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_fimwareDetailInfo->setMargin(8);
    // A long description scrolls instead of growing the window.
    auto* detail = new QScrollArea(this);
    detail->setWidgetResizable(true);
    detail->setWidget(m_fimwareDetailInfo);

    auto* firmware = new QVBoxLayout;
    firmware->setSpacing(12);
    // The list and the description share the column's height equally.
    firmware->addWidget(m_tableview, 1);
    firmware->addWidget(detail, 1);

    auto* top = new QHBoxLayout;
    top->setSpacing(24);
    // The details take 5 parts of the width and the firmware column 6.
    top->addLayout(information, 5);
    top->addLayout(firmware, 6);

    m_onlineUpgradeBtn = button("onlineUpgradeBtn", QStringLiteral("在线更新"), this);
    m_selectUpgradeBtn = button("selectUpgradeBtn", QStringLiteral("输入固件名称更新"), this);
    m_firmwareUpgradeBtn = button("firmwareUpgradeBtn", QStringLiteral("本地固件更新"), this);
    m_firmwareDownloadBtn = button("firmwareDownloadBtn", QStringLiteral("下载固件"), this);
    // Once the controller has ended, a click does nothing.
    connect(m_onlineUpgradeBtn, &QAbstractButton::clicked, this, [this] {
        if (m_controller)
            m_controller->onlineUpgrade();
    });
    connect(m_selectUpgradeBtn, &QAbstractButton::clicked, this, [this] {
        if (m_controller)
            m_controller->inputUpgrade();
    });
    connect(m_firmwareUpgradeBtn, &QAbstractButton::clicked, this, [this] {
        if (m_controller)
            m_controller->firmwareUpgradeAction();
    });
    // Opening the download page does not need the controller.
    connect(m_firmwareDownloadBtn, &QAbstractButton::clicked, this, [this] { firmwareDownloadAction(); });
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    for (LVLanguageButton* each : {m_onlineUpgradeBtn, m_selectUpgradeBtn, m_firmwareUpgradeBtn, m_firmwareDownloadBtn})
        buttons->addWidget(each, 1);

    m_upgradeStatusLab = new LVLanguageTextField(this);
    m_upgradeStatusLab->setObjectName(QStringLiteral("upgradeStatusLab"));
    m_upgradeStatusLab->setWordWrap(true);
    m_upgradeStatusLab->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Room for two lines, so a message that wraps does not resize the layout.
    m_upgradeStatusLab->setMinimumHeight(2 * m_upgradeStatusLab->fontMetrics().lineSpacing());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    column->addLayout(top, 1);
    column->addLayout(buttons);
    column->addWidget(m_upgradeStatusLab);
}

void FirmwareUpdaterWindow::refreshTheme(const MThemeManager& theme)
{
    // A window of its own: it takes nothing from the main window's skin.
    lv::applyPageSkin(*this, theme);
    // The status colour depends on the window's palette, so it is recomputed whenever the skin
    // changes.
    if (m_controller)
        colourStatusLine(m_controller->statusLine().isError);
}

void FirmwareUpdaterWindow::fillInfoLabels()
{
    // With no current device, the texts are built from a null device and an empty map of pen
    // names.
    const MHIDDevice* device = m_controller->curDevice.get();
    const FirmwareUpdaterTexts::InfoLines lines = FirmwareUpdaterTexts::infoLines(
        device, device ? lv::penNamesOf(*device) : std::map<QString, QString>(), m_context.host.processorName(),
        m_context.host.systemVersion(), [](const QString& key) { return LVLocalizedString(key); });
    m_deviceNameLab->setText(lines.deviceName);
    m_devicePaNameLab->setText(lines.devicePaName);
    m_deviceVersionLab->setText(lines.deviceVersion);
    m_fimwareVersionLab->setText(lines.fimwareVersion);
    m_fimwareTypeLab->setText(lines.fimwareType);
    m_penTypeLab->setText(lines.penType);
    m_macCpuTypeLab->setText(lines.macCpuType);
    m_macSystemLab->setText(lines.macSystem);
}

void FirmwareUpdaterWindow::recvTabletDataModelNoti(const LVNotification& notification)
{
    // A notification whose object is not a tablet data model is ignored.
    if (const std::shared_ptr<const MHIDTabletDataModel> report = notification.object.as<MHIDTabletDataModel>())
        showReadout(*report);
}

void FirmwareUpdaterWindow::showReadout(const MHIDTabletDataModel& report)
{
    const FirmwareUpdaterTexts::Readout readout =
        FirmwareUpdaterTexts::readout(report, [](const QString& key) { return LVLocalizedString(key); });
    m_XLab->setText(readout.x);
    m_YLab->setText(readout.y);
    m_tiltXLab->setText(readout.tiltX);
    m_tiltYLab->setText(readout.tiltY);
    m_pressureLab->setText(readout.pressure);
}

void FirmwareUpdaterWindow::reloadList()
{
    // Signals are blocked so that clearing and refilling the list does not fire the selection
    // handler for each row; the handler is called once at the end.
    const QSignalBlocker quiet(m_tableview);
    m_tableview->clear();
    for (const std::shared_ptr<MCommonFirmwareInfoModel>& entry : m_controller->fimwares) {
        auto* item = new QListWidgetItem(m_tableview);
        item->setSizeHint(QSize(0, kRowHeight));
        auto* cell = new MCommonFirmwareListCell;
        cell->setObjectName(QStringLiteral("cell"));
        // A null entry gets a row with an empty title.
        cell->setTitle(entry ? entry->title : QString());
        m_tableview->setItemWidget(item, cell);
    }
    // A selection outside the rows (for example -1) leaves no row selected and the description
    // unchanged.
    const std::int64_t selected = m_controller->curSelect;
    if (selected >= 0 && selected < m_tableview->count()) {
        m_tableview->setCurrentRow(int(selected));
        tableViewSelectionDidChange();
    }
}

// A selection once made cannot be emptied: the table falls back to the chosen entry.
void FirmwareUpdaterWindow::tableViewSelectionDidChange()
{
    if (!m_controller)
        return;
    const QList<QListWidgetItem*> selected = m_tableview->selectedItems();
    // For example, the user deselects the chosen row while curSelect is 2: row 2 is selected
    // again, which re-enters this method with a non-empty selection.
    if (selected.isEmpty()) {
        if (m_controller->curSelect >= 0 && m_controller->curSelect < m_tableview->count())
            m_tableview->setCurrentRow(int(m_controller->curSelect));
        return;
    }
    const int row = m_tableview->row(selected.constFirst());
    // A row that has no entry, or whose entry is null, leaves both the description and curSelect
    // unchanged.
    if (row < 0 || std::size_t(row) >= m_controller->fimwares.size() || !m_controller->fimwares[std::size_t(row)])
        return;
    m_fimwareDetailInfo->setText(FirmwareUpdaterTexts::detailText(*m_controller->fimwares[std::size_t(row)],
                                                                  m_context.languages.getUserLanguagueType()));
    // The controller remembers the choice, so reloadList can restore it after a refill.
    m_controller->curSelect = row;
    // The chosen row's title reads on the selection colour.
    for (int each = 0; each < m_tableview->count(); ++each) {
        if (auto* cell = qobject_cast<MCommonFirmwareListCell*>(m_tableview->itemWidget(m_tableview->item(each))))
            cell->setSelected(each == row);
    }
}

void FirmwareUpdaterWindow::showStatusLine()
{
    // The status line is read once, so its text, colour and the enabled state of the controls all
    // come from the same state.
    const MCommonFirmwareUpgradeWC::StatusLine line = m_controller->statusLine();
    m_upgradeStatusLab->setStringValue(line.text);
    colourStatusLine(line.isError);
    // The buttons and the list are enabled or disabled together, as the status line says.
    for (QWidget* control : std::initializer_list<QWidget*>{m_onlineUpgradeBtn, m_selectUpgradeBtn,
                                                            m_firmwareDownloadBtn, m_firmwareUpgradeBtn, m_tableview})
        control->setEnabled(line.controlsEnabled);
}

// Red for an error and blue for progress, each moved towards the skin's text colour as far as it must be to read on
// the window: the dark skin's background is as dark as those colours.
void FirmwareUpdaterWindow::colourStatusLine(bool isError)
{
    // The window's palette gives the text and background colours that the status colour is checked
    // against.
    const QPalette& window = palette();
    QPalette palette = m_upgradeStatusLab->palette();
    palette.setColor(QPalette::WindowText,
                     lv::readableColor(isError ? kErrorColor : kProgressColor, window.color(QPalette::WindowText),
                                       {window.color(QPalette::Window)}));
    m_upgradeStatusLab->setPalette(palette);
}

void FirmwareUpdaterWindow::firmwareDownloadAction()
{
    const QString address = LVLocalizedString(kDownloadPageKey);
    const QUrl url(address, QUrl::StrictMode);
    // The address comes from a strings table that translators edit: only a web page is opened.
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        qCWarning(lvPages, "the firmware download page \"%s\" is no web address; not opened", qPrintable(address));
        return;
    }
    // If the page cannot be opened, this is only logged.
    if (!m_context.workspace.openUrl(url))
        qCWarning(lvPages, "could not open the firmware download page %s", qPrintable(url.toDisplayString()));
}

// True whenever an update is running. For a window opened for the boot loader, also true until the
// status line shows the success key without an error. A window the user opened, with no update
// running, closes without a question.
bool FirmwareUpdaterWindow::needsQuestionBeforeClosing() const
{
    if (!m_controller)
        return false;
    // The status is read atomically, because the controller's worker can change it.
    if (m_controller->upgradeStatus.load() != MCommonFirmwareUpgradeWC::UpgradeStatus::Idle)
        return true;
    // A tablet that came in its boot loader stays unusable until an update has gone through.
    const MCommonFirmwareUpgradeWC::StatusLine line = m_controller->statusLine();
    return m_opening == Opening::ForBootLoader
        && (line.isError || line.key != MCommonFirmwareUpgradeWC::kUpdateSucceeded);
}

void FirmwareUpdaterWindow::closeEvent(QCloseEvent* event)
{
    // m_closeAllowed, set by the user's answer or by closeByRule, lets the next close go through
    // without a question.
    if (!m_closeAllowed && needsQuestionBeforeClosing()) {
        event->ignore();
        askBeforeClosing();
        return;
    }
    event->accept();
    // The controller ends as soon as the close is accepted, before deletion; later callbacks find
    // it gone and do nothing.
    endController();
}

void FirmwareUpdaterWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape) {
        // Every key other than Escape gets the default handling.
        QWidget::keyPressEvent(event);
        return;
    }
    // A tablet in its boot loader is unusable until it is updated: Escape does not walk away from it.
    if (m_opening == Opening::ByUser)
        close();
}

void FirmwareUpdaterWindow::askBeforeClosing()
{
    // Only one question is shown at a time; further close attempts while it is open are ignored.
    if (m_closeQuestionShowing)
        return;
    m_closeQuestionShowing = true;
    // Chooses between the warning for closing during an update and the one for a boot-loader
    // tablet.
    const bool flashing =
        m_controller && m_controller->upgradeStatus.load() != MCommonFirmwareUpgradeWC::UpgradeStatus::Idle;
    const lv::platform::Dialogs::Alert question{
        .message = LVLocalizedString(flashing ? kCloseDuringFlash : kCloseInBootLoader),
        .buttons = {LVLocalizedString(kKeepUpdating), LVLocalizedString(kCloseWindow)},
        .window = this,
    };
    // The window may be gone by the time the user answers, so the callback checks it first.
    m_context.dialogs.showAlert(question, [self = QPointer(this)](int button, const QString&) {
        if (!self)
            return;
        self->m_closeQuestionShowing = false;
        // Index 1 is the close button, the second in the list; any other answer only clears the
        // flag, and the window stays.
        if (button != 1)
            return;
        qCInfo(lvPages, "the firmware updater closed by the user; the tablet may stay in its boot loader");
        self->m_closeAllowed = true;
        self->close();
    });
}

void FirmwareUpdaterWindow::closeByRule()
{
    // The standard line's last package is sent and the tablet left the bus to restart: it says no more.
    const bool updated =
        m_controller && m_controller->maxPackag > 0 && m_controller->binIndex >= m_controller->maxPackag;
    // Set before close() so that closeEvent skips the question.
    m_closeAllowed = true;
    // A window that deletes itself on close is deleted later, so m_context and parentWidget() are
    // still usable below.
    close();
    // The updater is gone: the word goes over the window it was opened over.
    if (updated)
        m_context.dialogs.showAlert({.message = LVLocalizedString(kUpdateFinished),
                                     .buttons = {LVLocalizedString(kOK)},
                                     .window = parentWidget()},
                                    [](int, const QString&) {});
}

// Releases the window's hold on the controller; a worker that still holds it keeps it alive.
void FirmwareUpdaterWindow::endController() { m_controller.reset(); }
