#pragma once

#include "refresh/clock.h"

#include <QTimeZone>

// A clock that stands still until the test moves it; sleepers wake when it passes their
// deadline.
class ManualClock : public Clock
{
    Q_OBJECT

public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 0), QTimeZone::utc()));
    ~ManualClock() override;

    QDateTime now() const override { return m_now; }
    QCoro::Task<> sleepFor(std::chrono::milliseconds duration) override;

    void advance(double seconds);

signals:
    void advanced();

private:
    QDateTime m_now;
};
