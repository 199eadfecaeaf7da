#pragma once

#include <QDateTime>
#include <QObject>

#include <qcorotask.h>

#include <chrono>

// Time as the refresh scheduling sees it. Tests replace it with a clock they move by hand.
class Clock : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QDateTime now() const = 0;
    // Waits `duration`, or less when the clock stops meanwhile; at once on a stopped clock.
    virtual QCoro::Task<> sleepFor(std::chrono::milliseconds duration) = 0;

    // Ends every sleep now and every later one at once, so that no sleeper outlives a program
    // that quits. A clock stops when it goes.
    void stop();
    bool isStopped() const { return m_isStopped; }

signals:
    void stopped();

private:
    bool m_isStopped = false;
};

class SystemClock : public Clock
{
    Q_OBJECT

public:
    using Clock::Clock;
    ~SystemClock() override;

    QDateTime now() const override;
    QCoro::Task<> sleepFor(std::chrono::milliseconds duration) override;
};
