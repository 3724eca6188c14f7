/*
 * Runs the common settings tab: interface language, skin, four feature switches, export, import
 * and clearing of settings, a device reset for some USB models, and a report-rate stability test
 * for wireless connections. The switches and the skin live in the shared MPrefGlobalSetting, which
 * each change saves at once; the tablet settings document lives in MPrefManager. File choices
 * arrive later through the platform dialogs, so whenChosen wraps each completion in a QPointer
 * check before export or import runs. Import goes from read, to the device and model checks, to
 * the section check, to SettingsExportFile::apply, and stops at the first step that fails.
 * viewDidLoad builds the widgets, fills them from stored state, and only then subscribes to tablet
 * reports, reset results and language changes.
 */
#include "pages/maintenance/tabs/MCommonSettingVC.h"

#include "common/core/LVLanguageHandler.h"
#include "common/core/LVLocalizedString.h"
#include "common/core/LVNC.h"
#include "common/core/TextLimits.h"
#include "common/widgets/ColorHex.h"
#include "common/widgets/LVLanguageButton.h"
#include "common/widgets/LVLanguageTextField.h"
#include "common/widgets/LVPopUpButton.h"
#include "device/MHIDDevice.h"
#include "device/MHIDEventBridge.h"
#include "device/MHIDManager.h"
#include "device/MHIDTabletDataModel.h"
#include "pages/PagesLog.h"
#include "pages/maintenance/ChosenFile.h"
#include "pages/maintenance/SettingsExportFile.h"
#include "pages/maintenance/tabs/TabControls.h"
#include "platform/Dialogs.h"
#include "platform/Toast.h"
#include "prefs/MPrefGlobalSetting.h"
#include "prefs/MPrefHandler.h"
#include "prefs/MPrefKJJWheels.h"
#include "prefs/MPrefManager.h"
#include "prefs/MTabletKJJModel.h"
#include "prefs/MTabletKJJPref.h"
#include "shell/MLanguageManager.h"
#include "shell/MThemeManager.h"
#include "shell/PageSkin.h"
#include "shell/ThemeSource.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Page margin in pixels; the top and bottom margins are 8 less, so 24.
constexpr int kSettingsMargin = 32;
constexpr int kRowSpacing = 10;
constexpr int kSectionSpacing = 18;
constexpr int kLanguagePopWidth = 220;
// The test area is a large fixed button (240 by 64) so the pen tip can rest on it steadily.
constexpr QSize kStabilityTestBtnSize(240, 64);

// Fixed light blue face and dark blue text for the test area, kept whatever the skin.
const QColor kStabilityTestBtnColor(0xDC, 0xE8, 0xFA);
const QColor kStabilityTestBtnTextColor(0x1F, 0x3A, 0x68);

// Looks up the UTF-8 key in the current language through LVLocalizedString.
QString localized(const char* key) { return LVLocalizedString(QString::fromUtf8(key)); }

// The key of what the user is told about a chosen file that gave no bytes; none for one that was read
// (or refused for its size) and is no settings file.
std::optional<QString> unreadFileMessage(lv::PropertyList::FileFault fault)
{
    // Only the three faults that mean no bytes were read get their own message. Damaged maps to
    // none, so the caller goes on to the size check and the general refusal.
    switch (fault) {
    case lv::PropertyList::FileFault::Missing:
        return lv::ChosenFile::kMissing;
    case lv::PropertyList::FileFault::NotRegular:
        return lv::ChosenFile::kNotRegular;
    case lv::PropertyList::FileFault::Unreadable:
        return lv::ChosenFile::kUnreadable;
    case lv::PropertyList::FileFault::Damaged:
        break;
    }
    return std::nullopt;
}

// The parent owns the new button. The key is set as a language string, not as plain text.
LVLanguageButton* makeButton(QWidget& parent, LVButton::Kind kind, const QString& objectName, const char* key)
{
    auto* button = new LVLanguageButton(kind, &parent);
    button->setObjectName(objectName);
    button->setLanguageString(QString::fromUtf8(key));
    return button;
}

} // namespace

