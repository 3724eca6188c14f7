/*
 * Builds and runs the about tab: version labels, a firmware-update button, a row of contact links
 * and the maker's texts, stacked in one centred column. viewDidLoad must run before anything else
 * touches the widgets. It calls buildViews to create them, configLanguage to fill the link row and
 * m_urlDic, routes clicks on the row to openLink, and fills the version labels from the
 * application version and the current device. refreshTheme reapplies the skin's colours and then
 * refills the link row, because each link's title colour is taken from the theme when the row is
 * built. openLink opens an address only when lv::webAddress accepts it, and hands it to the
 * workspace.
 */
#include "pages/maintenance/tabs/MCommonAboutVC.h"

#include "common/core/LVLanguageHandler.h"
#include "common/widgets/ColorHex.h"
#include "common/widgets/LVLanguageButton.h"
#include "common/widgets/LVLanguageTextField.h"
#include "common/widgets/MURLBarView.h"
#include "common/widgets/Picture.h"
#include "device/MHIDDevice.h"
#include "device/MHIDManager.h"
#include "pages/PagesLog.h"
#include "pages/maintenance/AboutLinks.h"
#include "pages/maintenance/tabs/TabControls.h"
#include "platform/Workspace.h"
#include "shell/MLanguageManager.h"
#include "shell/MThemeManager.h"
#include "shell/PageSkin.h"
#include "shell/ThemeSource.h"

#include <QGridLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Outer margin of the page's column, in pixels; the bottom margin is 16 less.
constexpr int kAboutMargin = 40;
// The link row gets a fixed 520 by 28 size so it stays centred and does not stretch with the
// window.
constexpr int kUrlBarWidth = 520;
constexpr int kUrlBarHeight = 28;

// A version text, or "-" when there is none.
QString shownVersion(const QString& version) { return version.isEmpty() ? QStringLiteral("-") : version; }

} // namespace

// Only stores the services and values it is given; no widget exists until viewDidLoad runs.
MCommonAboutVC::MCommonAboutVC(MHIDManager& devices, lv::ThemeSource& themes, MLanguageManager& languages,
                               lv::platform::Workspace& workspace, AppVersion version,
                               OpenFirmwareUpdater openFirmwareUpdater, QWidget* parent)
    : MContentTabVC(parent)
    , m_devices(devices)
    , m_themes(themes)
    , m_languages(languages)
    , m_workspace(workspace)
    , m_version(std::move(version))
    , m_openFirmwareUpdater(std::move(openFirmwareUpdater))
{
    setObjectName(QStringLiteral("MCommonAboutVC"));
}

void MCommonAboutVC::viewDidLoad()
{
    // The base class loads first; everything below assumes its setup is done.
    MContentTabVC::viewDidLoad();
    buildViews();
    // Must follow buildViews, because it writes into m_urlBarView and fills m_urlDic, which
    // openLink looks up.
    configLanguage();
    // The row may call back after the page is gone; the QPointer then reads null and the click is
    // ignored.
    m_urlBarView->didClickItem = [self = QPointer(this)](const MURLBarItemModel& item) {
        if (self)
            self->openLink(item.title);
    };
    // Example: shortVersion "2.1" and build "45" are shown as "2.1(45)".
    m_versionLab->setStringValue(QStringLiteral("%1(%2)").arg(m_version.shortVersion, m_version.build));
    // With no current device, both hardware labels fall back to "-" through shownVersion.
    const std::shared_ptr<MHIDDevice> device = m_devices.curDevice();
    m_firmwareLab->setStringValue(shownVersion(device ? device->firmwareVersion : QString()));
    m_deviceLab->setStringValue(shownVersion(device ? device->deviceVersion : QString()));
    // Runs last, once every label exists. It also calls configLanguage again, so the link row is
    // built twice on load.
    refreshTheme();
}

