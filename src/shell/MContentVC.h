#pragma once

#include "common/widgets/LVViewController.h"
#include "shell/MContentTabDataSource.h"
#include "shell/MContentTabVC.h"
#include "shell/MTabTableKJJInfoWindowController.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

class LVLanguageTextField;
class MContentTabItemView;
class MHIDDevice;
class MHIDManager;
class MPrefManager;
class MThemeManager;
class QVBoxLayout;

namespace lv {
class ThemeSource;
}

// What the connected page shows: the tab list on the left, the chosen tab's page on the right, and the
// current device's name (with the battery level of a Bluetooth LE tablet) and connection above it. It
// follows the current device, forwards display changes to the work-area page, opens and closes the
// key-information window when the input engine asks, and repaints at once on a skin change.
class MContentVC : public LVViewController {
    Q_OBJECT
public:
    // Section and row of a tab.
    using IndexPath = std::pair<int, int>;
    // Makes the page of a tab type; until a type's page exists, an empty page named after its class.
    using TabPageMaker = std::function<MContentTabVC*(ContentTabType type, const QString& className)>;

    // The device manager, the store (whose current document is the engine's) and the theme source
    // outlive the view.
    MContentVC(MHIDManager& devices, MPrefManager& store, lv::ThemeSource& themes, QWidget* parent = nullptr);
    ~MContentVC() override;

    // The class of a tab type's page; none for a type without a page.
    static std::optional<QString> tabPageClassName(ContentTabType type);

    void viewDidLoad() override;

    void refreshCurDevice();
    void refreshTabCurDevice();
    // Repaints in the current skin.
    void refreshTheme();
    void refreshWhenScreensChanged();
    void openKeyFunctionView(bool open);
    // Opens the page of the type; a type without a page leaves the open page in place.
    void switchTabContentWithType(ContentTabType type);
    // The user picked a tab.
    void didSelectItemAtIndexPath(IndexPath path);

    // Replaces the page maker; before viewDidLoad().
    void setTabPageMaker(TabPageMaker maker) { m_makeTabPage = std::move(maker); }

    MContentTabVC* curTabVC() const { return m_curTabVC; }
    const std::optional<IndexPath>& selectIndexPath() const { return m_selectIndexPath; }
    ContentTabType selectType() const { return m_selectType; }
    const MContentTabDataSource& dataSource() const { return m_dataSource; }
    // The key-information window, made on first use.
    MTabTableKJJInfoWindowController* kjjInfoWC() const { return m_kjjInfoWC; }

private:
    void buildViews();
    // Redraws every section and row of the tab list in the current skin.
    void reloadTabList();
    void drawItem(IndexPath path);
    void addTabVC(MContentTabVC& page);
    void removeCurTabVC();
    void showDeviceLabel();
    void showConnectionLabel();
    // Keeps one battery observation on the current device.
    void observeCurDevicePower();
    void stopObservingPower();
    MTabTableKJJInfoWindowController& makeKjjInfoWC();

    MHIDManager& m_devices;
    MPrefManager& m_store;
    lv::ThemeSource& m_themes;
    std::shared_ptr<const MThemeManager> m_theme;
    TabPageMaker m_makeTabPage;

    QWidget* m_mTabContentView = nullptr;
    QVBoxLayout* m_tabContentLayout = nullptr;
    LVLanguageTextField* m_lbConnectDevice = nullptr;
    LVLanguageTextField* m_connectLab = nullptr;
    QWidget* m_mCollectionView = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    std::map<IndexPath, MContentTabItemView*> m_items;

    MContentTabDataSource m_dataSource;
    std::optional<IndexPath> m_selectIndexPath;
    ContentTabType m_selectType = ContentTabType::TabletKJJ;
    QPointer<MContentTabVC> m_curTabVC;
    QPointer<MTabTableKJJInfoWindowController> m_kjjInfoWC;
    std::weak_ptr<MHIDDevice> m_powerDevice;
    int m_powerToken = 0;
    bool m_languageObserved = false;
};
