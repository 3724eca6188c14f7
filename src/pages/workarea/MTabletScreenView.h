#pragma once

#include "common/widgets/LVView.h"
#include "pages/workarea/WorkAreaPlatform.h"
#include "platform/Clock.h"
#include "platform/LifeToken.h"
#include "platform/Scheduler.h"

#include <QSizeF>
#include <QTransform>

#include <memory>
#include <vector>

class LVScreen;
class MTabletScreenItemView;

// The work-area page's picture of the desktop the tablet drives: all displays in their arrangement, or one,
// scaled into 720 by 200 with one factor for both directions, each display a live picture of its contents. The
// pictures are renewed every 3 seconds, and only while this application is in front.
class MTabletScreenView : public LVView {
    Q_OBJECT
public:
    static constexpr lv::platform::Duration kRefreshInterval = lv::platform::seconds(3.0);

    explicit MTabletScreenView(const lv::workarea::WorkAreaPlatform& platform, QWidget* parent = nullptr);
    ~MTabletScreenView() override;

    // Fits content of that size (display points) into 720 by 200: sets mSize and mTransform. Content without a
    // usable size (no displays) gives an empty size.
    void setupTransformContentSizeWithBoundsSize(const QSizeF& content);
    // Replaces the items by one per display, placed by mTransform (a display shown alone at the origin), takes their
    // first pictures and restarts the timer.
    void setupScreens(const std::vector<std::shared_ptr<LVScreen>>& screens);
    void removeALlItems();
    void startTimer();
    void stopTimer();
    // Every item takes a new picture, when this application is in front.
    void refreshItemsScreenImage();

    const QSizeF& mSize() const { return m_size; }
    const QTransform& mTransform() const { return m_transform; }
    const std::vector<MTabletScreenItemView*>& items() const { return m_items; }
    bool isTimerRunning() const { return m_timer.isValid() && !m_timer.isCancelled(); }

private:
    bool isApplicationInFront() const;

    lv::workarea::WorkAreaPlatform m_platform;
    QSizeF m_size;
    QTransform m_transform;
    std::vector<MTabletScreenItemView*> m_items;
    lv::platform::TimerHandle m_timer;
    lv::platform::LifeToken m_life;
};
