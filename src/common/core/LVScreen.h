#pragma once

#include "platform/Displays.h"

#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>

// One display that can show the pen, as the screen observer counted it at its last rebuild.
class LVScreen {
public:
    // The display as the window system described it.
    lv::platform::DisplayInfo nScreen;
    std::uint32_t mDisplayID = 0;
    // In screen space.
    QRectF oriFrame;
    // oriFrame moved by minus the union's minimum corner.
    QRectF transFrame;
    // Compared with a pen display's screenName.
    QString mName;
    bool isMainScreen = false;
    bool isBuiltin = false;

    void setupScreenName();
    // The display's current contents at the frame's size; none when the capture fails. Any thread.
    std::optional<lv::platform::ScreenImage> getScreenImage() const;
    // The same at half the frame's width and height, for thumbnails.
    std::optional<lv::platform::ScreenImage> getHalfSizeScreenImage() const;
    // The same through the given displays service. Any thread.
    std::optional<lv::platform::ScreenImage> getHalfSizeScreenImage(const lv::platform::Displays& displays) const;
};
