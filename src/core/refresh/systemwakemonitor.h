#pragma once

#include <QObject>

// Reports the computer waking from sleep: logind's PrepareForSleep(false) on the system bus.
// Without a system bus it reports nothing and raises no error.
class SystemWakeMonitor : public QObject
{
    Q_OBJECT

public:
    explicit SystemWakeMonitor(QObject *parent = nullptr);

    bool isListening() const { return m_listening; }

signals:
    void woke();

private slots:
    void onPrepareForSleep(bool goingToSleep);

private:
    bool m_listening = false;
};
