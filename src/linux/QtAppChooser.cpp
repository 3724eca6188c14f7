#include "linux/QtAppChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

#include <optional>
#include <utility>

namespace lv::platform {
namespace {

class QtAppChooserPanel final : public AppChooserPanel {
public:
    QtAppChooserPanel(QFileDialog* dialog, AppChooser::Completion completion)
        : m_dialog(dialog), m_completion(std::move(completion))
    {
    }

    void end(int response) override
    {
        if (m_ended || !m_dialog)
            return;
        m_forcedResponse = response;
        m_dialog->reject();
    }

    void finished(int result)
    {
        if (m_ended)
            return;
        m_ended = true;
        const bool accepted =
            !m_forcedResponse && result == QDialog::Accepted && m_dialog && !m_dialog->selectedFiles().isEmpty();
        const int response =
            m_forcedResponse ? *m_forcedResponse : (accepted ? AppChooser::responseOK : AppChooser::responseCancel);
        // The last of the chosen items, as the dialog lists them.
        const QString path = accepted ? m_dialog->selectedFiles().constLast() : QString();
        if (m_completion)
            m_completion(response, path);
    }

private:
    QPointer<QFileDialog> m_dialog;
    AppChooser::Completion m_completion;
    std::optional<int> m_forcedResponse;
    bool m_ended = false;
};

} // namespace

std::shared_ptr<AppChooserPanel> QtAppChooser::begin(QObject* window, const QString& filterName, Completion completion)
{
    QWidget* parent = qobject_cast<QWidget*>(window);
    if (parent)
        parent = parent->window();
    auto* dialog = new QFileDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(filterName + QStringLiteral(" (*.desktop)"));
    dialog->setDirectory(startFolder());
    // Qt's own dialog: a portal dialog is neither modal to our window nor closable from here.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);

    auto panel = std::make_shared<QtAppChooserPanel>(dialog, std::move(completion));
    // The connection keeps the panel alive as long as the dialog, whatever the caller keeps.
    QObject::connect(dialog, &QDialog::finished, dialog, [panel](int result) { panel->finished(result); });
    dialog->open();
    return panel;
}

QString QtAppChooser::startFolder()
{
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    // The user's own folder comes first in the list; the applications most people look for are
    // installed system-wide.
    for (qsizetype i = 1; i < folders.size(); ++i) {
        if (!QDir(folders[i]).entryList({QStringLiteral("*.desktop")}, QDir::Files).isEmpty())
            return folders[i];
    }
    return folders.isEmpty() ? QDir::homePath() : folders.first();
}

} // namespace lv::platform
