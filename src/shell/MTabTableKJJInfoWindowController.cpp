/*
 * Fills the floating key-information window. The model name picks a registered form layout, which
 * is loaded, given the profile and placed at the window's origin, and the window then takes that
 * view's size. Without a layout the window falls back to a fixed empty size.
 */
#include "shell/MTabTableKJJInfoWindowController.h"

#include "common/core/LVLocalizedString.h"
#include "common/core/LVNibRegistry.h"
#include "shell/KJJInfoView.h"
#include "shell/ShellLog.h"

namespace {

// The window's size whenever no layout is shown.
constexpr QSize kEmptySize(240, 80);

} // namespace

MTabTableKJJInfoWindowController::MTabTableKJJInfoWindowController(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("MTabTableKJJInfoWindowController"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(LVLocalizedString(QStringLiteral("快捷键")));
    setFixedSize(kEmptySize);
}

QString MTabTableKJJInfoWindowController::getNibName(const QString& modelName)
{
    // KT201 reuses KT202's layout, so "KT201" gives "KJJInfoKT202"; any other model is appended as
    // it is.
    return QStringLiteral("KJJInfo") + (modelName == QLatin1String("KT201") ? QStringLiteral("KT202") : modelName);
}

void MTabTableKJJInfoWindowController::configWithDeviceModelName(const QString& modelName,
                                                                 const std::shared_ptr<MTabletKJJModel>& kjjModel)
{
    // The old view goes first, so a failed load leaves an empty window rather than the previous
    // model's keys.
    delete m_infoView;
    m_infoView = nullptr;
    setWindowTitle(LVLocalizedString(QStringLiteral("快捷键")));
    std::unique_ptr<KJJInfoView> view = LVNibRegistry::loadFormNibWithName<KJJInfoView>(getNibName(modelName));
    if (!view) {
        qCWarning(lvShell) << "no key-information layout for the model" << modelName;
        setFixedSize(kEmptySize);
        return;
    }
    view->setKjjModel(kjjModel);
    m_infoView = view.release();
    m_infoView->setParent(this);
    m_infoView->move(0, 0);
    m_infoView->show();
    setFixedSize(m_infoView->size());
}
