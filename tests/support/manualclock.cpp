/*
 * Sleepers wait on the clock's signals and compare their deadline with the time the test has set.
 */
#include "manualclock.h"

#include "platform/wakeup.h"

#include <QPointer>

ManualClock::ManualClock(QDateTime start)
    : m_now(std::move(start))
{}

ManualClock::~ManualClock()
{
    stop();
}

QCoro::Task<> ManualClock::sleepFor(std::chrono::milliseconds duration)
{
    const QDateTime deadline = m_now.addMSecs(duration.count());
    QPointer<ManualClock> self(this);
    // Every advance wakes the sleeper to check again: a 5000 ms sleep outlasts advance(2) and ends
    // at a further advance(3). The pointer is tested first because the clock may be gone by then.
    while (self && !isStopped() && m_now < deadline) {
        Wakeup wakeup;
        wakeup.watch(this, &ManualClock::advanced);
        wakeup.watch(this, &Clock::stopped);
        co_await wakeup.sleep();
    }
}

void ManualClock::advance(double seconds)
{
    m_now = m_now.addMSecs(qint64(seconds * 1000));
    emit advanced();
}
