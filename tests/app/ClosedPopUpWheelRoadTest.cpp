/*
 * Tests that turning the mouse wheel over closed pop-up buttons in the settings window changes
 * nothing. Each test opens the window on one tab of a plugged-in model and sometimes makes a
 * choice first. It then hands each button to expectNotchesChooseNothing, which snapshots the
 * button, the settings file, the settings document, the language default and the shown windows,
 * turns one notch each way and compares. settle runs the fake scheduler and Qt's pending events,
 * and follows every action so its effects are visible to the next check.
 */
#include "support/Models.h"
#include "support/TabPagesRoad.h"
#include "support/WheelNotch.h"

#include "common/core/LVLocalizedString.h"
#include "common/core/Value.h"
#include "common/widgets/LVPopUpButton.h"
#include "pages/keys/MTabletKeyKJJView.h"
#include "pages/keys/NTabletKJJViewItem.h"
#include "pages/pen/MPenView.h"
#include "pages/pen/MTabContentPenKJJVC.h"
#include "platform/fake/FakeDisplays.h"
#include "prefs/MPrefKJJKeyModel.h"
#include "prefs/MTabletGZQYPref.h"
#include "shell/MContentVC.h"
#include "shell/MTabletBoardView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <memory>
#include <set>

// The mouse wheel turned over a closed pull-down or pop-up of the settings window, on the pages as the application
// makes them: the turn chooses nothing, saves nothing, opens nothing, and scrolls whatever holds the control.

