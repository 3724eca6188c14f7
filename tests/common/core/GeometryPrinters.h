#pragma once

#include <QPointF>
#include <QRectF>

#include <ostream>

// How GoogleTest shows Qt's geometry in failure messages (found by argument-dependent lookup).
inline void PrintTo(const QRectF& r, std::ostream* os)
{
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}

inline void PrintTo(const QPointF& p, std::ostream* os) { *os << "(" << p.x() << ", " << p.y() << ")"; }
