/*
 * Logs start-up phases; the first call starts a clock kept in statics, so its line reads about 0.0
 * ms and later calls measure from it.
 */
#include "app/benchmarkmarkers.h"

#include <QElapsedTimer>

Q_LOGGING_CATEGORY(lcBenchmarkMarkers, "nimbrel.bench", QtWarningMsg)

void StartupTrace::mark(const char *phase)
{
    static QElapsedTimer sinceFirst;
    static qint64 previousNs = 0;
    if (!sinceFirst.isValid())
        sinceFirst.start();
    const qint64 nowNs = sinceFirst.nsecsElapsed();
    qCInfo(lcBenchmarkMarkers, "phase %s %.1f ms (+%.1f ms)", phase, double(nowNs) / 1e6,
           double(nowNs - previousNs) / 1e6);
    previousNs = nowNs;
}
