#pragma once

#include <QObject>

#include <functional>

class QScreen;

namespace lv::platform {

// Hears every change Qt reports about the screens (added, removed, primary, geometry) and passes each
// on as one bare notice. Qt learns of these from the window system (RandR events on X11, output events
// on Wayland). Does nothing without a QGuiApplication.
class ScreenChangeSignals {
public:
    explicit ScreenChangeSignals(std::function<void()> onNotice);
    ScreenChangeSignals(const ScreenChangeSignals&) = delete;
    ScreenChangeSignals& operator=(const ScreenChangeSignals&) = delete;

private:
    void watch(QScreen* screen);

    std::function<void()> m_onNotice;
    // Owns the connections: they end with this object.
    QObject m_context;
};

} // namespace lv::platform