void MCommonAboutVC::buildViews()
{
    m_lorvanTitleLab = lv::makeTabCaption(*this, QStringLiteral("lorvanTitleLab"), QStringLiteral("Lorvan数位板驱动"));
    QFont titleFont = m_lorvanTitleLab->font();
    // The caption is drawn 1.3 times its style's size: 12 pt becomes 15.6 pt.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    m_lorvanTitleLab->setFont(titleFont);
    m_versionTitleLab = lv::makeTabLabel(*this, QStringLiteral("versionTitleLab"), QStringLiteral("驱动版本"));
    m_versionLab = lv::makeTabLabel(*this, QStringLiteral("versionLab"));
    m_firmwareTitleLab = lv::makeTabLabel(*this, QStringLiteral("firmwareTitleLab"), QStringLiteral("固件版本"));
    m_firmwareLab = lv::makeTabLabel(*this, QStringLiteral("firmwareLab"));
    m_deviceLabTitleLab = lv::makeTabLabel(*this, QStringLiteral("deviceLabTitleLab"), QStringLiteral("硬件版本"));
    m_deviceLab = lv::makeTabLabel(*this, QStringLiteral("deviceLab"));
    m_checkBtn = new LVLanguageButton(LVButton::Kind::Push, this);
    m_checkBtn->setObjectName(QStringLiteral("checkBtn"));
    lv::applyTabPushLook(*m_checkBtn);
    // The click goes through firmwareUpgradeAction, which does nothing when no updater was given.
    connect(m_checkBtn, &QAbstractButton::clicked, this, [this] { firmwareUpgradeAction(); });
    m_tipLab = lv::makeTabLabel(*this, QStringLiteral("tipLab"),
                                QStringLiteral("使用中遇到问题，可以通过下面的方式联系我们。"));
    m_tipLab->setWordWrap(true);
    m_tipLab->setAlignment(Qt::AlignHCenter);
    m_urlBarView = new MURLBarView(this);
    m_urlBarView->setObjectName(QStringLiteral("urlBarView"));
    m_urlBarView->setFixedSize(kUrlBarWidth, kUrlBarHeight);
    m_gsLab = lv::makeTabLabel(*this, QStringLiteral("gsLab"), QStringLiteral("Lorvan科技有限公司"));
    m_copyrightLab =
        lv::makeTabLabel(*this, QStringLiteral("copyrightLab"), QStringLiteral("版权所有 © Lorvan，保留所有权利。"));

    auto* versions = new QGridLayout;
    versions->setHorizontalSpacing(16);
    versions->setVerticalSpacing(10);
    // Each row pairs a title with its value. Titles are right-aligned in column 0 and values
    // left-aligned in column 1, so the pairs meet at the middle.
    const std::array<std::pair<LVLanguageTextField*, LVLanguageTextField*>, 3> rows{
        {{m_versionTitleLab, m_versionLab}, {m_firmwareTitleLab, m_firmwareLab}, {m_deviceLabTitleLab, m_deviceLab}}};
    for (int row = 0; row < int(rows.size()); ++row) {
        versions->addWidget(rows[std::size_t(row)].first, row, 0, Qt::AlignRight);
        versions->addWidget(rows[std::size_t(row)].second, row, 1, Qt::AlignLeft);
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kAboutMargin, kAboutMargin, kAboutMargin, kAboutMargin - 16);
    column->setSpacing(12);
    // The three stretches weigh 1, 1 and 2. With 200 px of spare height, 50 go above the title, 50
    // above the tip and 100 above the maker's texts.
    column->addStretch(1);
    column->addWidget(m_lorvanTitleLab, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    column->addLayout(versions);
    column->setAlignment(versions, Qt::AlignHCenter);
    column->addSpacing(8);
    column->addWidget(m_checkBtn, 0, Qt::AlignHCenter);
    column->addStretch(1);
    column->addWidget(m_tipLab);
    column->addWidget(m_urlBarView, 0, Qt::AlignHCenter);
    column->addStretch(2);
    column->addWidget(m_gsLab, 0, Qt::AlignHCenter);
    column->addWidget(m_copyrightLab, 0, Qt::AlignHCenter);
}

void MCommonAboutVC::configLanguage()
{
    // The button's text is set as a language string here, not in buildViews, so every call re-sets
    // it along with the links.
    m_checkBtn->setLanguageString(QStringLiteral("检查更新"));
    // Emptied first so that links of a previous language, whose titles differ, cannot still be
    // found by openLink.
    m_urlDic.clear();
    const std::shared_ptr<LVLanguageModel> language = m_languages.handler.getUserLanguageModel();
    // One colour serves as both title and highlight colour, so the title does not change colour
    // under the pointer.
    const QColor text = lv::tabTextColor(*m_themes.theme());
    std::vector<MURLBarItemModel> items;
    // With no user language model, the links are asked for LVLanguageType::None.
    for (const lv::AboutLink& link : lv::aboutLinks(language ? language->type : LVLanguageType::None)) {
        items.push_back({.title = link.title,
                         .titleColor = text,
                         .titleHightlightColor = text,
                         .image = link.imageName.isEmpty() ? lv::Picture() : lv::Picture::named(link.imageName)});
        // Titles key the map, so when two links share a title the later one's address wins for
        // both.
        m_urlDic[link.title] = link.url;
    }
    m_urlBarView->setItems(items);
}

void MCommonAboutVC::refreshTheme()
{
    const std::shared_ptr<const MThemeManager> theme = m_themes.theme();
    // The skin's palette, which the check button's faded face is drawn over, whatever window holds the page.
    lv::applyPageSkin(*this, *theme);
    // When the theme's background hex does not parse, the page keeps its current background.
    if (const std::optional<QColor> background = colorWithRGBHex(theme->functionDetailBackgroundColor))
        setBackgroundColor(*background);
    for (LVLanguageTextField* label :
         {m_firmwareTitleLab, m_firmwareLab, m_deviceLabTitleLab, m_deviceLab, m_lorvanTitleLab, m_versionTitleLab,
          m_versionLab, m_gsLab, m_copyrightLab, m_tipLab})
        lv::applySkinTextColor(*label, theme->functionTextColor);
    // The link titles take their colour when the row is built, so the row is rebuilt to follow the
    // new skin.
    configLanguage();
}

void MCommonAboutVC::firmwareUpgradeAction()
{
    // An empty updater function does nothing on a click.
    if (m_openFirmwareUpdater)
        m_openFirmwareUpdater(*window());
}

void MCommonAboutVC::openLink(const QString& title)
{
    const auto link = m_urlDic.find(title);
    // An unknown title, or a link whose address is empty because it only shows a QR code, opens
    // nothing and is not logged.
    if (link == m_urlDic.end() || link->second.isEmpty())
        return;
    // Only text that lv::webAddress accepts reaches the browser; anything else is logged under its
    // title and dropped.
    const std::optional<QUrl> address = lv::webAddress(link->second);
    if (!address) {
        qCWarning(lvPages, "the link %s is no web address; it is not opened", qPrintable(title));
        return;
    }
    // A failed open is only logged; the user gets no alert.
    if (!m_workspace.openUrl(*address))
        qCWarning(lvPages, "the browser did not open %s", qPrintable(address->toString()));
}
