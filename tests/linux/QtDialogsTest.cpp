/*
 * Checks QtDialogs, which shows alerts as message boxes and open and save panels as file dialogs,
 * each reporting through a completion. Tests find the visible dialog among the top-level widgets
 * and act on it as a user would. They then check what the completion received: the index of the
 * pressed button and the field text for alerts, or an optional path for panels. Other tests check
 * parenting, window modality and centring over the window of the widget given, with the active
 * window as the fallback. After closing a dialog, tests flush deferred deletions so that a later
 * search finds only the next dialog.
 */
#include "linux/QtDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <functional>
#include <optional>

using lv::platform::Dialogs;
using lv::platform::QtDialogs;

namespace {

// Gives the first visible top-level widget of type Dialog, or null. A dialog that has been closed
// but not yet deleted is hidden, so it is skipped.
template <class Dialog>
Dialog* showingDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<Dialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Matches by exact button text, giving null when no button has it.
QPushButton* buttonWithText(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == text)
            return qobject_cast<QPushButton*>(button);
    }
    return nullptr;
}

// What a panel's completion was called with.
struct PanelAnswer {
    // Set by the completion, so a cancel, which passes no path, can still be told from a
    // completion that was never called.
    bool completed = false;
    std::optional<QString> path;

    Dialogs::OpenPanelCompletion record()
    {
        return [this](const std::optional<QString>& chosen) {
            completed = true;
            path = chosen;
        };
    }
};

// The user picks or types `file` in `folder` and confirms it, or cancels.
void finish(QFileDialog& dialog, const QString& folder, const QString& file, bool accept)
{
    // The directory is set first so that a bare file name is taken inside `folder`.
    // QFileDialog::accept is protected, so it is reached by name, as the Open button would reach
    // it.
    dialog.setDirectory(folder);
    dialog.selectFile(file);
    if (accept)
        QMetaObject::invokeMethod(&dialog, "accept");
    else
        dialog.reject();
}

struct AlertAnswer {
    int button;
    QString text;
};

TEST(QtDialogsTest, AlertCompletesWithThePressedButtonAndTheFieldText)
{
    QtDialogs dialogs;
    std::optional<AlertAnswer> answer;
    // The third field asks for a text entry. Buttons are indexed in the order they are listed,
    // with the first as 0.
    dialogs.showAlert({QStringLiteral("请输入固件名称"), {QStringLiteral("确定"), QStringLiteral("取消")}, true},
                      [&answer](int button, const QString& text) {
                          answer = AlertAnswer{button, text};
                      });
    QMessageBox* box = showingDialog<QMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("请输入固件名称"));
    // The first listed button is the default, so pressing Enter picks it.
    EXPECT_EQ(box->defaultButton(), buttonWithText(box, QStringLiteral("确定")));
    auto* field = box->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    // The entry must be at least kTextFieldWidth wide so that a name like the one typed below
    // fits.
    EXPECT_GE(field->minimumWidth(), QtDialogs::kTextFieldWidth);
    // Showing is not answering: there is no completion until a button is pressed.
    EXPECT_FALSE(answer.has_value());

    field->setText(QStringLiteral("KT201-A1-P1-HV[None]-1"));
    buttonWithText(box, QStringLiteral("确定"))->click();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->button, 0);
    EXPECT_EQ(answer->text, QStringLiteral("KT201-A1-P1-HV[None]-1"));
}

TEST(QtDialogsTest, AlertGivesTheIndexOfALaterButtonAndMinusOneWhenDismissed)
{
    QtDialogs dialogs;
    std::optional<AlertAnswer> answer;
    const auto record = [&answer](int button, const QString& text) { answer = AlertAnswer{button, text}; };

    // Without the text field the box has no QLineEdit, and pressing the second of two buttons
    // gives index 1.
    dialogs.showAlert({QStringLiteral("message"), {QStringLiteral("确定"), QStringLiteral("取消")}, false}, record);
    QMessageBox* box = showingDialog<QMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->findChild<QLineEdit*>(), nullptr);
    buttonWithText(box, QStringLiteral("取消"))->click();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->button, 1);

    answer.reset();
    dialogs.showAlert({QStringLiteral("message"), {QStringLiteral("确定")}, false}, record);
    box = showingDialog<QMessageBox>();
    ASSERT_NE(box, nullptr);
    // Rejecting the box, as closing it does, presses no button, so the index is -1.
    box->done(QDialog::Rejected);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->button, -1);
}

