/*
 * Moves a zoom factor along a fixed list of levels and words it as a percentage. Both searches and
 * the bounds rely on the list being ascending and not empty.
 */
#include "browser/zoomsteps.h"

#include <cmath>

namespace {

// Factors closer than this are the same level (they come back from the engine rounded).
constexpr double tolerance = 0.001;

} // namespace

const QList<double> &ZoomSteps::levels()
{
    static const QList<double> steps{0.25, 0.33, 0.5,  0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                                     1.25, 1.5,  1.75, 2.0,  2.5,  3.0, 4.0, 5.0};
    return steps;
}

double ZoomSteps::zoomIn(double factor)
{
    for (double level : levels()) {
        // With 1.0999 back from the engine for 1.1, the tolerance skips 1.1 and gives 1.25;
        // without it the step would seem to do nothing.
        if (level > factor + tolerance)
            return level;
    }
    return levels().back();
}

double ZoomSteps::zoomOut(double factor)
{
    for (auto it = levels().crbegin(); it != levels().crend(); ++it) {
        if (*it < factor - tolerance)
            return *it;
    }
    return levels().front();
}

double ZoomSteps::bounded(double factor)
{
    // NaN has no order, so clamping could not bring it into range.
    if (!std::isfinite(factor))
        return 1.0;
    return std::clamp(factor, levels().front(), levels().back());
}

QString ZoomSteps::percentText(double factor)
{
    return QString::number(std::lround(factor * 100)) + QLatin1Char('%');
}
