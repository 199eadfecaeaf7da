#pragma once

#include <QLoggingCategory>

// Marks for bench/startup and tst_analyticsproxy ("nimbrel.bench"), off unless they turn the
// category on with QT_LOGGING_RULES="nimbrel.bench.info=true".
Q_DECLARE_LOGGING_CATEGORY(lcBenchmarkMarkers)

// The start-up trace on the same category: one line per phase, "phase NAME AT ms (+SINCE ms)",
// AT counted from the first mark (the top of main) and SINCE from the mark before. Costs one
// check of the category when it is off.
namespace StartupTrace {

void mark(const char *phase);

} // namespace StartupTrace
