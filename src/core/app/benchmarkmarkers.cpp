#include "app/benchmarkmarkers.h"

Q_LOGGING_CATEGORY(lcBenchmarkMarkers, "nimbrel.bench", QtWarningMsg)
