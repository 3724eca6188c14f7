#pragma once

#include "common/widgets/LVView.h"
#include "shell/MTabAppProfileList.h"

#include <QPointer>
#include <QStringList>

#include <concepts>
#include <cstdint>
#include <memory>
#include <vector>

class LVButton;
class MPrefAppModel;
class MTabAppChooseViewDelegate;
class MTabAppItem;
class MThemeManager;
class QHBoxLayout;
class QScrollArea;
class QUrl;

namespace lv::platform {
class AppChooserPanel;
}

// The strip of application profiles on the express-key and pen-button pages: one icon per profile, the
// profile being edited framed, an add button that asks for an application and a remove button that
// takes the selected profile away (never the default one, entry 0). The page owns the profiles; the
// chooser works on the page's own list and tells the page, always in a later turn of the main queue,
// which profile is selected.
class MTabAppChooseView : public LVView {
    Q_OBJECT
public:
    static constexpr int kHeight = 64;

    explicit MTabAppChooseView(QWidget* parent = nullptr);
    ~MTabAppChooseView() override;

    // The page that is told about selections and asked to add profiles; the chooser stops telling it once
    // the page is gone.
    template <class Page>
    requires std::derived_from<Page, QObject> && std::derived_from<Page, MTabAppChooseViewDelegate>
    void setATarget(Page* page)
    {
        m_aTarget = page;
        m_aTargetObject = page;
    }
    // Shows a device's profiles and starts on the default one.
    void setupKJJs(MTabAppProfileList list);
    // Ends an add in progress; the page calls it when it goes away.
    void clearup();
    // Draws the strip's panel and buttons in the skin.
    void refreshTheme(const MThemeManager& theme);

    void addAction();
    void removeAction();
    // The user clicked the icons at these indices; the last one counts.
    void collectionViewDidSelectItems(const std::vector<std::int64_t>& indices);

    const MTabAppProfileList& mModels() const { return m_models; }
    const QStringList& bundleIDs() const { return m_bundleIDs; }
    std::int64_t selectItem() const { return m_selectItem; }
    LVButton& addBtn() const { return *m_addBtn; }
    LVButton& removeBtn() const { return *m_removeBtn; }
    // The icon at `index`; none outside the strip.
    MTabAppItem* item(std::int64_t index) const;

private:
    void rebuildBundleIDs();
    void reloadData();
    void addAppModelWithAppPathUrl(const QUrl& url);
    void sendAppSelectChanged();
    MTabAppChooseViewDelegate* delegate() const;

    QScrollArea* m_mCollectionView;
    QWidget* m_strip;
    QHBoxLayout* m_stripLayout;
    LVButton* m_addBtn;
    LVButton* m_removeBtn;
    std::vector<MTabAppItem*> m_items;
    MTabAppProfileList m_models;
    QStringList m_bundleIDs;
    std::weak_ptr<lv::platform::AppChooserPanel> m_tempOp;
    MTabAppChooseViewDelegate* m_aTarget = nullptr;
    QPointer<QObject> m_aTargetObject;
    std::int64_t m_selectItem = 0;
};
