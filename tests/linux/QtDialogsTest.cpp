#include "linux/QtDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <optional>

using lv::platform::Dialogs;
using lv::platform::QtDialogs;

namespace {

template <class Dialog>
Dialog* showingDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<Dialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

QPushButton* buttonWithText(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == text)
            return qobject_cast<QPushButton*>(button);
    }
    return nullptr;
}

struct AlertAnswer {
    int button;
    QString text;
};

TEST(QtDialogsTest, AlertCompletesWithThePressedButtonAndTheFieldText)
{
    QtDialogs dialogs;
    std::optional<AlertAnswer> answer;
    dialogs.showAlert({QStringLiteral("请输入固件名称"), {QStringLiteral("确定"), QStringLiteral("取消")}, true},
                      [&answer](int button, const QString& text) {
                          answer = AlertAnswer{button, text};
                      });
    QMessageBox* box = showingDialog<QMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("请输入固件名称"));
    EXPECT_EQ(box->defaultButton(), buttonWithText(box, QStringLiteral("确定")));
    auto* field = box->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    EXPECT_GE(field->minimumWidth(), QtDialogs::kTextFieldWidth);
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
    box->done(QDialog::Rejected);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->button, -1);
}

TEST(QtDialogsTest, OpenPanelGivesTheChosenFileOfTheAskedTypeOnly)
{
    QTemporaryDir folder;
    const QString firmware = folder.filePath(QStringLiteral("KT201-A1-P1-HV[None]-1.bin"));
    const QString text = folder.filePath(QStringLiteral("notes.txt"));
    for (const QString& path : {firmware, text}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QtDialogs dialogs;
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
        bool completed = false;
        std::optional<QString> path;
        dialogs.showOpenPanel({QStringLiteral("bin")}, [&](const std::optional<QString>& chosen) {
            completed = true;
            path = chosen;
        });
        QFileDialog* dialog = showingDialog<QFileDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(dialog->nameFilters(), QStringList{"*.bin"});
        dialog->setDirectory(folder.path());
        dialog->selectFile(c.chosen);
        if (c.accept)
            QMetaObject::invokeMethod(dialog, "accept");
        else
            dialog->reject();
        ASSERT_TRUE(completed);
        EXPECT_EQ(path, c.expected);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
