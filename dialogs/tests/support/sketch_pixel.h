// Where a point of a sketch lands on the screen: the pixel its graph maps it
// to, rounded to whole pixels.
#pragma once

#include <QPoint>

#include <cmath>

#include "graphics/core/Kurvo.h"

namespace dialogtest {

inline QPoint Px(kurvo::Graph2D& g, double x, double y) {
    const kurvo::PointF p = g.ToPixel({x, y});
    return QPoint(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
}

}  // namespace dialogtest
