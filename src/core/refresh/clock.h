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
    virtual QCoro::Task<> sleepFor(std::chrono::milliseconds duration) = 0;
};

class SystemClock : public Clock
{
    Q_OBJECT

public:
    using Clock::Clock;

    QDateTime now() const override;
    QCoro::Task<> sleepFor(std::chrono::milliseconds duration) override;
};
