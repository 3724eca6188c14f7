#include "CurvePoints.h"

#include "pages/pen/MPenYGBezierView.h"

#include "prefs/MPenYGBezier.h"
#include "prefs/MPenYGBezierPoint.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

// The curve editor as the pressure page shows it, 300 by 300 pixels, driven by the pointer events a user's mouse
// makes: a press on a handle, moves with the button held, and the release.
struct MPenYGBezierViewTest : ::testing::Test {
    MPenYGBezierViewTest()
    {
        setCurve(*bezier, {0.3, 0.3}, {0.7, 0.7});
        view.setMSize({300, 300});
        view.refreshBezier(bezier);
        view.setBezierToSave([this] { ++saves; });
    }
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, view.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    }
    // Grabs the handle of a control point (in the editor's coordinates), moves through `way` (pixels of the
    // widget) with the button held and lets go at its end.
    void drag(QPointF controlPoint, std::initializer_list<QPointF> way)
    {
        const QPointF grab = view.widgetPoint(controlPoint);
        QEnterEvent enter(grab, grab, view.mapToGlobal(grab));
        QApplication::sendEvent(&view, &enter);
        mouse(QEvent::MouseButtonPress, grab, Qt::LeftButton);
        for (const QPointF at : way)
            mouse(QEvent::MouseMove, at, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, *std::prev(way.end()), Qt::NoButton);
    }

    std::shared_ptr<MPenYGBezier> bezier = std::make_shared<MPenYGBezier>();
    MPenYGBezierView view;
    int saves = 0;
};

TEST_F(MPenYGBezierViewTest, TheEdgePixelsAndAnyPointBeyondThemStoreTheEdges)
{
    // The first and last pixel of each side stand for the edges: x = pixel / 299, y = (299 - pixel) / 299.
    const struct {
        const char* name;
        bool first;
        std::initializer_list<QPointF> way;
        QPointF stored;
    } cases[] = {
        {"bottom-left pixel", true, {{0, 299}}, {0, 0}},
        {"top-left pixel", true, {{0, 0}}, {0, 1}},
        {"out below", true, {{90, 250}, {90, 340}}, {90.0 / 299, 0}},
        {"out past the bottom-left corner", true, {{40, 260}, {-50, 420}}, {0, 0}},
        {"out past the top-left corner", true, {{-20, -20}}, {0, 1}},
        {"top-right pixel", false, {{299, 0}}, {1, 1}},
        {"bottom-right pixel", false, {{299, 299}}, {1, 0}},
        {"out above", false, {{210, 40}, {210, -60}}, {210.0 / 299, 1}},
        {"out past the bottom-right corner", false, {{250, 250}, {330, 360}}, {1, 0}},
        {"out to the right", false, {{320, 150}}, {1, 149.0 / 299}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setCurve(*bezier, {0.3, 0.3}, {0.7, 0.7});
        view.refreshBezier(bezier);
        saves = 0;
        drag(c.first ? view.model().ctrlPoint1() : view.model().ctrlPoint2(), c.way);
        const auto& point = c.first ? bezier->ctrl_point1 : bezier->ctrl_point2;
        EXPECT_NEAR(point->x_scale, c.stored.x(), 1e-12);
        EXPECT_NEAR(point->y_scale, c.stored.y(), 1e-12);
        EXPECT_GE(saves, 1);
    }
}

TEST_F(MPenYGBezierViewTest, LeavingDuringADragSavesThePointOnTheEdgeOnce)
{
    // From inside straight out below: the point lands on the bottom edge and is saved there, once.
    drag(view.model().ctrlPoint1(), {{90, 200}, {90, 360}, {90, 400}});
    EXPECT_EQ(bezier->ctrl_point1->y_scale, 0.0);
    EXPECT_EQ(saves, 1) << "further steps outside, and the release, change nothing";
}

} // namespace