namespace lv::test {
namespace {

using lv::platform::FakeDisplays;

// Counts the wheel turns that reach a widget.
class WheelCounter : public QObject {
public:
    int turns = 0;

protected:
    // Only counts: returning the base result lets the wheel event go on, so counting never changes
    // scrolling.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Wheel)
            ++turns;
        return QObject::eventFilter(watched, event);
    }
};

class ClosedPopUpWheelRoad : public ::testing::Test, public TabPagesRoad {
protected:
    void TearDown() override
    {
        // The window is destroyed before settle, so its deferred deletions run while the fixture
        // still exists.
        content.reset();
        settle();
    }
    // Call with ASSERT_NO_FATAL_FAILURE: `model` plugged in, the settings window showing the tab of `type`.
    void open(const QString& model, ContentTabType type)
    {
        // Gives the pages exactly one display to offer.
        platform.displays().setDisplays({FakeDisplays::display(1, QStringLiteral("eDP-1"), {0, 0, 1600, 1000}, true)});
        ASSERT_NO_FATAL_FAILURE(connect(model));
        registerPages();
        content = std::make_unique<MContentVC>(*manager, *store, themes);
        content->resize(1100, 760);
        content->show();
        content->viewDidLoad();
        settle();
        // Selects the first row whose type matches in any section; FAIL is reached only when no
        // row does.
        const auto& sections = content->dataSource().sections;
        for (int s = 0; s < int(sections.size()); ++s) {
            for (int r = 0; r < int(sections[std::size_t(s)]->rows.size()); ++r) {
                if (sections[std::size_t(s)]->rows[std::size_t(r)]->mType == type) {
                    content->didSelectItemAtIndexPath({s, r});
                    settle();
                    ASSERT_NE(content->curTabVC(), nullptr);
                    return;
                }
            }
        }
        FAIL() << "no tab of type " << int(type);
    }
    void settle()
    {
        // Scheduled tasks run first, then widgets deleted with deleteLater are deleted, then other
        // posted events are handled, so each check sees the state after all pending work.
        platform.scheduler().runUntilIdle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    LVPopUpButton* control(const QString& name) const
    {
        // Null while no window exists, so the callers' ASSERT_NE catches a missing window as well
        // as a wrong name.
        return content ? content->findChild<LVPopUpButton*>(name) : nullptr;
    }
    QByteArray storedFile() const
    {
        QFile file(store->prefPath());
        // An absent or unreadable file reads as empty, so both snapshots agree when no file is
        // ever written.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static std::set<QWidget*> shownWindows()
    {
        std::set<QWidget*> shown;
        // Only visible top-level widgets count. Comparing the sets from before and after the turns
        // catches any window they open.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                shown.insert(window);
        }
        return shown;
    }
    // Call with ASSERT_NO_FATAL_FAILURE: a notch towards the user, then one away, over the control named `name`
    // in `holder`.
    void expectNotchesChooseNothing(const QString& name, const QWidget* holder = nullptr)
    {
        // With a holder, the search stays inside it, which tells apart buttons that share a name
        // in different rows.
        LVPopUpButton* button = holder ? holder->findChild<LVPopUpButton*>(name) : control(name);
        ASSERT_NE(button, nullptr) << qPrintable(name);
        const QString title = button->currentText();
        const int index = button->currentIndex();
        const QByteArray file = storedFile();
        const Dictionary settings = document().toDictionary();
        const QVariant language = platform.userDefaults().value(LVAppLanguageKey);
        const std::set<QWidget*> windows = shownWindows();
        // A notch towards the user, then one away. Title and index are checked after each notch,
        // not only at the end.
        for (const int notches : {-1, 1}) {
            turnWheel(*button, notches);
            settle();
            EXPECT_EQ(button->currentText(), title) << qPrintable(name) << ", notches " << notches;
            EXPECT_EQ(button->currentIndex(), index) << qPrintable(name) << ", notches " << notches;
        }
        EXPECT_EQ(storedFile(), file) << qPrintable(name) << ": the settings file is as it was";
        EXPECT_EQ(document().toDictionary(), settings) << qPrintable(name);
        EXPECT_EQ(platform.userDefaults().value(LVAppLanguageKey), language) << qPrintable(name);
        EXPECT_EQ(shownWindows(), windows) << qPrintable(name) << ": no window opened";
        // The fake platform's application chooser and alert dialogs are checked on their own,
        // apart from the window set.
        EXPECT_FALSE(platform.appChooser().isShowing()) << qPrintable(name);
        EXPECT_EQ(platform.dialogs().showingAlertCount(), 0u) << qPrintable(name);
    }

    std::unique_ptr<MContentVC> content;
};

TEST_F(ClosedPopUpWheelRoad, OnThePenButtonPageALowerButtonKeepsItsApplication)
{
    ASSERT_NO_FATAL_FAILURE(open(kModelKT202, ContentTabType::PenKJJ));
    // A desktop entry that the fake chooser can return for the lower pen button.
    const QString pythonPath = QStringLiteral("/usr/share/applications/python3.11.desktop");
    platform::DesktopEntry python;
    python.id = QStringLiteral("python3.11.desktop");
    python.path = pythonPath;
    python.name = QStringLiteral("Python (v3.11)");
    platform.workspace().addDesktopEntry(python);
    auto* page = qobject_cast<MTabContentPenKJJVC*>(content->curTabVC());
    ASSERT_NE(page, nullptr);
    MPenView* pen = page->mPenView();
    ASSERT_NE(pen, nullptr);
    // The test takes the pop-up index of a choice to be its position in the model list plus one;
    // if several choices match, the last one counts.
    const auto& choices = *pen->popModels(MPenView::kDownKey);
    int openApp = -1;
    for (std::size_t position = 0; position < choices.size(); ++position) {
        if (choices[position]->mName == QStringLiteral("MKeyEvent_OpenApp"))
            openApp = int(position) + 1;
    }
    ASSERT_GT(openApp, 0);
    // Choosing the open-application action asks the fake chooser, which is then answered with the
    // entry added above.
    emit pen->row(MPenView::kDownKey).mPopBtn().activated(openApp);
    settle();
    platform.appChooser().choose(pythonPath);
    settle();
    ASSERT_EQ(control(QStringLiteral("downPopBtn"))->currentText(), QStringLiteral("Python (v3.11)"));

    // The other pen button and the pen choice are checked too; afterwards the lower button must
    // still show the chosen application.
    for (const char* name : {"downPopBtn", "upPopBtn", "mPenChoosePopUpBtn"})
        ASSERT_NO_FATAL_FAILURE(expectNotchesChooseNothing(QString::fromLatin1(name)));
    EXPECT_EQ(control(QStringLiteral("downPopBtn"))->currentText(), QStringLiteral("Python (v3.11)"));
}

TEST_F(ClosedPopUpWheelRoad, OnTheExpressKeyPageAKeyRowOpensNoDialogAndTheTurnScrollsItsPanel)
{
    ASSERT_NO_FATAL_FAILURE(open(kModelKT202, ContentTabType::TabletKJJ));
    auto* board = content->findChild<MTabletBoardView*>();
    ASSERT_NE(board, nullptr);
    // Clicking the second key on the board shows the key panel, whose rows sit in a scroll area.
    auto* key2 = board->findChild<QAbstractButton*>(QStringLiteral("keyButton2"));
    ASSERT_NE(key2, nullptr);
    key2->click();
    settle();
    auto* panel = content->findChild<MTabletKeyKJJView*>();
    ASSERT_TRUE(panel && panel->isVisible());
    auto* rows = panel->findChild<QScrollArea*>(QStringLiteral("mCollectionView"));
    ASSERT_NE(rows, nullptr);
    WheelCounter reached;
    // The counter sits on the viewport, which receives a scroll area's wheel events.
    rows->viewport()->installEventFilter(&reached);

    auto* k2 = panel->findChild<QWidget*>(QStringLiteral("NTabletKJJViewItem-1"));
    ASSERT_NE(k2, nullptr);
    ASSERT_NO_FATAL_FAILURE(expectNotchesChooseNothing(QStringLiteral("mPopBtn"), k2));
    EXPECT_EQ(reached.turns, 2) << "both notches went on to the panel's scroll area";
}

TEST_F(ClosedPopUpWheelRoad, OnAPenDisplaysWorkAreaPageTheRotationStays)
{
    ASSERT_NO_FATAL_FAILURE(open(kModelTD156, ContentTabType::TabletGZQY));
    LVPopUpButton* rotation = control(QStringLiteral("mBoardDegreesPopUpBtn"));
    ASSERT_NE(rotation, nullptr);
    const int ninety = rotation->findText(QStringLiteral("90°"));
    // An index above 0 means 90° is present and is not the first item.
    ASSERT_GT(ninety, 0);
    emit rotation->activated(ninety);
    settle();
    // The choice must reach the document before the wheel checks start, since they snapshot the
    // rotation as it is at that point.
    ASSERT_EQ(document().tablet_gzqy_pref->mBoardDegrees, 90);

    for (const char* name : {"mBoardDegreesPopUpBtn", "mScreenPopUpBtn", "mBoardTypePopUpBtn"})
        ASSERT_NO_FATAL_FAILURE(expectNotchesChooseNothing(QString::fromLatin1(name)));
    EXPECT_EQ(document().tablet_gzqy_pref->mBoardDegrees, 90);
    EXPECT_EQ(rotation->currentText(), QStringLiteral("90°"));
}

TEST_F(ClosedPopUpWheelRoad, OnTheSettingsTabTheLanguageStays)
{
    ASSERT_NO_FATAL_FAILURE(open(kModelKT202, ContentTabType::CommonSetting));
    ASSERT_NO_FATAL_FAILURE(expectNotchesChooseNothing(QStringLiteral("languagePop")));
    // The language handler is checked too, on top of the stored language default that the helper
    // compares.
    EXPECT_EQ(languages.handler.getUserLanguage(), QStringLiteral("zh-Hans"));
}

} // namespace
} // namespace lv::test
