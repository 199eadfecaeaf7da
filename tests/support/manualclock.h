#pragma once

#include "refresh/clock.h"

// A clock that stands still until the test moves it; sleepers wake when it passes their
// deadline.
class ManualClock : public Clock
{
    Q_OBJECT

public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC));
    ~ManualClock() override;

    QDateTime now() const override { return m_now; }
    QCoro::Task<> sleepFor(std::chrono::milliseconds duration) override;

    void advance(double seconds);

signals:
    void advanced();

private:
    QDateTime m_now;
};
