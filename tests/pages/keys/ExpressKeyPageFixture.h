/*
 * Sets up the express-key page of a plugged-in tablet on top of ShellFixture, in the content
 * view's order: plug, let the store follow the device, build the page, load it, settle. The
 * helpers index into the store's current document and click buttons or pull-down entries just as a
 * user would, settling after each. They rely on loadPage having run, since page and the current
 * device are set only there.
 */
#pragma once

#include "shell/ShellFixture.h"

#include "common/core/LVLocalizedString.h"
#include "common/widgets/LVLanguageTextField.h"
#include "common/widgets/LVPopUpButton.h"
#include "common/widgets/MHighlightedImageBtn.h"
#include "pages/keys/MTabContentTabletKJJVC.h"
#include "pages/keys/MTabletKeyKJJView.h"
#include "pages/keys/MTabletWheelKJJView.h"
#include "pages/keys/NTabletKJJViewItem.h"
#include "prefs/MPrefHandler.h"
#include "prefs/MPrefKJJKeyModel.h"
#include "prefs/MPrefKJJWheel.h"
#include "prefs/MPrefKJJWheels.h"
#include "prefs/MTabletKJJModel.h"
#include "prefs/MTabletKJJPref.h"
#include "shell/MTabletBoardView.h"

#include <QFile>

#include <memory>

namespace lv::test {

// The express-key page of a plugged-in tablet over the fake platform, made as the content view makes it: the
// store follows the device, then the page loads.
struct ExpressKeyPageFixture : ShellFixture {
    // Device handling starts before any test plugs a tablet, so plug() makes it current.
    void SetUp() override { devices->startWorking(); }

    // The store must follow the device before the page is made, because the page reads the key
    // settings from the store's document as it loads.
    MTabContentTabletKJJVC& loadPage(const QString& vpID = kVpIdKT202)
    {
        plug(vpID);
        store->followDevice(devices->curDevice());
        page = std::make_unique<MTabContentTabletKJJVC>(*devices, *store, themes, platform.toast());
        // A fixed 760x544 size gives the board view and panels a set layout before viewDidLoad
        // lays them out.
        page->setFixedSize(760, 544);
        page->show();
        page->viewDidLoad();
        settle();
        return *page;
    }

    MTabletKJJPref& section() const { return *store->mPrefHandler()->tablet_kjj_pref; }
    MTabletKJJModel& profile(std::int64_t index = 0) const { return *(*section().mKJJs)[std::size_t(index)]; }
    std::shared_ptr<MPrefKJJKeyModel> key(std::int64_t index, std::int64_t profileIndex = 0) const
    {
        return (*profile(profileIndex).keyModels)[std::size_t(index)];
    }
    std::shared_ptr<MPrefKJJWheel> wheelGroup(std::int64_t index) const
    {
        return (*profile().wheels->wheelGroup)[std::size_t(index)];
    }
    // Gives an empty array when the device's settings file cannot be opened, for instance before
    // anything has been saved.
    QByteArray settingsFile() const
    {
        QFile file(MPrefManager::prefPathWithKey(devices->curDevice()->modelName));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The user picks a button of the tablet; the page hears of it in a later turn.
    void pickKey(int number)
    {
        // Board buttons are found by object name, keyButton followed by the key's number.
        auto* button =
            page->curBoardView()->findChild<MHighlightedImageBtn*>(QStringLiteral("keyButton%1").arg(number));
        ASSERT_NE(button, nullptr);
        button->click();
        // The page hears of the click in a later turn, so settling is what lets it react.
        settle();
    }
    void pickWheel()
    {
        auto* button = page->curBoardView()->findChild<MHighlightedImageBtn*>(QStringLiteral("wheelButton"));
        ASSERT_NE(button, nullptr);
        button->click();
        settle();
    }

    // The user picks the entry named `name` in the pull-down of row `row`.
    template <class Panel, class List>
    static void choose(Panel& panel, const List& choices, std::int64_t row, const QString& name)
    {
        NTabletKJJViewItem* item = panel.item(row);
        ASSERT_NE(item, nullptr);
        for (std::size_t entry = 0; entry < choices->size(); ++entry) {
            if ((*choices)[entry]->mName == name) {
                // Pull-down entry 0 is the row's title, so the choice at list position entry is
                // signalled as entry + 1.
                emit item->mPopBtn().activated(int(entry) + 1);
                return;
            }
        }
        // When no choice has that name the test fails; like the ASSERTs above, this returns from
        // choose only.
        FAIL() << "no entry " << name.toStdString();
    }
    void chooseKey(std::int64_t row, const QString& name)
    {
        choose(*page->keyKjjView(), page->keyKjjView()->pref_keyKjjs(), row, name);
        settle();
    }
    void chooseWheel(std::int64_t row, const QString& name)
    {
        choose(*page->wheelKjjView(), page->wheelKjjView()->wheelGroupPrefs(), row, name);
        settle();
    }
    // Item 0 of a row's pull-down is its title, which shows the function the row now has.
    QString keyRowTitle(std::int64_t row) const { return page->keyKjjView()->item(row)->mPopBtn().itemText(0); }

    std::unique_ptr<MTabContentTabletKJJVC> page;
};

} // namespace lv::test
