/*
 * Builds the displays' thumbnail and keeps its pictures fresh. Call
 * setupTransformContentSizeWithBoundsSize first: setupScreens reads the scale from m_transform and
 * the height from m_size to place each item. setupScreens rebuilds the items, asks each for a
 * picture and arms a one-shot timer on the main queue. Each firing refreshes and re-arms it until
 * stopTimer cancels it or the view dies.
 */
#include "pages/workarea/MTabletScreenView.h"

#include "common/core/LVAppInfo.h"
#include "common/core/LVScreen.h"
#include "common/widgets/BundleColor.h"
#include "pages/workarea/MTabletScreenItemView.h"
#include "pages/workarea/WorkAreaGeometry.h"
#include "platform/Workspace.h"

namespace {

constexpr double kBorderWidth = 2.0;
const QColor kFallbackBorder(0x35, 0x73, 0xE8);
const QColor kFallbackBackground(0x3A, 0x3F, 0x47);

} // namespace

MTabletScreenView::MTabletScreenView(const lv::workarea::WorkAreaPlatform& platform, QWidget* parent)
    : LVView(parent), m_platform(platform)
{
    setBorderWidth(kBorderWidth);
    setBorderColor(lv::bundleColor(QStringLiteral("HighlightColor"), kFallbackBorder));
    setBackgroundColor(lv::bundleColor(QStringLiteral("BgColor2"), kFallbackBackground));
}

// Cancels a pending refresh so none is left queued after destruction.
MTabletScreenView::~MTabletScreenView() { stopTimer(); }

void MTabletScreenView::setupTransformContentSizeWithBoundsSize(const QSizeF& content)
{
    const lv::workarea::ThumbnailFit fit = lv::workarea::fitThumbnail(content);
    m_size = fit.size;
    // m11() of this transform is read back as the scale in setupScreens. Empty content gives scale
    // 0 and so zero-sized items.
    m_transform = QTransform::fromScale(fit.scale, fit.scale);
}

void MTabletScreenView::setupScreens(const std::vector<std::shared_ptr<LVScreen>>& screens)
{
    // Stopped first so no refresh fires while the items are being replaced.
    stopTimer();
    removeALlItems();
    const double scale = m_transform.m11();
    for (const std::shared_ptr<LVScreen>& screen : screens) {
        // A single display is placed at the origin, its offset ignored.
        const QRectF frame = lv::workarea::thumbnailItemFrame(screen->transFrame, scale, screens.size() == 1);
        auto* item = new MTabletScreenItemView(m_platform, this);
        item->setObjectName(QStringLiteral("MTabletScreenItemView-%1").arg(screen->mDisplayID));
        // Flips from the y-up layout to widget y-down coordinates using the thumbnail height. A
        // frame at y 0, height 100, in a 200-high thumbnail gets its top at 100.
        item->setGeometry(lv::workarea::flipped(frame, m_size.height()).toRect());
        item->setMScreen(screen);
        item->show();
        m_items.push_back(item);
    }
    // The first pictures come at once rather than after the first interval.
    refreshItemsScreenImage();
    startTimer();
}

void MTabletScreenView::removeALlItems()
{
    for (MTabletScreenItemView* item : m_items)
        delete item;
    m_items.clear();
}

void MTabletScreenView::startTimer()
{
    // Stopped first so at most one timer is pending.
    stopTimer();
    m_timer = m_platform.scheduler.mainQueue().asyncAfter(
        kRefreshInterval, lv::platform::whileAlive(m_life.weak(this), [](MTabletScreenView& view) {
            view.refreshItemsScreenImage();
            // Re-armed after each refresh, so firings are one interval apart.
            view.startTimer();
        }));
}

void MTabletScreenView::stopTimer()
{
    m_timer.cancel();
    // Reset to an empty handle so isTimerRunning reports false.
    m_timer = {};
}

void MTabletScreenView::refreshItemsScreenImage()
{
    // With another application in front nothing is captured, but the timer keeps running.
    if (!isApplicationInFront())
        return;
    for (MTabletScreenItemView* item : m_items)
        item->refreshScreenImage();
}

bool MTabletScreenView::isApplicationInFront() const
{
    const std::optional<lv::platform::RunningApplication> front = m_platform.workspace.frontmostApplication();
    // No frontmost application counts as not in front.
    return front && front->bundleIdentifier == LVAppInfo::appBundleIdentifier();
}
