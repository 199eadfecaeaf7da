#include "refresh/clock.h"

#include <qcorotimer.h>

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

QCoro::Task<> SystemClock::sleepFor(std::chrono::milliseconds duration)
{
    co_await QCoro::sleepFor(duration);
}
