/*
 * Shows one display's picture in an image view that fills the item. refreshScreenImage copies the
 * screen model and captures a half-size picture on the global queue. It then posts the result to
 * the main queue, where showScreenImage runs only while the item's life token holds. There the
 * picture is checked and copied into a QImage before the view gets it. Without a screen set by
 * setMScreen, a refresh does nothing.
 */
#include "pages/workarea/MTabletScreenItemView.h"

#include "common/core/LVScreen.h"
#include "common/widgets/LVImageView.h"
#include "pages/PagesLog.h"
#include "platform/Scheduler.h"

#include <QDebug>
#include <QImage>
#include <QVBoxLayout>

#include <utility>

namespace {

// The picture as an image of its own; none, with a log line, when its size and pixels disagree.
std::optional<QImage> imageOf(const lv::platform::ScreenImage& picture)
{
    // Four bytes a pixel for ARGB32. Width 960 needs a stride of at least 3840, and at height 540
    // at least 3840 × 540 = 2073600 bytes.
    const qsizetype rowBytes = qsizetype(picture.width) * 4;
    if (picture.width <= 0 || picture.height <= 0 || picture.stride < rowBytes
        || picture.pixels.size() < qsizetype(picture.stride) * picture.height) {
        qCWarning(lvPages) << "a display picture of" << picture.width << "by" << picture.height << "with"
                           << picture.stride << "bytes a row came with" << picture.pixels.size()
                           << "bytes and was not shown";
        return std::nullopt;
    }
    // The QImage only borrows the pixel buffer, so copy() gives it its own data before the picture
    // goes away.
    return QImage(reinterpret_cast<const uchar*>(picture.pixels.constData()), picture.width, picture.height,
                  picture.stride, QImage::Format_ARGB32)
        .copy();
}

} // namespace

MTabletScreenItemView::MTabletScreenItemView(const lv::workarea::WorkAreaPlatform& platform, QWidget* parent)
    : LVView(parent), ivScreen(new LVImageView(this)), m_platform(platform)
{
    ivScreen->setObjectName(QStringLiteral("ivScreen"));
    ivScreen->setImageScaling(LVImageView::Scaling::AxesIndependently);
    auto* layout = new QVBoxLayout(this);
    // No margins, so the image view covers the whole item.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ivScreen);
}

void MTabletScreenItemView::setMScreen(std::shared_ptr<LVScreen> screen)
{
    m_screen = std::move(screen);
    // A null screen clears the tooltip.
    setToolTip(m_screen ? m_screen->mName : QString());
}

void MTabletScreenItemView::refreshScreenImage()
{
    // Nothing is captured before a screen is set.
    if (!m_screen)
        return;
    // The background task works on its own copy of the display and never touches the item.
    auto show = lv::platform::whileAlive(
        m_life.weak(this), [](MTabletScreenItemView& item, const std::optional<lv::platform::ScreenImage>& image) {
            item.showScreenImage(image);
        });
    lv::platform::TaskQueue& main = m_platform.scheduler.mainQueue();
    m_platform.scheduler.globalQueue().async(
        [screen = *m_screen, &displays = m_platform.displays, &main, show = std::move(show)] {
            std::optional<lv::platform::ScreenImage> image = screen.getHalfSizeScreenImage(displays);
            // A failed capture still posts its empty optional; showScreenImage ignores it.
            main.async([show, image = std::move(image)]() mutable { show(image); });
        });
}

void MTabletScreenItemView::showScreenImage(const std::optional<lv::platform::ScreenImage>& image)
{
    if (!image)
        return;
    // A picture whose size and pixels disagree leaves the previous picture on screen.
    if (const std::optional<QImage> shown = imageOf(*image))
        ivScreen->setImage(lv::Picture::fromImage(*shown));
}
