#include "support/Models.h"
#include "support/TabPagesRoad.h"

#include "common/core/LVNibRegistry.h"
#include "pages/pen/MPenYGBezierView.h"
#include "prefs/MPenYGPref.h"
#include "prefs/MTabletInfoPref.h"
#include "shell/MContentTabVC.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace lv::test {
namespace {

using lv::platform::FakeDisplays;

// The pressure page as the application makes it, over the application's own wiring and a KT202.
class PressurePageRoadTest : public ::testing::Test, public TabPagesRoad {
protected:
    void TearDown() override
    {
        page.reset();
        LVNibRegistry::unregisterNib(QStringLiteral("MTabContentPenYGTJVC"));
    }
    void SetUp() override
    {
        platform.displays().setDisplays({FakeDisplays::display(1, QStringLiteral("eDP-1"), {0, 0, 1600, 1000}, true)});
        ASSERT_NO_FATAL_FAILURE(connect(kModelKT202));
        registerPages();
        page = LVNibRegistry::loadFormNibWithName<MContentTabVC>(QStringLiteral("MTabContentPenYGTJVC"));
        ASSERT_TRUE(page);
        page->viewDidLoad();
    }
    // The pressure the desktop gets for a touch of `raw`.
    double postedPressure(std::uint16_t raw)
    {
        // Far from the last touch in place and time, so it is no double click.
        platform.scheduler().advance(lv::platform::seconds(5));
        takeEvents();
        touchAt += 200;
        pen.touch(touchAt, touchAt, raw);
        pen.lift();
        for (const SyntheticEvent& event : takeEvents()) {
            if (event.fields.contains(EventField::kPressure) && event.fields.at(EventField::kPressure) > 0)
                return event.fields.at(EventField::kPressure);
        }
        ADD_FAILURE() << "no pressure posted";
        return 0;
    }
    void mouse(QWidget& editor, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, editor.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&editor, &event);
    }

    std::unique_ptr<MContentTabVC> page;
    double touchAt = 0;
};

TEST_F(PressurePageRoadTest, ACurveDrawnOnThePageChangesThePressureThePenPostsAtOnce)
{
    const double maxPress = document().tabletInfo_pref->maxPress;
    const auto half = std::uint16_t(maxPress / 2);
    const double before = postedPressure(half);

    // Control point 1 dragged from where it is up to the top-left corner: a curve that rises at once.
    auto* editor = page->findChild<MPenYGBezierView*>(QStringLiteral("mBezierView"));
    ASSERT_NE(editor, nullptr);
    const QPointF grab = editor->widgetPoint(editor->model().ctrlPoint1());
    QEnterEvent enter(grab, grab, editor->mapToGlobal(grab));
    QApplication::sendEvent(editor, &enter);
    mouse(*editor, QEvent::MouseButtonPress, grab, Qt::LeftButton);
    mouse(*editor, QEvent::MouseMove, {1, 1}, Qt::LeftButton);
    mouse(*editor, QEvent::MouseButtonRelease, {1, 1}, Qt::NoButton);
    ASSERT_LT(document().pen_yg_pref->mBezier->ctrl_point1->x_scale, 0.01);
    ASSERT_GT(document().pen_yg_pref->mBezier->ctrl_point1->y_scale, 0.99);

    const double after = postedPressure(half);
    EXPECT_GT(after, before + 0.1) << "the same touch now posts a harder stroke";
    EXPECT_NEAR(after, document().pen_yg_pref->getOutputPressScaleWithInputPressScale(half / maxPress), 0.01);
}

} // namespace
} // namespace lv::test