TEST(QtDialogsTest, AnAlertOpensCentredOverTheWindowItBelongsToAndModalToIt)
{
    // Away from the screen's centre, where an alert without a window would open.
    QWidget window;
    // The window's centre is near (550, 420), away from the screen's centre.
    window.setGeometry(340, 260, 420, 320);
    window.show();
    auto* control = new QLineEdit(&window);
    QtDialogs dialogs;
    // A short message, and one that wraps, which the box only measures as it shows.
    for (const QString& message :
         {QStringLiteral("导入成功"), QStringLiteral("The device is in update mode. Update its firmware to use it "
                                                     "again, then plug it in once more to go on working with it.")}) {
        // An empty completion shows that an alert needs none. The control is a child widget, and
        // the box must take the control's window as its parent.
        dialogs.showAlert({.message = message, .buttons = {QStringLiteral("确定")}, .window = control}, {});
        QMessageBox* box = showingDialog<QMessageBox>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->parentWidget(), &window) << "the window of the control it was given";
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        ASSERT_NE(box->windowHandle(), nullptr);
        EXPECT_EQ(box->windowHandle()->transientParent(), window.windowHandle());
        const QPoint offset = box->frameGeometry().center() - window.frameGeometry().center();
        EXPECT_LE(offset.manhattanLength(), 2)
            << qPrintable(message) << ": centred over the window, off by " << offset.x() << ", " << offset.y();
        // Closing the box hides it, so the next round's search skips it.
        box->done(0);
    }
}

