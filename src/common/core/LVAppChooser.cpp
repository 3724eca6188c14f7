/*
 * Shows the platform's application chooser over a window and returns its panel. The completion
 * turns a chosen path into a local file URL and hands it to the caller's result on the main queue.
 */
#include "common/core/LVAppChooser.h"

#include "common/core/LVLocalizedString.h"
#include "platform/Scheduler.h"
#include "platform/Services.h"

#include <utility>

using lv::platform::Services;

std::shared_ptr<lv::platform::AppChooserPanel> LVAppChooser::chooseAppForWindow(QObject* window, Result result)
{
    return Services::appChooser().begin(
        window, LVLocalizedString(QStringLiteral("应用程序")),
        [result = std::move(result)](int response, const QString& path) {
            // Without a result, nothing is scheduled at all.
            if (!result)
                return;
            const QUrl url = response == modalResponseOK && !path.isEmpty() ? QUrl::fromLocalFile(path) : QUrl();
            Services::scheduler().mainQueue().async([result, response, url] { result(response, url); });
        });
}
