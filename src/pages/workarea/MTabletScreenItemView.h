#pragma once

#include "common/widgets/LVView.h"
#include "pages/workarea/WorkAreaPlatform.h"
#include "platform/Displays.h"
#include "platform/LifeToken.h"

#include <memory>
#include <optional>

class LVImageView;
class LVScreen;

// One display in the screen thumbnail: a picture of its contents, with its name as the tooltip. Pictures are taken
// at half the display's size on the background queue and shown on the main queue; one that arrives after the item
// has gone is dropped.
class MTabletScreenItemView : public LVView {
    Q_OBJECT
public:
    explicit MTabletScreenItemView(const lv::workarea::WorkAreaPlatform& platform, QWidget* parent = nullptr);

    const std::shared_ptr<LVScreen>& mScreen() const { return m_screen; }
    // Shows the display's name as the tooltip; the owner asks for the first picture.
    void setMScreen(std::shared_ptr<LVScreen> screen);
    // Takes a new picture of the display.
    void refreshScreenImage();

    LVImageView* ivScreen;

private:
    void showScreenImage(const std::optional<lv::platform::ScreenImage>& image);

    lv::workarea::WorkAreaPlatform m_platform;
    std::shared_ptr<LVScreen> m_screen;
    lv::platform::LifeToken m_life;
};
