#pragma once

#include "platform/TrayIcon.h"

#include <QMenu>
#include <QString>
#include <QSystemTrayIcon>

#include <memory>

namespace lv::platform {

// Qt's tray icon (the StatusNotifierItem or the X11 system tray, whichever the desktop offers).
class QtTrayIcon final : public TrayIcon {
public:
    // `iconPath` is the application's icon file.
    explicit QtTrayIcon(const QString& iconPath);
    ~QtTrayIcon() override;
    QtTrayIcon(const QtTrayIcon&) = delete;
    QtTrayIcon& operator=(const QtTrayIcon&) = delete;

    bool available() const override;
    void install(const Menu& menu, std::function<void()> show, std::function<void()> quit) override;

private:
    QString m_iconPath;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    QAction* m_show = nullptr;
    QAction* m_quit = nullptr;
};

} // namespace lv::platform