// The file panels open over their window as alerts do, wherever the focus is: here no window is active at all.
TEST(QtDialogsTest, APanelOpensCentredOverTheWindowItBelongsToAndModalToIt)
{
    // Away from the screen's centre (the offscreen screen is 800 by 800), where a panel without a window would open,
    // and far enough inside it that a panel centred over the window is not pushed back onto it.
    QWidget window;
    window.setGeometry(100, 200, 700, 560);
    window.show();
    auto* control = new QLineEdit(&window);
    // No window is active, so the panel can only find its parent through the control.
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    QtDialogs dialogs;
    const struct {
        const char* name;
        std::function<void()> show;
        QFileDialog::AcceptMode mode;
    } cases[] = {
        {"open panel", [&] { dialogs.showOpenPanel({.extensions = {QStringLiteral("bin")}, .window = control}, {}); },
         QFileDialog::AcceptOpen},
        {"save panel",
         [&] {
             dialogs.showSavePanel(
                 {.name = QStringLiteral("KT202"), .extension = QStringLiteral("lorvan"), .window = control}, {});
         },
         QFileDialog::AcceptSave},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.show();
        QFileDialog* dialog = showingDialog<QFileDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->acceptMode(), c.mode);
        EXPECT_EQ(dialog->parentWidget(), &window) << "the window of the control it was given";
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        ASSERT_NE(dialog->windowHandle(), nullptr);
        EXPECT_EQ(dialog->windowHandle()->transientParent(), window.windowHandle());
        const QPoint offset = dialog->frameGeometry().center() - window.frameGeometry().center();
        EXPECT_LE(offset.manhattanLength(), 2)
            << "centred over the window, off by " << offset.x() << ", " << offset.y();
        // Rejecting the panel and running deferred deletions leaves no visible file dialog for the
        // next case's search.
        dialog->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A dialog given no window, or something that is no widget, opens over the window the user is working in.
TEST(QtDialogsTest, ADialogWithoutAWidgetForItsWindowOpensOverTheActiveWindow)
{
    QWidget active;
    active.setGeometry(200, 150, 900, 700);
    active.show();
    active.activateWindow();
    // Activation is asynchronous; without this wait there could be no active window for the
    // dialogs to fall back to.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&active));
    QObject notAWidget;
    QtDialogs dialogs;
    // A null window and an object that is not a widget must both fall back to the active window.
    for (QObject* const window : {static_cast<QObject*>(nullptr), &notAWidget}) {
        SCOPED_TRACE(window ? "not a widget" : "no window");
        dialogs.showAlert({.message = QStringLiteral("x"), .buttons = {QStringLiteral("确定")}, .window = window}, {});
        QMessageBox* box = showingDialog<QMessageBox>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->parentWidget(), &active) << "the alert";
        box->done(0);

        dialogs.showOpenPanel({.extensions = {QStringLiteral("bin")}, .window = window}, {});
        QFileDialog* dialog = showingDialog<QFileDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->parentWidget(), &active) << "the open panel";
        dialog->reject();

        dialogs.showSavePanel(
            {.name = QStringLiteral("KT202"), .extension = QStringLiteral("lorvan"), .window = window}, {});
        dialog = showingDialog<QFileDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->parentWidget(), &active) << "the save panel";
        dialog->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(QtDialogsTest, OpenPanelGivesTheChosenFileOfTheAskedTypeOnly)
{
    QTemporaryDir folder;
    const QString firmware = folder.filePath(QStringLiteral("KT201-A1-P1-HV[None]-1.bin"));
    const QString text = folder.filePath(QStringLiteral("notes.txt"));
    // Both files are created empty so that the dialog can select either.
    for (const QString& path : {firmware, text}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QtDialogs dialogs;
    // A .txt file accepted despite the *.bin filter must still give no path, and a cancelled
    // dialog gives none either. The completion is called in both cases.
    const struct {
        QString chosen;
        bool accept;
        std::optional<QString> expected;
    } cases[] = {
        {firmware, true, firmware},
        {text, true, std::nullopt},
        {firmware, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.chosen));
        PanelAnswer answer;
        dialogs.showOpenPanel({.extensions = {QStringLiteral("bin")}}, answer.record());
        QFileDialog* dialog = showingDialog<QFileDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(dialog->nameFilters(), QStringList{"*.bin"});
        finish(*dialog, folder.path(), c.chosen, c.accept);
        // The completion must have run before finish returns, without waiting on the event loop.
        ASSERT_TRUE(answer.completed);
        EXPECT_EQ(answer.path, c.expected);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(QtDialogsTest, AnAlertShowsItsMessageAsPlainText)
{
    QtDialogs dialogs;
    dialogs.showAlert({QStringLiteral("<b>KT205</b>"), {QStringLiteral("确定")}, false}, {});
    QMessageBox* box = showingDialog<QMessageBox>();
    ASSERT_NE(box, nullptr);
    // The <b> tags must show as written, not as bold text.
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    box->done(QDialog::Accepted);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(QtDialogsTest, SavePanelOffersTheNameAndGivesABareNameTheExtension)
{
    QTemporaryDir folder;
    QtDialogs dialogs;
    // A bare name gets the default suffix, so "KT202" in the folder becomes KT202.lorvan. A name
    // that already has an extension, such as backup.plist, keeps it. Cancelling gives no path.
    const struct {
        QString typed;
        bool accept;
        std::optional<QString> expected;
    } cases[] = {
        {QStringLiteral("KT202"), true, folder.filePath(QStringLiteral("KT202.lorvan"))},
        {QStringLiteral("backup.plist"), true, folder.filePath(QStringLiteral("backup.plist"))},
        {QStringLiteral("KT202"), false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.typed));
        PanelAnswer answer;
        dialogs.showSavePanel({.name = QStringLiteral("KT202"), .extension = QStringLiteral("lorvan")},
                              answer.record());
        QFileDialog* dialog = showingDialog<QFileDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog->defaultSuffix(), "lorvan");
        EXPECT_EQ(dialog->nameFilters(), QStringList{"*.lorvan"});
        // The name field is found by its object name inside the widget-based dialog, and it must
        // hold the offered name before anything is typed.
        auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(nameField, nullptr);
        EXPECT_EQ(nameField->text(), "KT202");
        finish(*dialog, folder.path(), c.typed, c.accept);
        ASSERT_TRUE(answer.completed);
        EXPECT_EQ(answer.path, c.expected);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
