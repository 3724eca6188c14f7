/*
 * Tests the base views and the view controller. LVView and GBaseView start with a transparent
 * background. Each finds a tagged view only among its direct children of its own class, taking the
 * first one added. An LVViewController logs its load and its destruction under its class name at
 * info level. Notifications it observes stop reaching it once it is destroyed.
 */
#include "common/widgets/GBaseView.h"
#include "common/widgets/LVView.h"
#include "common/widgets/LVViewController.h"

#include "common/core/LVNC.h"
#include "support/RecordedMessages.h"

#include <gtest/gtest.h>

namespace {

TEST(LVViewTest, StartsClear)
{
    LVView view;
    EXPECT_EQ(view.backgroundColor(), QColor(Qt::transparent));
    GBaseView base;
    EXPECT_EQ(base.backgroundColor(), QColor(Qt::transparent));
}

TEST(LVViewTest, TagsAreFoundAmongDirectChildrenOfTheirOwnClassOnly)
{
    LVView root;
    auto* plain = new QWidget(&root);
    auto* base = new GBaseView(&root);
    base->fTag = 7;
    auto* untagged = new LVView(&root);
    auto* seven = new LVView(&root);
    seven->lvTag = 7;
    auto* nested = new LVView(untagged);
    nested->lvTag = 9;
    auto* secondSeven = new LVView(&root);
    secondSeven->lvTag = 7;
    Q_UNUSED(plain);

    // Views never tagged have tag 0, so asking for 0 finds the first such LVView, not the plain
    // QWidget or the GBaseView before it.
    EXPECT_EQ(root.viewWithLVTag(0), untagged) << "tag 0 finds the first view never tagged";
    EXPECT_EQ(root.viewWithLVTag(7), seven)
        << "the first in the order they were added; a GBaseView's tag is not an LVView's";
    EXPECT_EQ(root.viewWithLVTag(9), nullptr) << "deeper views are not searched";

    GBaseView bases;
    auto* lv = new LVView(&bases);
    lv->lvTag = 3;
    auto* three = new GBaseView(&bases);
    three->fTag = 3;
    auto* deeper = new GBaseView(three);
    deeper->fTag = 4;
    EXPECT_EQ(bases.viewWithFTag(3), three);
    EXPECT_EQ(bases.viewWithFTag(4), nullptr);
}

// Q_OBJECT gives the subclass its own meta-object, so the logged class name is SettingsPage rather
// than LVViewController.
class SettingsPage : public LVViewController {
    Q_OBJECT
public:
    using LVViewController::LVViewController;
};

TEST(LVViewControllerTest, LogsItsLoadAndItsEndUnderItsClassName)
{
    // Captures info-level messages while the log object lives, so the lines logged in the block
    // below can be counted.
    lv::test::RecordedMessages log(QtInfoMsg);
    {
        SettingsPage page;
        page.viewDidLoad();
    }
    EXPECT_EQ(log.linesWith("SettingsPage viewDidLoad").size(), 1);
    EXPECT_EQ(log.linesWith("SettingsPage delloc").size(), 1);
}

TEST(LVViewControllerTest, AFreedPageReceivesNothingAfterwards)
{
    int calls = 0;
    {
        SettingsPage page;
        page.viewDidLoad();
        LVNC::addObserver(
            &page, [&](const LVNotification&) { ++calls; }, "SomeNoti");
        LVNC::postNotificationName("SomeNoti");
    }
    // The page was the observer's owner, so after its destruction this post must not run the
    // lambda, and calls stays at 1.
    LVNC::postNotificationName("SomeNoti");
    EXPECT_EQ(calls, 1);
}

} // namespace

#include "ViewsTest.moc"
