#pragma once

#include "shell/ShellFixture.h"
#include "shell/TemporaryBundle.h"

#include "common/core/Bundle.h"
#include "common/widgets/LVPopUpButton.h"
#include "device/MHIDDevice.h"
#include "pages/keys/NTabletKJJViewItem.h"
#include "pages/pen/MPenView.h"
#include "pages/pen/MTabContentPenKJJVC.h"
#include "prefs/MPenKJJModel.h"
#include "prefs/MPenKJJPref.h"
#include "prefs/MPrefHandler.h"
#include "prefs/MPrefKJJKeyModel.h"
#include "shell/MTabAppChooseView.h"
#include "shell/MTabAppItem.h"

#include <QFile>

#include <memory>
#include <optional>

namespace lv::test {

// The pen-button page of a plugged-in tablet over the fake platform, made as the content view makes it: the store
// follows the device, then the page loads.
struct PenButtonPageFixture : ShellFixture {
    void SetUp() override { devices->startWorking(); }

    QString vpIdOf(const QString& model) const
    {
        for (const std::shared_ptr<MHIDDevice>& listed : devices->supportDevices()) {
            if (listed->modelName == model)
                return listed->vpID;
        }
        ADD_FAILURE() << "no " << model.toStdString() << " in the device list";
        return QString();
    }
    // The tablet plugged in and its settings loaded from the shipped bundle; `pen` is the pen type it reports.
    void plugTablet(const QString& vpID = kVpIdKT202, std::uint8_t pen = 1)
    {
        const auto entry = devices->supportDeviceWithVPID(vpID);
        ASSERT_TRUE(entry);
        SimulatedTabletProfile profile = SimulatedTabletProfile::fromTemplate(*entry, 3);
        profile.pen = pen;
        tablets.push_back(std::make_unique<SimulatedTablet>(platform.hid(), platform.scheduler().mainQueue(), profile));
        tablets.back()->plugIn();
        settle();
        store->followDevice(devices->curDevice());
    }
    MTabContentPenKJJVC& openPage()
    {
        page = std::make_unique<MTabContentPenKJJVC>(*devices, *store, themes, platform.toast());
        page->setFixedSize(760, 544);
        page->show();
        page->viewDidLoad();
        settle();
        return *page;
    }
    MTabContentPenKJJVC& loadPage(const QString& vpID = kVpIdKT202)
    {
        plugTablet(vpID);
        return openPage();
    }

    // From now on the bundle is one that holds the shipped pen views and choice lists and, as the pen page
    // layouts, `layouts` (by model code); the tablet's settings stay those already loaded.
    void useLayouts(const Dictionary& layouts)
    {
        Dictionary choiceLists;
        for (const char* name : {"MPenUpKeyPopPref", "MPenDownKeyPopPref", "MPenNibKeyPopPref"})
            choiceLists[QString::fromLatin1(name)] = *Bundle::main().plist(QString::fromLatin1(name));
        const Value twoKey = *Bundle::main().nib(QStringLiteral("MPenView_TwoKey"));
        bundle.emplace();
        for (const auto& [name, list] : choiceLists)
            bundle->write("plist", name, list);
        bundle->write("nibs", "MPenView_TwoKey", twoKey);
        bundle->write("plist", "MPenKJJVCPref", layouts);
    }
    // A layout of one shape, the shipped two-button pen, with the rows it asks for and the pen names it gives.
    static Dictionary layoutOfOneShape(bool needNibPop, const Dictionary& pens)
    {
        return Dictionary{{"models", Array{Dictionary{{"penName", QStringLiteral("双键笔")},
                                                      {"penXibName", QStringLiteral("MPenView_TwoKey")},
                                                      {"penImgName", QStringLiteral("pen_two_key")},
                                                      {"penImgWidth", 60.0},
                                                      {"penImgHeight", 420.0},
                                                      {"needUpPop", true},
                                                      {"needDownPop", true},
                                                      {"needNibPop", needNibPop},
                                                      {"upKeyPopPref", QStringLiteral("MPenUpKeyPopPref")},
                                                      {"downKeyPopPref", QStringLiteral("MPenDownKeyPopPref")},
                                                      {"nibKeyPopPref", QStringLiteral("MPenNibKeyPopPref")}}}},
                          {"pen", pens}};
    }

    MPenKJJPref& section() const { return *store->mPrefHandler()->pen_kjj_pref; }
    MPenKJJModel& profile(std::int64_t index = 0) const { return *(*section().mKJJs)[std::size_t(index)]; }
    QByteArray settingsFile() const
    {
        QFile file(MPrefManager::prefPathWithKey(devices->curDevice()->modelName));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Adds a profile for an application, as the strip's add does, and shows it as the user's click would.
    void addAndShowProfile(const QString& bundleID)
    {
        auto app = std::make_shared<MPrefAppModel>();
        app->appType = MPrefAppModel::kAppTypeUserAdded;
        app->bundleID = bundleID;
        section().addNewModelWithAppModel(app, section().mKJJs->front());
        page->mAppChooseView()->setupKJJs(MTabAppProfileList(section().mKJJs));
        settle();
        const std::int64_t last = std::int64_t(section().mKJJs->size()) - 1;
        emit page->mAppChooseView()->item(last)->clicked();
        settle();
        ASSERT_EQ(page->appChooseIndex(), last);
    }

    NTabletKJJViewItem& row(MPenView::KeyType type) const { return page->mPenView()->row(type); }
    QString rowTitle(MPenView::KeyType type) const { return row(type).mPopBtn().itemText(0); }
    // The entry of the row's choice list named `name`.
    std::shared_ptr<MPrefKJJKeyModel> entry(MPenView::KeyType type, const QString& name) const
    {
        for (const auto& choice : *page->mPenView()->popModels(type)) {
            if (choice->mName == name)
                return choice;
        }
        ADD_FAILURE() << "no entry " << name.toStdString();
        return nullptr;
    }
    // The user picks the entry named `name` in the row's pull-down.
    void choose(MPenView::KeyType type, const QString& name)
    {
        const auto& choices = *page->mPenView()->popModels(type);
        for (std::size_t position = 0; position < choices.size(); ++position) {
            if (choices[position]->mName == name) {
                emit row(type).mPopBtn().activated(int(position) + 1);
                settle();
                return;
            }
        }
        FAIL() << "no entry " << name.toStdString();
    }

    std::optional<TemporaryBundle> bundle;
    std::unique_ptr<MTabContentPenKJJVC> page;
};

} // namespace lv::test