// The stability test keeps the platform's clock to time the reports it receives.
MCommonSettingVC::MCommonSettingVC(MHIDManager& devices, MPrefManager& store, MPrefGlobalSetting& global,
                                   lv::ThemeSource& themes, MLanguageManager& languages, Platform platform,
                                   QWidget* parent)
    : MContentTabVC(parent)
    , m_devices(devices)
    , m_store(store)
    , m_global(global)
    , m_themes(themes)
    , m_languages(languages)
    , m_platform(platform)
    , m_stabilityTest(platform.clock)
{
    setObjectName(QStringLiteral("MCommonSettingVC"));
}

// Unregisters the tablet-report observer that viewDidLoad added, which calls into this page.
MCommonSettingVC::~MCommonSettingVC() { MHIDEventBridge::removeRecvTabletDataModelNotiWithObserver(this); }

void MCommonSettingVC::viewDidLoad()
{
    MContentTabVC::viewDidLoad();
    buildViews();
    const std::shared_ptr<MHIDDevice> device = m_devices.curDevice();
    // The test area is shown only for a connected device that is not on USB; with no device it
    // stays hidden.
    m_stabilityTestView->setVisible(device && device->mTransport != lv::Transport::Usb);
    setupLanguage();
    setupButton();
    refreshTheme();
    // Subscribes only after buildViews, because the handler reads m_stabilityTestBtn and writes
    // the result label.
    MHIDEventBridge::addRecvTabletDataModelNotiWithObserver(
        this, [this](const LVNotification& notification) { recvTabletDataModelNoti(notification); });
    // Example: a USB device whose modelName equals one of kResetModels shows the reset button. The
    // same model over another transport, or no device at all, leaves it hidden.
    const bool resettable = device && device->mTransport == lv::Transport::Usb
                         && std::any_of(kResetModels.begin(), kResetModels.end(), [&device](const char* model) {
                                return device->modelName == QLatin1String(model);
                            });
    // buildViews hid the button, so this is the only place it becomes visible.
    if (resettable)
        m_ressetSystemButton->show();
    MHIDEventBridge::addPostResetSystemNotiWithObserver(
        this, [this](const LVNotification& notification) { recvResetSystemResult(notification); });
    addLanguageChangedNoti();
}

