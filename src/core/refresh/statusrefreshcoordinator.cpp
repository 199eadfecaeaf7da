/*
 * Schedules three background checks from a tick loop and from forced kicks. Both lead to
 * runChecks, which works out what is due and starts one checkTask; that awaits the checks one
 * after another and sets the next due times at its end. Generation numbers tell a superseded run
 * or loop to stop once it resumes. After an await, the coroutines test their QPointer to this
 * object before touching its members, as it may be gone by then.
 */
#include "refresh/statusrefreshcoordinator.h"

#include "notifications/pushdevicemanager.h"
#include "refresh/clock.h"
#include "refresh/systemwakemonitor.h"
#include "services/sitelistmanager.h"
#include "settings/settingsmanager.h"
#include "updates/appupdatemanager.h"

#include <QRandomGenerator>

namespace {

bool isDue(const QDateTime &now, const QDateTime &due)
{
    // A check that has no due time yet counts as due.
    return !due.isValid() || now >= due;
}

double secondsSince(const QDateTime &then, const QDateTime &now)
{
    return then.isValid() ? double(then.msecsTo(now)) / 1000.0 : std::numeric_limits<double>::infinity();
}

QDateTime after(const QDateTime &now, double seconds)
{
    return now.addMSecs(qint64(seconds * 1000.0));
}

} // namespace

