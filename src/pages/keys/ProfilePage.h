#pragma once

#include "pages/keys/KeyComboDialog.h"
#include "shell/MTabAppChooseView.h"

#include <QPointer>
#include <QString>
#include <QVBoxLayout>

#include <concepts>
#include <functional>
#include <memory>

class MPrefKJJKeyModel;
class MThemeManager;
class QWidget;

// What the pages with a profile strip and custom key dialogs share: the express-key and pen-button pages.
namespace lv {

// Makes the page's profile strip, filling `container`, and the page its target.
template <class Page>
requires std::derived_from<Page, QObject> && std::derived_from<Page, MTabAppChooseViewDelegate> MTabAppChooseView*
placeProfileStrip(QWidget& container, Page* page)
{
    auto* strip = new MTabAppChooseView(&container);
    strip->setATarget(page);
    auto* fill = new QVBoxLayout(&container);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(strip);
    // Shown now, not in a later turn as a layout shows what it takes into a page on show.
    strip->show();
    return strip;
}

// Centres a dialog over the window of `page`.
void centreOverPageWindow(QWidget& dialog, const QWidget& page);

// Opens a page's custom dialog (a child of the page, its model already handed in) in the skin `theme`: the dialog
// open before in `slot` ends first with nothing applied, the new one becomes `slot`, opens centred over the page's
// window without a nested event loop, and goes once it finishes; `saved` runs only when it finished with Save.
template <class Dialog>
requires std::derived_from<Dialog, KeyComboDialog>
void openPageDialog(QPointer<Dialog>& slot, Dialog& dialog, const MThemeManager* theme, std::function<void()> saved)
{
    if (slot)
        slot->dismissSelf();
    if (theme)
        dialog.refreshTheme(*theme);
    slot = &dialog;
    QObject::connect(&dialog, &QDialog::finished, &dialog, [&dialog, saved = std::move(saved)](int result) {
        dialog.deleteLater();
        if (result == KeyComboDialog::kSaved)
            saved();
    });
    dialog.adjustSize();
    if (const QWidget* page = dialog.parentWidget())
        centreOverPageWindow(dialog, *page);
    dialog.open();
}

// The open-application function `choice` takes the application at `path`: its display name and its path.
void takeChosenApplication(MPrefKJJKeyModel& choice, const QString& path);

} // namespace lv