void MCommonSettingVC::buildViews()
{
    m_bfTitleLab = lv::makeTabCaption(*this, QStringLiteral("bfTitleLab"), QStringLiteral("基础设置"));
    m_languageTitleLab = lv::makeTabLabel(*this, QStringLiteral("languageTitleLab"), QStringLiteral("语言"));
    m_languagePop = new LVPopUpButton(this);
    m_languagePop->setObjectName(QStringLiteral("languagePop"));
    m_languagePop->setFixedWidth(kLanguagePopWidth);
    // activated fires only when the user chooses an entry, so setupLanguage setting the index in
    // code does not call languageAction again.
    connect(m_languagePop, &QComboBox::activated, this, [this](int index) { languageAction(index); });
    m_skinTitleLab = lv::makeTabLabel(*this, QStringLiteral("skinTitleLab"), QStringLiteral("皮肤"));
    // The tags 0, 1 and 2 of these radios are the skinIndex values stored in the global settings.
    const std::array<std::pair<const char*, const char*>, 3> skins{
        {{"grayRadio", "灰色"}, {"whiteRadio", "白色"}, {"blueRadio", "蓝色"}}};
    auto* skinRow = new QHBoxLayout;
    skinRow->setSpacing(24);
    for (std::size_t tag = 0; tag < skins.size(); ++tag) {
        LVLanguageButton* radio =
            makeButton(*this, LVButton::Kind::Radio, QString::fromLatin1(skins[tag].first), skins[tag].second);
        // Each lambda captures its own tag by value, so each radio reports its own index.
        connect(radio, &QAbstractButton::clicked, this, [this, tag] { skinSelectAction(std::int64_t(tag)); });
        m_skinBtns[tag] = radio;
        skinRow->addWidget(radio);
    }
    skinRow->addStretch(1);

    m_enableTitleLab = lv::makeTabCaption(*this, QStringLiteral("enableTitleLab"), QStringLiteral("功能开关"));
    m_kjjButton = makeButton(*this, LVButton::Kind::CheckBox, QStringLiteral("kjjButton"), "关闭快捷键");
    m_tipsButton = makeButton(*this, LVButton::Kind::CheckBox, QStringLiteral("tipsButton"), "关闭提示");
    m_wheelButton = makeButton(*this, LVButton::Kind::CheckBox, QStringLiteral("wheelButton"), "关闭滚轮");
    m_pressureButton = makeButton(*this, LVButton::Kind::CheckBox, QStringLiteral("pressureButton"), "关闭压感");
    // The clicked state is the box's new checked state, which is stored as the switch's value.
    connect(m_kjjButton, &QAbstractButton::clicked, this, [this](bool on) { kjjEnableAction(on); });
    connect(m_tipsButton, &QAbstractButton::clicked, this, [this](bool on) { tipsEnabelAction(on); });
    connect(m_wheelButton, &QAbstractButton::clicked, this, [this](bool on) { wheelEnableAction(on); });
    connect(m_pressureButton, &QAbstractButton::clicked, this, [this](bool on) { pressureEnableAction(on); });
    auto* switches = new QGridLayout;
    switches->setHorizontalSpacing(32);
    switches->setVerticalSpacing(kRowSpacing);
    switches->addWidget(m_kjjButton, 0, 0);
    switches->addWidget(m_tipsButton, 0, 1);
    switches->addWidget(m_wheelButton, 1, 0);
    switches->addWidget(m_pressureButton, 1, 1);
    // The stretching third column keeps the two columns of switches packed to the left.
    switches->setColumnStretch(2, 1);

    m_phoneSetingTitleLab =
        lv::makeTabCaption(*this, QStringLiteral("phoneSetingTitleLab"), QStringLiteral("设置管理"));
    LVLanguageButton* exportButton =
        makeButton(*this, LVButton::Kind::Push, QStringLiteral("exportButton"), "导出设置");
    LVLanguageButton* importButton =
        makeButton(*this, LVButton::Kind::Push, QStringLiteral("importButton"), "导入设置");
    LVLanguageButton* cleanButton = makeButton(*this, LVButton::Kind::Push, QStringLiteral("cleanButton"), "清除设置");
    m_ressetSystemButton = makeButton(*this, LVButton::Kind::Push, QStringLiteral("ressetSystemButton"), "重置设备");
    // Hidden until viewDidLoad has checked the device's model and transport.
    m_ressetSystemButton->hide();
    connect(exportButton, &QAbstractButton::clicked, this, [this] { exportSetting(); });
    connect(importButton, &QAbstractButton::clicked, this, [this] { importSetting(); });
    connect(cleanButton, &QAbstractButton::clicked, this, [this] { cleanCache(); });
    connect(m_ressetSystemButton, &QAbstractButton::clicked, this, [this] { resetSystemInfo(); });
    auto* actions = new QHBoxLayout;
    actions->setSpacing(12);
    for (LVLanguageButton* button : {exportButton, importButton, cleanButton, m_ressetSystemButton}) {
        lv::applyTabPushLook(*button);
        actions->addWidget(button);
    }
    actions->addStretch(1);

    // A container of its own, so viewDidLoad can show or hide the whole test section with one
    // call.
    m_stabilityTestView = new QWidget(this);
    m_stabilityTestView->setObjectName(QStringLiteral("stabilityTestView"));
    m_stabilityTestTitleLab =
        lv::makeTabCaption(*m_stabilityTestView, QStringLiteral("stabilityTestTitleLab"), QStringLiteral("稳定性测试"));
    m_stabilityTestTipLab =
        lv::makeTabLabel(*m_stabilityTestView, QStringLiteral("stabilityTestTipLab"),
                         QStringLiteral("无线连接时，将笔尖按在下方区域上不动，测试报告率是否稳定。"));
    m_stabilityTestTipLab->setWordWrap(true);
    m_stabilityTestBtn =
        makeButton(*m_stabilityTestView, LVButton::Kind::Push, QStringLiteral("stabilityTestBtn"), "将笔尖按在这里");
    lv::applyTabPushLook(*m_stabilityTestBtn);
    m_stabilityTestBtn->setBackgroundColor(kStabilityTestBtnColor);
    m_stabilityTestBtn->setMTextColor(kStabilityTestBtnTextColor);
    m_stabilityTestBtn->setFixedSize(kStabilityTestBtnSize);
    m_stabilityTestResultLab = lv::makeTabLabel(*m_stabilityTestView, QStringLiteral("stabilityTestResultLab"));
    auto* testRow = new QHBoxLayout;
    testRow->setSpacing(24);
    testRow->addWidget(m_stabilityTestBtn);
    // The result label takes the row's spare width, so long localized grades fit beside the
    // fixed-size button.
    testRow->addWidget(m_stabilityTestResultLab, 1);
    auto* testColumn = new QVBoxLayout(m_stabilityTestView);
    testColumn->setContentsMargins(0, 0, 0, 0);
    testColumn->setSpacing(kRowSpacing);
    testColumn->addWidget(m_stabilityTestTitleLab);
    testColumn->addWidget(m_stabilityTestTipLab);
    testColumn->addLayout(testRow);

    auto* basics = new QGridLayout;
    basics->setHorizontalSpacing(24);
    basics->setVerticalSpacing(kRowSpacing);
    basics->addWidget(m_languageTitleLab, 0, 0);
    basics->addWidget(m_languagePop, 0, 1, Qt::AlignLeft);
    basics->addWidget(m_skinTitleLab, 1, 0);
    basics->addLayout(skinRow, 1, 1);
    basics->setColumnStretch(1, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kSettingsMargin, kSettingsMargin - 8, kSettingsMargin, kSettingsMargin - 8);
    column->setSpacing(kRowSpacing);
    column->addWidget(m_bfTitleLab);
    column->addLayout(basics);
    column->addSpacing(kSectionSpacing);
    column->addWidget(m_enableTitleLab);
    column->addLayout(switches);
    column->addSpacing(kSectionSpacing);
    column->addWidget(m_phoneSetingTitleLab);
    column->addLayout(actions);
    column->addSpacing(kSectionSpacing);
    column->addWidget(m_stabilityTestView);
    column->addStretch(1);
}

