#pragma once

#include <QRectF>

// The union of the counted displays' frames, in screen space. The running extremes start at 0, so the
// union always holds the point (0, 0), the main display's origin.
class LVScreenFrame {
public:
    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;
    // Origin at the minimum corner, but the size fields hold the maximum corner, not the extent: the
    // pen mapping takes this origin with the size of transTotalFrame.
    QRectF oriTotalFrame;
    // (0, 0, maxX - minX, maxY - minY): the extent, moved to the origin.
    QRectF transTotalFrame;

    void addScreenFrame(const QRectF& frame);
};
