#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <qcorotask.h>

#include <functional>

class AppUpdateManager;
class Clock;
class PushDeviceManager;
class SettingsManager;
class SiteListManager;
class SystemWakeMonitor;

// Keeps the notifications, the service list and the application version fresh in the
// background: each has its own due time, a 60-second tick runs what is due, and activation
// or wake forces a full run (at most one per 5 seconds). One run at a time; a run older
// than 60 seconds is abandoned by the next one that is needed.
class StatusRefreshCoordinator : public QObject
{
    Q_OBJECT

public:
    static constexpr double tickInterval = 60;
    static constexpr double notifyInterval = 1800;
    static constexpr double sitesInterval = 43200;
    static constexpr double appInterval = 86400;
    static constexpr double retryInterval = 120;
    static constexpr double forceDebounce = 5;
    static constexpr double busyWatchdog = 60;

    // `spreadFactor` draws the factor of the ±15 % spread (0.85 to 1.15).
    StatusRefreshCoordinator(Clock &clock, PushDeviceManager *pushDeviceManager,
                             std::function<double()> spreadFactor = {}, QObject *parent = nullptr);

    void start(SiteListManager *siteListManager, AppUpdateManager *appUpdateManager,
               SettingsManager *settingsManager);
    void forceKick();
    void runChecks(bool force);

    QDateTime nextNotifyDue() const { return m_nextNotifyDue; }
    QDateTime nextSitesDue() const { return m_nextSitesDue; }
    QDateTime nextAppDue() const { return m_nextAppDue; }
    bool isBusy() const { return m_busySince.isValid(); }
    bool hasStarted() const { return m_didStart; }
    SystemWakeMonitor *wakeMonitor() const { return m_wakeMonitor; }

    double jitteredInterval(double base) const;

private:
    struct Due
    {
        bool notify = false;
        bool sites = false;
        bool app = false;
    };

    void installWakeObserver();
    void startTickLoop();
    QCoro::Task<> tickLoop(quint64 generation);
    QCoro::Task<> checkTask(quint64 run, Due due, QPointer<PushDeviceManager> push,
                            QPointer<SiteListManager> sites, QPointer<AppUpdateManager> updates,
                            QPointer<SettingsManager> settings);

    Clock &m_clock;
    QPointer<PushDeviceManager> m_pushDeviceManager;
    std::function<double()> m_spreadFactor;
    QPointer<SiteListManager> m_siteListManager;
    QPointer<AppUpdateManager> m_appUpdateManager;
    QPointer<SettingsManager> m_settingsManager;

    // An invalid time stands for the distant past.
    QDateTime m_nextNotifyDue;
    QDateTime m_nextSitesDue;
    QDateTime m_nextAppDue;
    QDateTime m_lastForceKick;
    QDateTime m_busySince;
    // A run or tick loop stops counting when its number is no longer the current one.
    quint64 m_runGeneration = 0;
    bool m_inFlight = false;
    quint64 m_tickGeneration = 0;
    SystemWakeMonitor *m_wakeMonitor = nullptr;
    bool m_didStart = false;
};
