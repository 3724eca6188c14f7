/*
 * Checks MPrefAppModel::modelAddWithAppPathUrl, which makes an application model from a local file
 * URL. The fixture registers two desktop entries with the fake workspace. A path that matches an
 * entry's path takes its id as bundleID and its name as appName. Keys the entry lacks are left out
 * of toDictionary, and so are both of them when no entry matches; appType is 1 throughout.
 */
#include "prefs/MPrefAppModel.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

namespace {

struct MPrefAppModelTest : ::testing::Test {
    void SetUp() override
    {
        // A complete entry: id, path, name and executable.
        lv::platform::DesktopEntry krita;
        krita.id = "org.kde.krita.desktop";
        krita.path = "/usr/share/applications/org.kde.krita.desktop";
        krita.name = "Krita";
        krita.executable = "/usr/bin/krita";
        platform.workspace().addDesktopEntry(krita);
        // An entry with id and path only, and no name.
        lv::platform::DesktopEntry nameless;
        nameless.id = "nameless.desktop";
        nameless.path = "/opt/tool/nameless.desktop";
        platform.workspace().addDesktopEntry(nameless);
    }

    lv::platform::FakePlatform platform;
};

TEST_F(MPrefAppModelTest, ADesktopEntryBecomesAUserAddedApplication)
{
    const auto model =
        MPrefAppModel::modelAddWithAppPathUrl(QUrl::fromLocalFile("/usr/share/applications/org.kde.krita.desktop"));
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->toDictionary()
                == lv::Dictionary({
                    {"appPath", "/usr/share/applications/org.kde.krita.desktop"},
                    {"appType", 1},
                    {"bundleID", "org.kde.krita.desktop"},
                    {"appName", "Krita"},
                }));
}

TEST_F(MPrefAppModelTest, WhatTheEntryDoesNotSayStaysOutOfTheFile)
{
    const auto nameless = MPrefAppModel::modelAddWithAppPathUrl(QUrl::fromLocalFile("/opt/tool/nameless.desktop"));
    ASSERT_TRUE(nameless);
    EXPECT_TRUE(nameless->toDictionary()
                == lv::Dictionary({
                    {"appPath", "/opt/tool/nameless.desktop"},
                    {"appType", 1},
                    {"bundleID", "nameless.desktop"},
                }));

    // A path that no entry has, with a space in it, still gives a model.
    const auto unknown = MPrefAppModel::modelAddWithAppPathUrl(QUrl::fromLocalFile("/opt/tool/run me"));
    ASSERT_TRUE(unknown);
    EXPECT_TRUE(unknown->toDictionary() == lv::Dictionary({{"appPath", "/opt/tool/run me"}, {"appType", 1}}));
}

TEST_F(MPrefAppModelTest, NoAddressOrNoPathGivesNoModel)
{
    // An empty URL and a URL whose path is empty both give no model.
    EXPECT_FALSE(MPrefAppModel::modelAddWithAppPathUrl(QUrl()));
    EXPECT_FALSE(MPrefAppModel::modelAddWithAppPathUrl(QUrl("mailto:")));
}

} // namespace