void MCommonSettingVC::setupLanguage()
{
    // The box lists the languages alone: a blank entry would be a choice that names nothing.
    m_languagePop->clear();
    // A null model still adds an empty entry, so that each entry's index is the same as its
    // model's index in `models`, which languageAction relies on.
    for (const std::shared_ptr<LVLanguageModel>& model : m_languages.handler.models)
        m_languagePop->addItem(model ? model->title : QString());
    const std::shared_ptr<LVLanguageModel> current = m_languages.handler.getUserLanguageModel();
    // If the current language's title is not in the list, findText gives -1 and no entry is shown
    // as chosen.
    m_languagePop->setCurrentIndex(current ? m_languagePop->findText(current->title) : -1);
}

void MCommonSettingVC::setupButton()
{
    showSkin();
    showSwitches();
    // The switches of what the model does not have are not offered.
    const std::shared_ptr<MPrefHandler>& document = m_store.mPrefHandler();
    const auto& profiles = document && document->tablet_kjj_pref ? document->tablet_kjj_pref->mKJJs : nullptr;
    const std::shared_ptr<MTabletKJJModel> first = profiles && !profiles->empty() ? profiles->front() : nullptr;
    const bool hasWheels = first && first->wheels && first->wheels->wheelGroup && !first->wheels->wheelGroup->empty();
    const bool hasKeys = first && first->keyModels && !first->keyModels->empty();
    // Example: a model whose first profile has no wheel group, or an empty one, hides the wheel
    // switch and leaves its stored value untouched.
    m_wheelButton->setVisible(hasWheels);
    m_kjjButton->setVisible(hasKeys);
}

void MCommonSettingVC::showSkin()
{
    // Exclusive radios cannot all be off; a skin index outside the three turns none on.
    for (std::size_t tag = 0; tag < m_skinBtns.size(); ++tag) {
        m_skinBtns[tag]->setAutoExclusive(false);
        // Example: a skinIndex of 3 or -1 matches no tag, so all three radios end up off.
        m_skinBtns[tag]->setChecked(std::int64_t(tag) == m_global.skinIndex);
        m_skinBtns[tag]->setAutoExclusive(true);
    }
}

void MCommonSettingVC::showSwitches()
{
    // The boxes mirror the stored values without saving anything; setChecked does not emit
    // clicked.
    m_kjjButton->setChecked(m_global.kjjEnable);
    m_tipsButton->setChecked(m_global.tipsEnable);
    m_wheelButton->setChecked(m_global.wheelEnable);
    m_pressureButton->setChecked(m_global.pressureEnable);
}

