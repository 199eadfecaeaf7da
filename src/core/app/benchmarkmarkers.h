#pragma once

#include <QLoggingCategory>

// Marks for bench/startup ("nimbrel.bench"), off unless the benchmark turns the category
// on with QT_LOGGING_RULES="nimbrel.bench.info=true".
Q_DECLARE_LOGGING_CATEGORY(lcBenchmarkMarkers)
