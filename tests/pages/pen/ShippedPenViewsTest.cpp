/*
 * Checks the shipped bundle's pen pages for every listed tablet. For each pen shape a model's
 * layout lists, the named pen view loads and sets itself up from the shape. It then shows just the
 * rows the shape asks for, right of the pen picture and level with it, and stacked without
 * overlap. A second test checks that every choice-list function and every pen name has an English
 * text.
 */
#include "support/ListedModels.h"

#include "common/core/Bundle.h"
#include "common/core/LVNibRegistry.h"
#include "common/core/StringsTable.h"
#include "common/widgets/LVImageView.h"
#include "pages/keys/KJJChoiceList.h"
#include "pages/keys/NTabletKJJViewItem.h"
#include "pages/pen/MPenView.h"
#include "platform/fake/FakePlatform.h"
#include "prefs/MPrefKJJKeyModel.h"
#include "shell/MPenKJJVCModel.h"
#include "shell/MPenKJJVCPrefHandler.h"

#include <gtest/gtest.h>

namespace lv::test {
namespace {

// Every pen shape of every listed tablet as the pen-button page shows it from the shipped bundle.
class ShippedPenViews : public ::testing::TestWithParam<ListedModel> {
protected:
    // The rows' titles are texts of the interface language, which the user defaults name.
    platform::FakePlatform platform;
};

TEST_P(ShippedPenViews, EachShapeHasItsPenViewWithARowLevelWithEachButtonItOffers)
{
    // The layout is looked up by the tablet's model code in the shipped layouts.
    const auto layout = MPenKJJVCPrefHandler::setupHandler()->getPrefWithModelName(GetParam().code());
    ASSERT_TRUE(layout);
    ASSERT_FALSE(layout->models.empty());
    for (const std::shared_ptr<MPenKJJVCModel>& shape : layout->models) {
        SCOPED_TRACE(shape->penXibName.toStdString());
        std::unique_ptr<MPenView> view = LVNibRegistry::loadFormNibWithName<MPenView>(shape->penXibName);
        ASSERT_TRUE(view);
        // A fixed size so the geometry checks do not rest on the view's default size.
        view->resize(480, 440);
        view->setupUIWithPrefModel(shape);
        const QRect picture = view->ivPen().geometry();
        // Indexed by the key type below, so its order must match the up, down and nib key values.
        const bool needs[] = {shape->needUpPop, shape->needDownPop, shape->needNibPop};
        for (const MPenView::KeyType type : MPenView::kKeyTypes) {
            const NTabletKJJViewItem& row = view->row(type);
            // isVisibleTo asks whether the row would show inside the view, even though the view
            // itself is never shown.
            EXPECT_EQ(row.isVisibleTo(view.get()), needs[type]) << row.objectName().toStdString();
            if (!needs[type])
                continue;
            EXPECT_TRUE(view->rect().contains(row.geometry())) << row.objectName().toStdString();
            // The row starts right of the picture, and its vertical centre lies within the
            // picture's height.
            EXPECT_GT(row.geometry().left(), picture.right());
            EXPECT_GE(row.geometry().center().y(), picture.top());
            EXPECT_LE(row.geometry().center().y(), picture.bottom());
            // A shown row must have a choice list with at least one entry.
            ASSERT_TRUE(view->popModels(type));
            EXPECT_FALSE(view->popModels(type)->empty());
        }
        // Rows one above the other, never over each other.
        EXPECT_LT(view->row(MPenView::kUpKey).geometry().bottom(), view->row(MPenView::kNibKey).geometry().top());
        if (shape->needDownPop) {
            EXPECT_LT(view->row(MPenView::kUpKey).geometry().bottom(), view->row(MPenView::kDownKey).geometry().top());
            EXPECT_LT(view->row(MPenView::kDownKey).geometry().bottom(), view->row(MPenView::kNibKey).geometry().top());
        }
    }
}

// One instance per listed tablet, named by its model code.
INSTANTIATE_TEST_SUITE_P(EveryListedTablet, ShippedPenViews, ::testing::ValuesIn(listedTablets()), modelCodeOf);

TEST(ShippedPenChoiceLists, EveryFunctionAndPenShapeHasItsEnglishText)
{
    const std::optional<StringsTable> english = Bundle::main().strings(QStringLiteral("en"));
    ASSERT_TRUE(english);
    for (const char* name : {"MPenUpKeyPopPref", "MPenDownKeyPopPref", "MPenNibKeyPopPref"}) {
        // The three lists are the up, down and nib choice lists the pen view offers.
        const auto list = loadChoiceList<MPrefKJJKeyModel>(QString::fromLatin1(name));
        ASSERT_TRUE(list) << name;
        for (const auto& function : *list)
            EXPECT_TRUE(english->contains(function->mName.value_or(QString()))) << name;
    }
    const auto layouts = MPenKJJVCPrefHandler::setupHandler();
    // Pen names come from every listed model's layout, so a shape added to any layout needs its
    // English text.
    for (const ListedModel& model : listedTablets()) {
        const auto layout = layouts->getPrefWithModelName(model.code());
        ASSERT_TRUE(layout) << model.code().toStdString();
        for (const auto& shape : layout->models)
            EXPECT_TRUE(english->contains(shape->penName)) << shape->penName.toStdString();
    }
}

} // namespace
} // namespace lv::test