void MCommonSettingVC::refreshTheme()
{
    const std::shared_ptr<const MThemeManager> theme = m_themes.theme();
    // The skin's palette, which the buttons' faded faces are drawn over, whatever window holds the page.
    lv::applyPageSkin(*this, *theme);
    // When the background hex does not parse, the page keeps its current background.
    if (const std::optional<QColor> background = colorWithRGBHex(theme->functionDetailBackgroundColor))
        setBackgroundColor(*background);
    for (LVLanguageTextField* label :
         {m_bfTitleLab, m_languageTitleLab, m_skinTitleLab, m_enableTitleLab, m_phoneSetingTitleLab,
          m_stabilityTestResultLab, m_stabilityTestTitleLab, m_stabilityTestTipLab})
        lv::applySkinTextColor(*label, theme->functionTextColor);
    // The pop-up is styled separately because it is not one of the language labels above.
    lv::applySkinToPopUp(*m_languagePop, *theme);
    const QColor text = lv::tabTextColor(*theme);
    // Radios and check boxes take the tab's text colour; the other push buttons keep the look that
    // applyTabPushLook gave them.
    for (LVLanguageButton* button :
         {m_skinBtns[0], m_skinBtns[1], m_skinBtns[2], m_kjjButton, m_tipsButton, m_wheelButton, m_pressureButton})
        button->setMTextColor(text);
}

void MCommonSettingVC::addLanguageChangedNoti()
{
    // Each language change refreshes the stability result text.
    LVNC::addObserver(
        this, [this](const LVNotification&) { refreshWhenLanguageChangedNoti(); }, LVRefreshWhenLanguageChangedNoti);
}

// Before any test this shows the grade of score 0, so the area always says in the new language what the
// test has found so far.
void MCommonSettingVC::refreshWhenLanguageChangedNoti() { showStabilityResult(); }

void MCommonSettingVC::languageAction(int index)
{
    const LVLanguageHandler::Models& models = m_languages.handler.models;
    // An index of -1, one past the end, or one whose model is null changes nothing.
    if (index >= 0 && std::size_t(index) < models.size() && models[std::size_t(index)])
        m_languages.loadUserLanguageWithDefaultType(models[std::size_t(index)]->type);
    // Rebuilt either way, so the box again shows the language that is actually loaded.
    setupLanguage();
}

void MCommonSettingVC::skinSelectAction(std::int64_t tag)
{
    // Clicking the skin already in use neither saves nor re-themes.
    if (tag == m_global.skinIndex)
        return;
    m_global.skinIndex = tag;
    // The save result is dropped; the new skin is shown even if the file could not be written.
    static_cast<void>(m_global.save());
    showNewSkin();
}

void MCommonSettingVC::showNewSkin()
{
    // The theme source switches first, so refreshTheme and the owner's themeDidChange callback
    // both see the new theme.
    m_themes.switchThemeWithType(m_global.skinIndex);
    refreshTheme();
    if (themeDidChange)
        themeDidChange();
}

void MCommonSettingVC::kjjEnableAction(bool on) { setSwitch(&MPrefGlobalSetting::kjjEnable, on); }

void MCommonSettingVC::tipsEnabelAction(bool on) { setSwitch(&MPrefGlobalSetting::tipsEnable, on); }

void MCommonSettingVC::wheelEnableAction(bool on) { setSwitch(&MPrefGlobalSetting::wheelEnable, on); }

void MCommonSettingVC::pressureEnableAction(bool on) { setSwitch(&MPrefGlobalSetting::pressureEnable, on); }

// One setter serves all four switches through a pointer to member; each click saves the whole
// global settings at once.
void MCommonSettingVC::setSwitch(bool MPrefGlobalSetting::*flag, bool on)
{
    m_global.*flag = on;
    static_cast<void>(m_global.save());
}

void MCommonSettingVC::exportSetting()
{
    // Export needs a connected tablet before the panel opens, because its display name is the
    // suggested file name.
    const std::shared_ptr<MHIDDevice>& device = m_store.curDevice();
    if (!device) {
        tell(localized("未连接数位板"));
        return;
    }
    // The panel answers later; whenChosen makes sure the page still exists before exportTo runs.
    m_platform.dialogs.showSavePanel({.name = device->displayName,
                                      .extension = QString::fromLatin1(lv::SettingsExportFile::kExtension),
                                      .window = this},
                                     whenChosen("exported", &MCommonSettingVC::exportTo));
}

