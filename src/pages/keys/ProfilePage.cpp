/*
 * Holds the two non-template helpers the profile pages share: centring a dialog over the page's
 * window, and filling an open-application choice from a picked path.
 */
#include "pages/keys/ProfilePage.h"

#include "common/core/LVAppInfo.h"
#include "prefs/MPrefKJJKeyModel.h"

#include <QFileInfo>
#include <QWidget>

namespace lv {

void centreOverPageWindow(QWidget& dialog, const QWidget& page)
{
    const QWidget* const pageWindow = page.window();
    const QRect over = pageWindow ? pageWindow->frameGeometry() : QRect();
    const QRect frame = dialog.frameGeometry();
    dialog.move(over.x() + (over.width() - frame.width()) / 2, over.y() + (over.height() - frame.height()) / 2);
}

void takeChosenApplication(MPrefKJJKeyModel& choice, const QString& path)
{
    // The name comes from the application's info when there is any; otherwise it is the file name
    // up to its last dot, so "Foo.app" gives "Foo".
    choice.mName = LVAppInfo::nameWithPath(path).value_or(QFileInfo(path).completeBaseName());
    choice.appPath = path;
}

} // namespace lv
