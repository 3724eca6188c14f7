/*
 * Checks the pen layouts that MPenKJJVCPrefHandler loads. setupHandler builds the handler from the
 * shipped layouts, and getPrefWithModelName looks a model up, giving an empty pointer for a name
 * it does not know. MPenKJJVCPref::withDictionary turns one layout dictionary into a pref that
 * holds a key-to-pen map and a list of pen shapes. The second test walks the bundle's list of
 * supported devices and checks each listed model against the shipped layouts.
 */
#include "shell/MPenKJJVCPrefHandler.h"
#include "common/core/Bundle.h"
#include "support/Models.h"

#include <gtest/gtest.h>

using lv::test::kModelKT203;

TEST(MPenKJJVCPrefHandler, ShippedLayoutOfOneModel)
{
    const auto handler = MPenKJJVCPrefHandler::setupHandler();
    // kModelKT203's shipped layout puts pens on keys "1" and "3" only. It lists two pen shapes:
    // the first pops down, and the second is 400 high and has a nib key pop-up.
    const auto pref = handler->getPrefWithModelName(kModelKT203);
    ASSERT_TRUE(pref);
    const std::map<QString, QString> pens{{QStringLiteral("1"), QStringLiteral("P01")},
                                          {QStringLiteral("3"), QStringLiteral("P03")}};
    EXPECT_EQ(pref->pen, pens);
    ASSERT_EQ(pref->models.size(), 2u);
    EXPECT_EQ(pref->models[0]->penName, QStringLiteral("双键笔"));
    EXPECT_TRUE(pref->models[0]->needDownPop);
    EXPECT_FALSE(pref->models[1]->needDownPop);
    EXPECT_EQ(pref->models[1]->penImgHeight, 400.0);
    EXPECT_FALSE(pref->models[1]->nibKeyPopPref.isEmpty());

    // A model missing from the shipped layouts gives a null pref, not a fallback layout.
    EXPECT_FALSE(handler->getPrefWithModelName(QStringLiteral("KT999")));
}

TEST(MPenKJJVCPrefHandler, EveryListedModelHasPens)
{
    const std::optional<lv::Value> list = lv::Bundle::main().plist(QStringLiteral("MHIDSupportDevices"));
    ASSERT_TRUE(list && list->isArray());
    const auto handler = MPenKJJVCPrefHandler::setupHandler();
    // The count lets the final check fail if the list held no usable entry and the loop checked
    // nothing.
    int models = 0;
    for (const lv::Value& entry : list->toArray()) {
        // Entries that are not dictionaries, or that lack a modelName, are skipped rather than
        // failed.
        if (!entry.isDictionary())
            continue;
        const auto name = entry.toDictionary().find(QStringLiteral("modelName"));
        if (name == entry.toDictionary().end())
            continue;
        ++models;
        const auto pref = handler->getPrefWithModelName(name->second.toString());
        ASSERT_TRUE(pref) << name->second.toString().toStdString();
        EXPECT_FALSE(pref->pen.empty()) << name->second.toString().toStdString();
        EXPECT_FALSE(pref->models.empty()) << name->second.toString().toStdString();
    }
    EXPECT_GT(models, 0);
}

TEST(MPenKJJVCPref, PenNamesKeepOnlyTexts)
{
    // Key "2" maps to an integer and the second models entry is text; withDictionary drops both,
    // as the expectations below show.
    const lv::Dictionary layout{
        {QStringLiteral("pen"),
         lv::Dictionary{{QStringLiteral("1"), QStringLiteral("P01")}, {QStringLiteral("2"), std::int64_t(5)}}},
        {QStringLiteral("models"),
         lv::Array{lv::Dictionary{{QStringLiteral("penName"), QStringLiteral("a")}}, QStringLiteral("not a shape")}},
    };
    const auto pref = MPenKJJVCPref::withDictionary(layout);
    const std::map<QString, QString> pens{{QStringLiteral("1"), QStringLiteral("P01")}};
    EXPECT_EQ(pref->pen, pens);
    ASSERT_EQ(pref->models.size(), 1u);
    EXPECT_EQ(pref->models[0]->penName, QStringLiteral("a"));

    // A "pen" that is text rather than a dictionary gives an empty map, not a failure.
    EXPECT_TRUE(MPenKJJVCPref::withDictionary({{QStringLiteral("pen"), QStringLiteral("P01")}})->pen.empty());
}