void MCommonSettingVC::exportTo(const QString& path)
{
    // The device is read again here because it may have changed or gone while the panel was open.
    // Without a model name, or without a document stored for that model, the user gets the same
    // alert as with no tablet.
    const QString modelName = curModelName();
    const std::shared_ptr<MPrefHandler> document =
        modelName.isEmpty() ? nullptr : m_store.getPrefHandlerWithModelName(modelName);
    if (!document) {
        qCWarning(lvPages, "no settings of a current tablet to export");
        tell(localized("未连接数位板"));
        return;
    }
    // write has already logged the reason, so only the user is told.
    if (!lv::SettingsExportFile::write(path, *document, m_global))
        tell(localized("无法保存设置文件。"));
}

void MCommonSettingVC::importSetting()
{
    m_platform.dialogs.showOpenPanel(
        {.extensions = {QString::fromLatin1(lv::SettingsExportFile::kExtension)}, .window = this},
        whenChosen("imported", &MCommonSettingVC::importFrom));
}

lv::platform::Dialogs::OpenPanelCompletion MCommonSettingVC::whenChosen(const char* what,
                                                                        void (MCommonSettingVC::*then)(const QString&))
{
    // A cancelled panel gives no path and is ignored silently. A path that arrives after the page
    // closed is logged, and nothing is done with it.
    return [self = QPointer(this), what, then](const std::optional<QString>& path) {
        if (!path)
            return;
        if (!self) {
            qCWarning(lvPages, "the settings page closed; nothing was %s", what);
            return;
        }
        (self->*then)(*path);
    };
}

void MCommonSettingVC::importFrom(const QString& path)
{
    // Preset in case read returns without setting the fault.
    lv::PropertyList::FileFault fault = lv::PropertyList::FileFault::Damaged;
    const lv::Result<lv::SettingsExportFile::Contents> contents = lv::SettingsExportFile::read(path, &fault);
    if (!contents) {
        qCWarning(lvPages).noquote() << "nothing imported:" << contents.error();
        // A missing, irregular or unreadable file gets its own message; nothing is logged beyond
        // the line above.
        if (const std::optional<QString> unread = unreadFileMessage(fault)) {
            tell(LVLocalizedString(*unread));
            return;
        }
        // Only Damaged gets here. Example: a 5,242,880-byte file is reported as "5.0" MB; a file
        // within the limit gets the general refusal.
        const std::optional<qint64> oversized = lv::SettingsExportFile::oversizedBytes(path);
        constexpr double kMegabyte = 1024.0 * 1024.0;
        tell(oversized ? localized("这个文件有 %1 MB，远大于任何设置文件，没有导入。")
                             .arg(QString::number(double(*oversized) / kMegabyte, 'f', 1))
                       : localized("这个文件不是可以导入的设置文件。"));
        return;
    }
    const QString modelName = curModelName();
    // A document needs a tablet to go to. A file holding only "setting" goes on without one, since
    // fitsModel then accepts the empty name.
    if (contents->pref && modelName.isEmpty()) {
        qCWarning(lvPages, "nothing imported from %s: no tablet is connected", qPrintable(path));
        tell(localized("未连接数位板"));
        return;
    }
    // Example: a document naming model "A" while tablet "B" is connected is refused, and nothing
    // from the file is applied, not even its switches.
    if (!contents->fitsModel(modelName)) {
        const QString fileModel = contents->prefModelName().value_or(QString());
        qCWarning(lvPages, "nothing imported from %s: its settings are a %s's, the tablet is a %s", qPrintable(path),
                  qPrintable(lv::forLog(fileModel)), qPrintable(modelName));
        // shownName turns the file's model name into one fit to show, including an empty one.
        tell(localized("这个设置文件属于%1，不能导入到%2。").arg(lv::shownName(fileModel), modelName));
        return;
    }
    // A document with no section would replace the user's settings with the model's defaults, so
    // the file is refused whole.
    if (contents->pref && !contents->prefHoldsSettings()) {
        qCWarning(lvPages, "nothing imported from %s: its settings document holds no settings section",
                  qPrintable(path));
        tell(localized("这个文件不是可以导入的设置文件。"));
        return;
    }
    // apply changed only the four switches in m_global, so the boxes are refreshed and the skin is
    // left alone.
    const QStringList cleared = lv::SettingsExportFile::apply(*contents, path, m_store, m_global);
    showSwitches();
    tellCleared(cleared);
}

