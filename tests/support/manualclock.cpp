#include "manualclock.h"

#include <QPointer>

#include <qcorosignal.h>

ManualClock::ManualClock(QDateTime start)
    : m_now(std::move(start))
{
}

QCoro::Task<> ManualClock::sleepFor(std::chrono::milliseconds duration)
{
    const QDateTime deadline = m_now.addMSecs(duration.count());
    QPointer<ManualClock> self(this);
    while (self && m_now < deadline)
        co_await qCoro(this, &ManualClock::advanced);
}

void ManualClock::advance(double seconds)
{
    m_now = m_now.addMSecs(qint64(seconds * 1000));
    emit advanced();
}
