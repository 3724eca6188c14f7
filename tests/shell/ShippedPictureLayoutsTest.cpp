/*
 * Runs once for every listed tablet model and checks the layouts and pictures that the real main
 * bundle ships for it: the express-key page, the work-area page at four rotations, the pen page
 * and the key information window. Each test pairs a layout loaded through LVNibRegistry with the
 * preference data its page reads. expectDrawn requires a picture to be non-empty and to paint at
 * its centre. A last test without a model parameter walks the supported-device list: boot-loader
 * entries must have no board layout or board nib, yet still have pen data.
 */
#include "common/core/Bundle.h"
#include "common/core/LVNibRegistry.h"
#include "common/widgets/LVImageView.h"
#include "common/widgets/LVLanguageTextField.h"
#include "common/widgets/MHighlightedImageBtn.h"
#include "shell/KJJInfoView.h"
#include "shell/MGZQYBoardView.h"
#include "shell/MPenKJJVCPrefHandler.h"
#include "shell/MTabTableKJJInfoWindowController.h"
#include "shell/MTabletBoardMasonryPrefHandler.h"
#include "shell/MTabletBoardView.h"

#include "support/ListedModels.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using lv::test::ListedModel;

// A picture that exists in the bundle and draws something where it is shown.
void expectDrawn(const lv::Picture& picture, const QString& what)
{
    // A null or empty picture would give a zero-sized image below, so these assertions stop the
    // check first.
    ASSERT_FALSE(picture.isNull()) << what.toStdString();
    ASSERT_FALSE(picture.size().isEmpty()) << what.toStdString();
    // The picture is painted onto a transparent premultiplied image, so any alpha at the centre
    // means the picture drew there.
    QImage image(picture.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    picture.paint(painter, QRectF(QPointF(0, 0), picture.size()));
    painter.end();
    // Only the centre pixel is sampled, so a picture with a transparent middle fails even if it
    // draws at its edges.
    const QRgb centre = image.pixel(image.width() / 2, image.height() / 2);
    EXPECT_GT(qAlpha(centre), 0) << what.toStdString() << " draws nothing at its centre";
}

class ShippedPictureLayouts : public ::testing::TestWithParam<ListedModel> {};

TEST_P(ShippedPictureLayouts, TheExpressKeyPageHasItsLayoutAndTablet)
{
    const ListedModel& model = GetParam();
    // This is the express-key layout from the preference data; its board size is the reference for
    // the nib's size.
    const auto layout = MTabletBoardMasonryPrefHandler::setupHandler()->getPrefWithModelName(model.code());
    ASSERT_TRUE(layout && layout->board);
    const auto board = LVNibRegistry::loadFormNibWithName<MTabletBoardView>("MTabletBoardView_" + model.code());
    ASSERT_TRUE(board);
    // toSize rounds the preference size to whole pixels before comparing it with the widget size.
    EXPECT_EQ(board->size(), layout->board->size().toSize());
    const auto* picture = board->findChild<LVImageView*>("boardImage");
    ASSERT_TRUE(picture);
    expectDrawn(picture->image(), "the tablet picture");

    const auto keys = model.keys();
    for (std::size_t index = 0; index < keys.size(); ++index) {
        // Tags start at 1: key index 0 is looked up as keyButton1 and must carry mTag 1.
        const auto tag = std::int64_t(index + 1);
        auto* button = board->findChild<MHighlightedImageBtn*>(QStringLiteral("keyButton%1").arg(tag));
        ASSERT_TRUE(button) << "key " << tag;
        EXPECT_EQ(button->mTag, tag);
        // Every key must lie wholly inside the page's own rectangle.
        EXPECT_TRUE(QRect(QPoint(0, 0), board->size()).contains(button->geometry())) << "key " << tag;
        // Switching the key On makes shownImage return the picked picture, and that picture must
        // also draw.
        button->setState(MHighlightedImageBtn::State::On);
        expectDrawn(button->shownImage(), "a picked key");
        ASSERT_TRUE(layout->key_kjj && layout->key_kjj->mDefault);
        // The default key layout must hold a frame for every tag the page shows.
        EXPECT_TRUE(layout->key_kjj->frameForKey(tag)) << "key " << tag;
    }
    // This rules out extra keyButton children beyond the model's key count.
    EXPECT_EQ(board->findChildren<MHighlightedImageBtn*>(QRegularExpression("^keyButton")).size(),
              qsizetype(keys.size()));

    auto* wheel = board->findChild<MHighlightedImageBtn*>("wheelButton");
    // The wheel button and the wheel layout must both exist exactly when the model lists wheel
    // groups.
    EXPECT_EQ(bool(wheel), !model.wheelGroups().empty());
    EXPECT_EQ(bool(layout->wheel_kjj), !model.wheelGroups().empty());
    if (wheel) {
        // The wheel's tag comes after the last key; for example, with four keys it is 5.
        EXPECT_EQ(wheel->mTag, std::int64_t(keys.size() + 1)) << "the wheel's centre key follows the keys";
        wheel->setState(MHighlightedImageBtn::State::On);
        expectDrawn(wheel->shownImage(), "the picked wheel");
    }
}

TEST_P(ShippedPictureLayouts, TheWorkAreaPageHasTheTabletAtEveryRotation)
{
    const ListedModel& model = GetParam();
    // This is the width-to-height ratio of the tablet's maximum area, compared below with the
    // outlined area.
    const double tabletRatio = model.defaults->tabletInfo_pref->maxWidth / model.defaults->tabletInfo_pref->maxHeight;
    for (const int degrees : {0, 90, 180, 270}) {
        const QString name = QStringLiteral("MGZQYBoardView_%1_%2").arg(model.code()).arg(degrees);
        const auto view = LVNibRegistry::loadFormNibWithName<MGZQYBoardView>(name);
        ASSERT_TRUE(view) << name.toStdString();
        expectDrawn(view->ivBoard->image(), name);
        const QRectF area = view->ori_gzqyView_frame;
        // The ori_ frames are compared; the outlined tablet area must sit inside the picture's
        // frame.
        EXPECT_TRUE(view->ori_ivBoard_frame.contains(area)) << name.toStdString();
        // The outlined area has the tablet's own proportions, turned with the picture.
        const double drawnRatio = degrees % 180 == 0 ? area.width() / area.height() : area.height() / area.width();
        EXPECT_NEAR(drawnRatio, tabletRatio, 0.01) << name.toStdString();
        EXPECT_FALSE(view->getTransformContentSize().isEmpty()) << name.toStdString();
    }
}

TEST_P(ShippedPictureLayouts, ThePenPageHasItsLayoutAndPenPictures)
{
    // The pen preference for the model must exist and list at least one pen, and every pen's
    // picture must draw.
    const auto pref = MPenKJJVCPrefHandler::setupHandler()->getPrefWithModelName(GetParam().code());
    ASSERT_TRUE(pref);
    ASSERT_FALSE(pref->models.empty());
    for (const auto& pen : pref->models)
        expectDrawn(lv::Picture::named(pen->penImgName), pen->penImgName);
}

TEST_P(ShippedPictureLayouts, TheKeyInformationWindowHasATextForEveryKeyAndTheWheel)
{
    const ListedModel& model = GetParam();
    // The controller picks the nib name for the model, so the test loads the same layout the
    // window would.
    const QString nibName = MTabTableKJJInfoWindowController::getNibName(model.code());
    const auto view = LVNibRegistry::loadFormNibWithName<KJJInfoView>(nibName);
    ASSERT_TRUE(view) << nibName.toStdString();
    const QRect inside(QPoint(0, 0), view->size());
    // Only up to kMaxKeys labels are checked, even for models with more keys.
    const std::size_t keys = std::min<std::size_t>(model.keys().size(), KJJInfoView::kMaxKeys);
    for (std::size_t index = 1; index <= keys; ++index) {
        const auto* text = view->outlet(QStringLiteral("k%1Lab").arg(index));
        ASSERT_TRUE(text) << "key " << index;
        EXPECT_TRUE(inside.contains(text->geometry())) << "key " << index;
    }
    // A wheel label exists exactly when the model has wheel groups.
    EXPECT_EQ(view->outlet("wheelLab") != nullptr, !model.wheelGroups().empty());
}

// modelCodeOf gives each instance its model code as its name.
INSTANTIATE_TEST_SUITE_P(EveryListedTablet, ShippedPictureLayouts, ::testing::ValuesIn(lv::test::listedTablets()),
                         lv::test::modelCodeOf);

TEST(ShippedPictureLayouts, ATabletInItsBootLoaderHasNoPicture)
{
    const std::optional<lv::Value> list = lv::Bundle::main().plist("MHIDSupportDevices");
    ASSERT_TRUE(list);
    int bootLoaders = 0;
    for (const auto& entry : lv::objectArrayWithValue<MHIDDevice>(*list)) {
        // Only boot-loader entries are checked.
        if (entry->mTransport != lv::Transport::UsbBootLoader)
            continue;
        ++bootLoaders;
        EXPECT_FALSE(MTabletBoardMasonryPrefHandler::setupHandler()->getPrefWithModelName(entry->modelName));
        EXPECT_FALSE(lv::Bundle::main().nib("MTabletBoardView_" + entry->modelName));
        // The updater still names its pens.
        EXPECT_TRUE(MPenKJJVCPrefHandler::setupHandler()->getPrefWithModelName(entry->modelName));
    }
    // This keeps the loop from passing with nothing checked if the list held no boot-loader entry.
    EXPECT_GT(bootLoaders, 0);
}

} // namespace