// A few keys are named; the others are counted, so the alert fits on the screen however many there are.
void MCommonSettingVC::tellCleared(const QStringList& cleared)
{
    const QString separator = QStringLiteral(", ");
    // Nothing cleared means no alert at all.
    if (cleared.isEmpty())
        return;
    // Example: with a limit of N and N + 3 cleared keys, the first N are named and "3" is shown as
    // the count of the others.
    if (cleared.size() <= lv::TextLimits::kMaxNamedItems) {
        tell(localized("导入的设置让这些按键打开的既不是已安装的应用程序，也不是网址，它们的功能已被清除：%1")
                 .arg(cleared.join(separator)));
        return;
    }
    // Both at once: a name holding "%2" stays as it is.
    tell(localized(
             "导入的设置让这些按键打开的既不是已安装的应用程序，也不是网址，它们的功能已被清除：%1，另有 %2 个按键")
             .arg(cleared.first(lv::TextLimits::kMaxNamedItems).join(separator),
                  QString::number(cleared.size() - lv::TextLimits::kMaxNamedItems)));
}

void MCommonSettingVC::cleanCache()
{
    // Clears the stored tablet settings before the global defaults are restored below.
    m_store.cleanPref();
    // The global settings' file went with the folder: the switches and the skin of a first start take
    // effect now, as they would after a restart.
    const std::int64_t skinIndex = m_global.skinIndex;
    m_global.restoreDefaults();
    static_cast<void>(m_global.save());
    showSwitches();
    showSkin();
    // The theme is switched only when the default skin differs from the one in use, avoiding a
    // needless re-theme.
    if (m_global.skinIndex != skinIndex)
        showNewSkin();
}

void MCommonSettingVC::resetSystemInfo()
{
    // Only a request that could not be sent is answered here; a sent one is answered by the device.
    if (m_devices.sendRestSystemInfoReq())
        m_platform.toast.showToast(localized("重置失败"));
}

void MCommonSettingVC::recvResetSystemResult(const LVNotification& notification)
{
    // A result that is not an integer compares unequal to 0 and shows the failure toast.
    const std::optional<std::int64_t> result = notification.object.integerValue();
    m_platform.toast.showToast(localized(result == 0 ? "重置成功" : "重置失败"));
}

void MCommonSettingVC::recvTabletDataModelNoti(const LVNotification& notification)
{
    // A notification carrying any other object gives null and is ignored.
    const std::shared_ptr<const MHIDTabletDataModel> report = notification.object.as<MHIDTabletDataModel>();
    if (!report)
        return;
    // The button's highlight state is passed with each report code; the text is rewritten only
    // when recvReport returns true.
    if (m_stabilityTest.recvReport(report->mCode, m_stabilityTestBtn->isHightlight()))
        showStabilityResult();
}

void MCommonSettingVC::showStabilityResult()
{
    // Example: score 87 shows as "<label>：<grade>(87)". The two texts fill %1 and %2, then the
    // score fills %3.
    const std::int32_t score = m_stabilityTest.score();
    m_stabilityTestResultLab->setStringValue(
        QStringLiteral("%1：%2(%3)")
            .arg(localized("稳定性等级"), LVLocalizedString(getStabilityTestLevel(score)))
            .arg(score));
}

QString MCommonSettingVC::getStabilityTestLevel(std::int32_t score) const
{
    const std::shared_ptr<MHIDDevice> device = m_devices.curDevice();
    // With no device, levelOf is given an empty model name.
    return lv::ReportRateTest::levelOf(device ? device->modelName : QString(), score);
}

void MCommonSettingVC::tell(const QString& message)
{
    // A single confirm button and an empty completion: the alert only informs.
    m_platform.dialogs.showAlert({.message = message, .buttons = {localized("确定")}, .window = this}, {});
}

QString MCommonSettingVC::curModelName() const
{
    // Empty when no tablet is current; exportTo and importFrom both treat that as no tablet.
    const std::shared_ptr<MHIDDevice>& device = m_store.curDevice();
    return device ? device->modelName : QString();
}
