/*
 * Checks QtAppChooser, which opens a file dialog for picking one .desktop entry and reports the
 * outcome through a completion. The fixture records every completion call in `endings` and finds
 * the dialog as a child of its window. Tests drive the dialog directly by accepting or rejecting
 * it, or end it through the panel that begin returns. They then check the response code, the path,
 * the modality and the placement over the window.
 */
#include "linux/QtAppChooser.h"

#include "linux/DesktopEntryFixtures.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <vector>

using lv::platform::AppChooser;
using lv::platform::QtAppChooser;

namespace {

struct Ending {
    int response;
    QString path;
};

class QtAppChooserTest : public ::testing::Test {
protected:
    // Each completion call appends one Ending, so the size of `endings` counts how many times the
    // chooser reported.
    AppChooser::Completion record()
    {
        return [this](int response, const QString& path) { endings.push_back({response, path}); };
    }

    // This only works because the chooser parents the dialog to the window. With more than one
    // dialog under the window it could find an old one, so a test that opens several must remove
    // each one after use.
    QFileDialog* dialog() { return window.findChild<QFileDialog*>(); }

    // Declared before `chooser`, so the chooser is destroyed before the window it opened a dialog
    // over.
    QWidget window;
    QtAppChooser chooser;
    std::vector<Ending> endings;
};

TEST_F(QtAppChooserTest, OpensAWindowModalDialogForOneEntry)
{
    chooser.begin(&window, QStringLiteral("Applications"), record());
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog()->fileMode(), QFileDialog::ExistingFile);
    EXPECT_TRUE(endings.empty());
}

TEST_F(QtAppChooserTest, OpensCentredOverTheWindowOfTheWidgetItWasGiven)
{
    // Away from the centre of the offscreen screen (800 by 800), and far enough inside it that the chooser is not
    // pushed back onto it.
    window.setGeometry(100, 200, 700, 560);
    window.show();
    // The chooser is given a child control, not the window, and must climb to the control's window
    // for both parent and centre.
    auto* control = new QWidget(&window);
    chooser.begin(control, QStringLiteral("Applications"), record());
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->parentWidget(), &window);
    ASSERT_NE(dialog()->windowHandle(), nullptr);
    EXPECT_EQ(dialog()->windowHandle()->transientParent(), window.windowHandle());
    // The window's frame centre is near (450, 480); a tolerance of 2 absorbs rounding in the frame
    // geometry.
    const QPoint offset = dialog()->frameGeometry().center() - window.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2) << "centred over the window, off by " << offset.x() << ", " << offset.y();
}

TEST_F(QtAppChooserTest, TheFileFilterCarriesTheGivenNameBeforeItsPattern)
{
    for (const QString& name : {QStringLiteral("应用程序"), QStringLiteral("Applications")}) {
        const auto panel = chooser.begin(&window, name, record());
        ASSERT_NE(dialog(), nullptr);
        EXPECT_EQ(dialog()->nameFilters(), QStringList{name + QStringLiteral(" (*.desktop)")});
        panel->end(AppChooser::responseCancel);
        // Deleting this round's dialog keeps dialog() from finding it again in the next round.
        delete dialog();
    }
}

TEST_F(QtAppChooserTest, AcceptingGivesOkAndTheChosenFileEvenWhenThePanelWasDropped)
{
    const QString entry = fixtures::entryPath("org.example.Editor.desktop");
    // The panel that begin returns is dropped at once, and the completion must still come when the
    // dialog is accepted.
    chooser.begin(&window, QStringLiteral("Applications"), record());
    dialog()->selectFile(entry);
    // What the dialog's Open button does.
    QMetaObject::invokeMethod(dialog(), "accept");
    ASSERT_EQ(endings.size(), 1u);
    EXPECT_EQ(endings[0].response, AppChooser::responseOK);
    EXPECT_EQ(endings[0].path, entry);
}

TEST_F(QtAppChooserTest, CancellingGivesCancelWithoutAFile)
{
    chooser.begin(&window, QStringLiteral("Applications"), record());
    dialog()->reject();
    ASSERT_EQ(endings.size(), 1u);
    EXPECT_EQ(endings[0].response, AppChooser::responseCancel);
    EXPECT_EQ(endings[0].path, QString());
}

TEST_F(QtAppChooserTest, EndingItGivesThatResponseOnce)
{
    const auto panel = chooser.begin(&window, QStringLiteral("Applications"), record());
    // QPointer becomes null if ending the panel deletes the dialog, so the check below holds
    // whether it was hidden or deleted.
    QPointer<QFileDialog> shown = dialog();
    // -1001 is no response of the chooser's own, and end passes any code through. The second call
    // must not report again.
    panel->end(-1001);
    panel->end(-1001);
    ASSERT_EQ(endings.size(), 1u);
    EXPECT_EQ(endings[0].response, -1001);
    EXPECT_EQ(endings[0].path, QString());
    EXPECT_TRUE(!shown || !shown->isVisible());
}

} // namespace
