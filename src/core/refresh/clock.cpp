/*
 * Implements sleeps that end at a timer's timeout or when the clock stops, whichever comes first.
 */
#include "refresh/clock.h"

#include "platform/wakeup.h"

#include <QTimer>

void Clock::stop()
{
    if (m_isStopped)
        return;
    // Set before the signal: sleepers resume inside the emission and must already find the clock
    // stopped.
    m_isStopped = true;
    emit stopped();
}

SystemClock::~SystemClock()
{
    stop();
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

QCoro::Task<> SystemClock::sleepFor(std::chrono::milliseconds duration)
{
    if (isStopped())
        co_return;
    QTimer timer;
    timer.setSingleShot(true);
    Wakeup wakeup;
    wakeup.watch(&timer, &QTimer::timeout);
    wakeup.watch(this, &Clock::stopped);
    timer.start(duration);
    co_await wakeup.sleep();
}
