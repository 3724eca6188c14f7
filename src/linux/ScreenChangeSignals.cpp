/*
 * Connects to QGuiApplication's screen signals and to each screen's geometryChanged, and calls
 * m_onNotice for each. m_context is the receiver of every connection, so all of them end with this
 * object.
 */
#include "linux/ScreenChangeSignals.h"

#include <QGuiApplication>
#include <QScreen>

#include <utility>

namespace lv::platform {

ScreenChangeSignals::ScreenChangeSignals(std::function<void()> onNotice) : m_onNotice(std::move(onNotice))
{
    if (!qGuiApp)
        return;
    const auto notice = [this] { m_onNotice(); };
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, &m_context, [this](QScreen* screen) {
        // A screen added later is watched before the notice is passed on, so its own geometry
        // changes are heard too.
        watch(screen);
        m_onNotice();
    });
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, &m_context, notice);
    QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, &m_context, notice);
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
}

void ScreenChangeSignals::watch(QScreen* screen)
{
    QObject::connect(screen, &QScreen::geometryChanged, &m_context, [this] { m_onNotice(); });
}

} // namespace lv::platform
