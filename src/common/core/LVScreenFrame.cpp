/*
 * Widens the running extremes with each frame and rebuilds both union rectangles from them.
 */
#include "common/core/LVScreenFrame.h"

#include <algorithm>

void LVScreenFrame::addScreenFrame(const QRectF& frame)
{
    minX = std::min(minX, frame.x());
    minY = std::min(minY, frame.y());
    maxX = std::max(maxX, frame.x() + frame.width());
    maxY = std::max(maxY, frame.y() + frame.height());
    oriTotalFrame = QRectF(minX, minY, maxX, maxY);
    // With frames (0,0,1440,900) and (-1920,0,1920,1080), the extremes become -1920, 0, 1440 and
    // 1080, so this is (0,0,3360,1080).
    transTotalFrame = QRectF(0, 0, maxX - minX, maxY - minY);
}
