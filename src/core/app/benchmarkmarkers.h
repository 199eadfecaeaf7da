#pragma once

#include <QLoggingCategory>

// Marks for bench/startup and tst_analyticsproxy ("nimbrel.bench"), off unless they turn the
// category on with QT_LOGGING_RULES="nimbrel.bench.info=true".
Q_DECLARE_LOGGING_CATEGORY(lcBenchmarkMarkers)
