/*
 * Wraps a Qt system tray icon whose context menu has two actions, show and quit. The first install
 * call builds the menu and icon. Every install call retitles the actions and replaces their
 * connections, so a later call swaps in new titles and callbacks without making a second icon.
 */
#include "linux/QtTrayIcon.h"

#include <QGuiApplication>
#include <QIcon>

namespace lv::platform {

QtTrayIcon::QtTrayIcon(const QString& iconPath) : m_iconPath(iconPath) {}

QtTrayIcon::~QtTrayIcon()
{
    if (m_icon)
        m_icon->hide();
}

bool QtTrayIcon::available() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

void QtTrayIcon::install(const Menu& menu, std::function<void()> show, std::function<void()> quit)
{
    if (!m_icon) {
        m_menu = std::make_unique<QMenu>();
        m_show = m_menu->addAction(QString());
        m_quit = m_menu->addAction(QString());
        m_icon = std::make_unique<QSystemTrayIcon>(QIcon(m_iconPath));
        m_icon->setContextMenu(m_menu.get());
        m_icon->setToolTip(QGuiApplication::applicationDisplayName());
        m_icon->show();
    }
    m_show->setText(menu.showTitle);
    m_quit->setText(menu.quitTitle);
    // Dropping the earlier connections keeps a repeated install from running the old callbacks
    // alongside the new ones.
    m_show->disconnect();
    m_quit->disconnect();
    m_icon->disconnect();
    QObject::connect(m_show, &QAction::triggered, m_show, [show] { show(); });
    QObject::connect(m_quit, &QAction::triggered, m_quit, [quit] { quit(); });
    QObject::connect(m_icon.get(), &QSystemTrayIcon::activated, m_icon.get(),
                     [show](QSystemTrayIcon::ActivationReason reason) {
                         // Only a plain click on the icon calls show; other activation reasons,
                         // such as a double or middle click, do nothing here.
                         if (reason == QSystemTrayIcon::Trigger)
                             show();
                     });
}

} // namespace lv::platform
