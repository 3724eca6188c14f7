/*
 * Builds each dialog on the heap, deletes it on close, parents it to a chosen window and opens it
 * without blocking. The dialog's finished signal runs a lambda that turns the result into the
 * completion's arguments. Alerts map the clicked button back to its index in the given list and
 * read the optional text field. The open panel accepts only a file whose suffix is one of the
 * given extensions, while the save panel returns the first selected path unchecked. The lambdas
 * use the dialog pointers they capture, and since each connection's context is its own dialog,
 * they cannot run after it is gone.
 */
#include "linux/QtDialogs.h"

#include "linux/LinuxLog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <utility>
#include <vector>

namespace lv::platform {
namespace {

// The dialog's window-modal parent: the window of `owner`, else the window the user is working in, if any.
QWidget* dialogParent(QObject* owner, const char* dialog)
{
    if (auto* widget = qobject_cast<QWidget*>(owner))
        return widget->window();
    // A non-widget owner cannot parent a QWidget, so it only earns a warning; a null owner goes to
    // the active window silently.
    if (owner)
        qCWarning(lvLinux, "the window %s given to %s is no widget; it opens over the active window",
                  owner->metaObject()->className(), dialog);
    // This may be null when no window is active, which makes the dialog application-modal.
    return QApplication::activeWindow();
}

void makeModal(QDialog* dialog, QWidget* parent)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // With no parent there is no window to be modal to, so the whole application is blocked
    // instead.
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
}

// Qt's own file dialog, window-modal over its window: a portal dialog is neither modal to our window nor closable
// from here.
QFileDialog* makeFileDialog(QFileDialog::AcceptMode mode, const QStringList& extensions, QObject* owner)
{
    QWidget* parent = dialogParent(owner, mode == QFileDialog::AcceptOpen ? "an open panel" : "a save panel");
    auto* dialog = new QFileDialog(parent);
    makeModal(dialog, parent);
    dialog->setAcceptMode(mode);
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    // For the extensions {"txt", "md"}, the filter reads "*.txt *.md".
    dialog->setNameFilter(patterns.join(QLatin1Char(' ')));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    return dialog;
}

} // namespace

void QtDialogs::showAlert(const Alert& alert, AlertCompletion completion)
{
    QWidget* parent = dialogParent(alert.window, "an alert");
    auto* box = new QMessageBox(QMessageBox::Information, QApplication::applicationDisplayName(), alert.message,
                                QMessageBox::NoButton, parent);
    makeModal(box, parent);
    // A message may carry text read from a file; it is never taken for markup.
    box->setTextFormat(Qt::PlainText);
    std::vector<QAbstractButton*> buttons;
    // The first button takes the accept role and becomes the default; every later one takes the
    // reject role.
    for (qsizetype i = 0; i < alert.buttons.size(); ++i) {
        QPushButton* button =
            box->addButton(alert.buttons[i], i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
        buttons.push_back(button);
        if (i == 0)
            box->setDefaultButton(button);
    }
    QLineEdit* field = nullptr;
    if (alert.withTextField) {
        field = new QLineEdit(box);
        field->setObjectName(QStringLiteral("alertTextField"));
        field->setMinimumWidth(kTextFieldWidth);
        // Under the message, beside nothing: the message box's grid has the icon in column 0.
        auto* grid = qobject_cast<QGridLayout*>(box->layout());
        // Without a grid, the field still exists as the box's child, so the completion gets its
        // empty text.
        if (grid)
            grid->addWidget(field, 1, 1);
        else
            qCWarning(lvLinux, "the message box has no grid layout; the text field is not shown");
    }
    // The result code is ignored: the answer is the clicked button, matched by pointer to its
    // index. When no listed button was clicked, the index is -1.
    QObject::connect(box, &QDialog::finished, box, [box, field, buttons, completion = std::move(completion)](int) {
        int index = -1;
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            if (buttons[i] == box->clickedButton())
                index = int(i);
        }
        // The field is the box's child, so it is still readable while finished runs, before the
        // box deletes itself.
        const QString text = field ? field->text() : QString();
        if (completion)
            completion(index, text);
    });
    box->open();
    // Focus is moved to the field once the box is open, so typing starts there.
    if (field)
        field->setFocus();
}

void QtDialogs::showOpenPanel(const OpenPanel& panel, OpenPanelCompletion completion)
{
    QFileDialog* dialog = makeFileDialog(QFileDialog::AcceptOpen, panel.extensions, panel.window);
    // At most one file, and it must exist.
    dialog->setFileMode(QFileDialog::ExistingFile);
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [dialog, extensions = panel.extensions, completion = std::move(completion)](int result) {
                         std::optional<QString> path;
                         if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
                             // The suffix after the last dot is compared case-insensitively:
                             // report.TXT passes for txt, and archive.tar.gz passes only for gz.
                             const QString chosen = dialog->selectedFiles().constFirst();
                             // A typed name can get past the name filter.
                             if (extensions.contains(QFileInfo(chosen).suffix(), Qt::CaseInsensitive))
                                 path = chosen;
                             else
                                 qCWarning(lvLinux, "%s is not a %s file; nothing was chosen", qPrintable(chosen),
                                           qPrintable(extensions.join(QLatin1Char('/'))));
                         }
                         // A rejected dialog, an empty selection and a wrong suffix all give the
                         // completion an empty optional.
                         if (completion)
                             completion(path);
                     });
    dialog->open();
}

void QtDialogs::showSavePanel(const SavePanel& panel, SavePanelCompletion completion)
{
    // The save panel filters on its one extension.
    QFileDialog* dialog = makeFileDialog(QFileDialog::AcceptSave, {panel.extension}, panel.window);
    dialog->setFileMode(QFileDialog::AnyFile);
    // Only a name without any extension gets this one: a name typed with another stays as typed.
    dialog->setDefaultSuffix(panel.extension);
    // With the extension csv, an accepted name "data" comes back as a path ending in data.csv.
    dialog->selectFile(panel.name);
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, completion = std::move(completion)](int result) {
        std::optional<QString> path;
        // Unlike the open panel, the chosen path is not checked against the extension.
        if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
            path = dialog->selectedFiles().constFirst();
        if (completion)
            completion(path);
    });
    dialog->open();
}

} // namespace lv::platform
