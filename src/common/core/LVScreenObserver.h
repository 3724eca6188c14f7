#pragma once

#include "common/core/LVNotification.h"
#include "common/core/LVScreen.h"
#include "common/core/LVScreenFrame.h"
#include "platform/LifeToken.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// Keeps the list of the displays that can show the pen (active, online, awake), their table by
// display id, the main display and the union of their frames, all in screen space. Rebuilt at creation
// and at every settled change of the displays, on the main thread.
class LVScreenObserver : public LVObserver {
public:
    // Posted on the local centre, without an object, when the display set or arrangement changed.
    static const QString screenParametersChangedNotificationName;

    LVScreenObserver();
    ~LVScreenObserver() override;

    // Called in a later turn of the main queue after every rebuild, when it is still set then.
    std::function<void()> screensChanged;

    void screenConnectionChangedNoti(const LVNotification& notification);
    void setupAndRefreshScreens();

    // In the order of the window system's list.
    const std::vector<std::shared_ptr<LVScreen>>& mScreens() const { return m_screens; }
    const std::map<std::uint32_t, std::shared_ptr<LVScreen>>& mDisplayScreen_Dict() const { return m_byId; }
    // The last display found main; kept when no counted display is main.
    const std::shared_ptr<LVScreen>& mainScreen() const { return m_mainScreen; }
    const std::shared_ptr<LVScreenFrame>& mScreenFrame() const { return m_screenFrame; }
    // The first counted display of that name (a pen display's own screen); none for an empty name.
    std::shared_ptr<LVScreen> screenNamed(const QString& name) const;
    // Counts the rebuilds: what was worked out from the displays once (the engine's pen mapping) is
    // worked out again when it moves.
    std::uint64_t revision() const { return m_revision; }

private:
    std::vector<std::shared_ptr<LVScreen>> m_screens;
    std::map<std::uint32_t, std::shared_ptr<LVScreen>> m_byId;
    std::shared_ptr<LVScreen> m_mainScreen;
    std::shared_ptr<LVScreenFrame> m_screenFrame = std::make_shared<LVScreenFrame>();
    std::uint64_t m_revision = 0;
    lv::platform::LifeToken m_life;
};
