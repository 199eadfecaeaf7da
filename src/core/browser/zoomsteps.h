#pragma once

#include <QList>
#include <QString>

// The page zoom levels, from 25 % to 500 %, in the steps desktop browsers use.
namespace ZoomSteps {

const QList<double> &levels();
// The next level above / below `factor` (a factor between levels goes to the nearest one in
// that direction); the end levels stay.
double zoomIn(double factor);
double zoomOut(double factor);
// `factor` held within the levels' range.
double bounded(double factor);
// "125%"
QString percentText(double factor);

} // namespace ZoomSteps