StatusRefreshCoordinator::StatusRefreshCoordinator(Clock &clock, PushDeviceManager *pushDeviceManager,
                                                   std::function<double()> spreadFactor, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_pushDeviceManager(pushDeviceManager)
    , m_spreadFactor(spreadFactor ? std::move(spreadFactor)
                                  : [] { return 0.85 + 0.30 * QRandomGenerator::global()->generateDouble(); })
{}

double StatusRefreshCoordinator::jitteredInterval(double base) const
{
    // A base of 1800 seconds becomes 1530 with the factor 0.85 and 2070 with 1.15. The floor of
    // one second keeps a zero or negative factor from making the check due again at once.
    return std::max(1.0, base * m_spreadFactor());
}

void StatusRefreshCoordinator::start(SiteListManager *siteListManager, AppUpdateManager *appUpdateManager,
                                     SettingsManager *settingsManager)
{
    m_siteListManager = siteListManager;
    m_appUpdateManager = appUpdateManager;
    m_settingsManager = settingsManager;
    // A repeated start gets this far: it replaces the managers for later runs but adds no second
    // tick loop and forces no run.
    installWakeObserver();
    if (m_didStart)
        return;
    m_didStart = true;
    // The start counts as a kick, so a forceKick within the next five seconds does not ask for a
    // second full run.
    m_lastForceKick = m_clock.now();
    runChecks(true);
    startTickLoop();
}

void StatusRefreshCoordinator::forceKick()
{
    // Before the first start there is nothing to refresh yet: the start runs its own forced pass.
    if (!m_didStart)
        return;
    const QDateTime now = m_clock.now();
    if (secondsSince(m_lastForceKick, now) < forceDebounce)
        return;
    // A kick that arrives during a run is recorded here too, though runChecks may then turn it
    // away; it is not queued.
    m_lastForceKick = now;
    runChecks(true);
}

void StatusRefreshCoordinator::runChecks(bool force)
{
    const QDateTime now = m_clock.now();
    Due due;
    due.notify = force || isDue(now, m_nextNotifyDue);
    due.sites = force || isDue(now, m_nextSitesDue);
    due.app = force || isDue(now, m_nextAppDue);
    if (!due.notify && !due.sites && !due.app)
        return;

    // A run begun 45 seconds ago blocks a new one, while one begun 61 seconds ago is given up.
    // This is decided only when something is due, so a hung run stays marked busy until then.
    if (m_inFlight) {
        if (!m_busySince.isValid() || secondsSince(m_busySince, now) <= busyWatchdog)
            return;
        // Abandon the hung run: its results, when they come, change nothing.
        ++m_runGeneration;
        m_inFlight = false;
        m_busySince = QDateTime();
    }

    // Both marks must be set before the call: the coroutine starts at once, and if it never has to
    // suspend it has already cleared them when the call returns.
    m_busySince = now;
    m_inFlight = true;
    checkTask(++m_runGeneration, due, m_pushDeviceManager, m_siteListManager, m_appUpdateManager,
              m_settingsManager);
}

// The managers come as QPointers by value, so the coroutine holds its own copies and sees null
// once a manager is deleted during an await.
QCoro::Task<> StatusRefreshCoordinator::checkTask(quint64 run, Due due, QPointer<PushDeviceManager> push,
                                                  QPointer<SiteListManager> sites,
                                                  QPointer<AppUpdateManager> updates,
                                                  QPointer<SettingsManager> settings)
{
    QPointer<StatusRefreshCoordinator> self(this);
    // A run the watchdog has abandoned goes no further: its next check would overlap the new
    // run's and could overwrite the flags that one sets.
    const auto abandoned = [&self, run] { return !self || run != self->m_runGeneration; };
    // Nor does a check of it that was under way: what it finds is dropped.
    const auto stillWanted = [self, run] { return self && run == self->m_runGeneration; };
    bool notifyOK = false;
    bool sitesRan = false;
    bool sitesOK = false;
    bool appRan = false;
    bool appOK = false;

    if (due.notify && push) {
        notifyOK = co_await push->refreshPending() >= 0;
        if (abandoned())
            co_return;
    }
    if (due.sites && sites) {
        const std::optional<QString> source = settings ? settings->settings().SitesSourceUrl : std::nullopt;
        sitesOK = co_await sites->checkInBackground(source, stillWanted) >= 0;
        sitesRan = true;
        if (abandoned())
            co_return;
    }
    if (due.app && updates) {
        appOK = co_await updates->checkInBackground(stillWanted) >= 0;
        appRan = true;
    }

    // Covers the app check above, which has no test of its own after its await.
    if (abandoned())
        co_return;
    // Read again, so the waits count from the end of the run and not from its start.
    const QDateTime now = m_clock.now();
    // Without a push manager, notify counts as failed and is retried after 120 seconds. Sites and
    // app without their managers keep their old due time instead, so an overdue one stays due at
    // every tick.
    if (due.notify)
        m_nextNotifyDue = after(now, notifyOK ? jitteredInterval(notifyInterval) : retryInterval);
    if (sitesRan)
        m_nextSitesDue = after(now, sitesOK ? jitteredInterval(sitesInterval) : retryInterval);
    if (appRan)
        m_nextAppDue = after(now, appOK ? jitteredInterval(appInterval) : retryInterval);
    m_busySince = QDateTime();
    m_inFlight = false;
}

void StatusRefreshCoordinator::startTickLoop()
{
    // The new number ends an older loop at its next wake.
    tickLoop(++m_tickGeneration);
}

QCoro::Task<> StatusRefreshCoordinator::tickLoop(quint64 generation)
{
    QPointer<StatusRefreshCoordinator> self(this);
    Clock &clock = m_clock;
    while (true) {
        // On a stopped clock this returns at once, so without the test below the loop would spin
        // without end.
        co_await clock.sleepFor(std::chrono::milliseconds(qint64(tickInterval * 1000)));
        // A stopped clock wakes its sleepers for good: the program is quitting.
        if (!self || generation != m_tickGeneration || clock.isStopped())
            co_return;
        runChecks(false);
    }
}

void StatusRefreshCoordinator::installWakeObserver()
{
    // A second monitor would deliver each wake to forceKick twice.
    if (m_wakeMonitor)
        return;
    m_wakeMonitor = new SystemWakeMonitor(this);
    connect(m_wakeMonitor, &SystemWakeMonitor::woke, this, &StatusRefreshCoordinator::forceKick);
}
