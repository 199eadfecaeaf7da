#include "buildconfig.h"
#include "localsettings.h"
#include "managerstack.h"
#include "manualclock.h"
#include "notifications/pushdevicemanager.h"
#include "notifications/secretstore.h"
#include "platform/httpclient.h"
#include "refresh/statusrefreshcoordinator.h"
#include "refresh/systemwakemonitor.h"
#include "services/sitelistmanager.h"
#include "settings/settingsmanager.h"
#include "testprofile.h"
#include "updates/appupdatemanager.h"

#include <QNetworkAccessManager>
#include <QTest>

namespace {

const QString pendingPath = QStringLiteral("/api/notifications/pending");
const QString sitesPath = QStringLiteral("/Nimbrel/sites/sites.json");
const QString notesPath = QStringLiteral("/Nimbrel/mac_whatsnew/whatsnew.html");

} // namespace

// The coordinator drives the real managers against a local server; time is moved by hand.
class TestRefresh : public QObject
{
    Q_OBJECT

    std::unique_ptr<ManagerStack> m_stack;
    // Parts of the stack, by the names the cases use.
    TestHttpServer *m_server = nullptr;
    SettingsManager *m_settings = nullptr;
    SiteListManager *m_sites = nullptr;
    AppUpdateManager *m_updates = nullptr;
    PushDeviceManager *m_push = nullptr;
    ManualClock *m_clock = nullptr;
    StatusRefreshCoordinator *m_coordinator = nullptr;

    // The checks that reached the server, in order: "notify", "sites", "app".
    QStringList checksSeen() const
    {
        QStringList seen;
        for (const auto &request : m_server->requests()) {
            if (request.path == pendingPath)
                seen << QStringLiteral("notify");
            else if (request.path == sitesPath)
                seen << QStringLiteral("sites");
            else if (request.path == notesPath)
                seen << QStringLiteral("app");
        }
        return seen;
    }

    // Lets woken sleepers run, then waits for a run they started to finish.
    void settle()
    {
        QCoreApplication::processEvents();
        QTRY_VERIFY_WITH_TIMEOUT(!m_coordinator->isBusy(), 10000);
    }

    // Moves time on by whole ticks and lets every run that starts finish.
    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            m_clock->advance(StatusRefreshCoordinator::tickInterval);
            settle();
        }
    }

    double secondsUntil(const QDateTime &due) const { return m_clock->now().msecsTo(due) / 1000.0; }

private slots:
    void init()
    {
        m_stack = std::make_unique<ManagerStack>(Platform::forMacOS());
        QVERIFY(m_stack->started());
        m_server = &m_stack->server;
        m_server->setDefaultResponse(TestHttpServer::json("{}"));
        m_server->setResponse(pendingPath, TestHttpServer::json("{\"notifications\":[]}"));
        m_server->setResponse(sitesPath, TestHttpServer::json("[]"));
        m_server->setResponse(notesPath, TestHttpServer::html("notes"));
        m_settings = &m_stack->settings;
        m_sites = &m_stack->sites;
        m_updates = &m_stack->updates;
        m_push = &m_stack->notifications;
        m_clock = &m_stack->clock;
        m_coordinator = &m_stack->refresh;
    }

    void cleanup() { m_stack.reset(); }

    void startRunsEverythingOnceInOrder()
    {
        m_coordinator->start(m_sites, m_updates, m_settings);
        m_coordinator->start(m_sites, m_updates, m_settings); // the window's own start
        settle();
        QCOMPARE(checksSeen(),
                 (QStringList{QStringLiteral("notify"), QStringLiteral("sites"), QStringLiteral("app")}));
        QCOMPARE(secondsUntil(m_coordinator->nextNotifyDue()), 1800.0);
        QCOMPARE(secondsUntil(m_coordinator->nextSitesDue()), 43200.0);
        QCOMPARE(secondsUntil(m_coordinator->nextAppDue()), 86400.0);

        tick(29); // nothing is due before the drawn interval
        QCOMPARE(checksSeen().size(), 3);
        tick(1); // 30 ticks = 1800 s: only the notification check
        QCOMPARE(checksSeen(), (QStringList{QStringLiteral("notify"), QStringLiteral("sites"),
                                            QStringLiteral("app"), QStringLiteral("notify")}));
    }

    // At quit nothing is left waiting: a run on a hung request and the tick loop asleep end.
    void quittingEndsTheRunAndTheTickLoop()
    {
        QNetworkAccessManager network;
        HttpClient http(network);
        const Endpoints endpoints(localServerSettings(m_server->base()), QStringLiteral(NIMBREL_VERSION));
        SiteListManager sites(m_stack->folders, m_stack->profile.resources(), http, endpoints);
        AppUpdateManager updates(http, endpoints);
        PushDeviceManager push(http, endpoints, *m_stack->preferences, m_stack->secrets);
        StatusRefreshCoordinator coordinator(*m_clock, &push, [] { return 1.0; });
        m_server->setResponse(pendingPath,
                              {200, "{\"notifications\":[]}", "application/json", {}, 600000, false});
        coordinator.start(&sites, &updates, m_settings);
        QTRY_COMPARE(m_server->requestCount(pendingPath), 1);
        QVERIFY(coordinator.isBusy());

        http.shutDown();
        QVERIFY(!coordinator.isBusy()); // the run went on at once, every check failing...
        QCOMPARE(checksSeen(), QStringList{QStringLiteral("notify")}); // ...without the network
        const QDateTime due = coordinator.nextNotifyDue();

        m_clock->stop();
        m_clock->advance(StatusRefreshCoordinator::retryInterval
                         + 3 * StatusRefreshCoordinator::tickInterval);
        QCoreApplication::processEvents();
        QCOMPARE(coordinator.nextNotifyDue(), due); // no tick looked at what is due any more
    }

    void spreadStaysWithinFifteenPercent()
    {
        StatusRefreshCoordinator low(*m_clock, nullptr, [] { return 0.85; });
        StatusRefreshCoordinator high(*m_clock, nullptr, [] { return 1.15; });
        QCOMPARE(low.jitteredInterval(1800), 1530.0);
        QCOMPARE(high.jitteredInterval(1800), 2070.0);
        QCOMPARE(low.jitteredInterval(0.5), 1.0);
        StatusRefreshCoordinator random(*m_clock, nullptr);
        for (int i = 0; i < 200; ++i) {
            const double interval = random.jitteredInterval(86400);
            QVERIFY(interval >= 73440 && interval <= 99360);
        }
    }

    void activationBeforeStartWaitsForIt()
    {
        // The window activates before its first page has loaded and the start comes.
        m_coordinator->forceKick();
        settle();
        QVERIFY(checksSeen().isEmpty());
        m_clock->advance(1);
        m_coordinator->start(m_sites, m_updates, m_settings);
        settle();
        QCOMPARE(checksSeen(),
                 (QStringList{QStringLiteral("notify"), QStringLiteral("sites"), QStringLiteral("app")}));
    }

    // Coming back to the program forces a full run, at most one per 5 seconds counted from the
    // last one that ran: the two triggers of one return make one run, and a dropped request
    // does not move the mark. Each row gives the activations, in seconds after the start.
    void activationIsDebounced_data()
    {
        QTest::addColumn<QList<double>>("activations");
        QTest::addColumn<int>("forcedRuns");
        QTest::newRow("3 s after the start: dropped") << QList<double>{3} << 0;
        QTest::newRow("5 s after it: runs") << QList<double>{5} << 1;
        QTest::newRow("dropped, then 6 s after the start") << QList<double>{3, 6} << 1;
        QTest::newRow("3 s after an accepted one") << QList<double>{6, 9} << 1;
        QTest::newRow("both triggers of one return") << QList<double>{20, 20} << 1;
        QTest::newRow("two returns") << QList<double>{20, 40} << 2;
    }

    void activationIsDebounced()
    {
        QFETCH(QList<double>, activations);
        QFETCH(int, forcedRuns);
        m_coordinator->start(m_sites, m_updates, m_settings);
        settle();
        QCOMPARE(checksSeen().size(), 3);
        double at = 0;
        for (const double next : activations) {
            m_clock->advance(next - at);
            at = next;
            m_coordinator->forceKick();
            settle();
        }
        // Under a minute after the start the tick has nothing due: every check seen is forced.
        QVERIFY(at < StatusRefreshCoordinator::tickInterval);
        QCOMPARE(checksSeen().size(), 3 * (1 + forcedRuns));
    }

    void wakeForcesARun()
    {
        m_coordinator->start(m_sites, m_updates, m_settings);
        settle();
        m_clock->advance(10);
        QVERIFY(m_coordinator->wakeMonitor());
        QVERIFY(
            QMetaObject::invokeMethod(m_coordinator->wakeMonitor(), "onPrepareForSleep", Q_ARG(bool, true)));
        settle();
        QCOMPARE(checksSeen().size(), 3); // going to sleep is not waking
        QVERIFY(
            QMetaObject::invokeMethod(m_coordinator->wakeMonitor(), "onPrepareForSleep", Q_ARG(bool, false)));
        settle();
        QCOMPARE(checksSeen().size(), 6);
    }

    void failureIsRetriedAfterTwoMinutes()
    {
        m_server->setResponse(pendingPath, TestHttpServer::json("{}", 500));
        m_coordinator->start(m_sites, m_updates, m_settings);
        settle();
        QCOMPARE(secondsUntil(m_coordinator->nextNotifyDue()), 120.0);
        tick();
        QCOMPARE(checksSeen().count(QStringLiteral("notify")), 1);
        m_server->setResponse(pendingPath, TestHttpServer::json("{\"notifications\":[]}"));
        tick(); // 120 s later
        QCOMPARE(checksSeen().count(QStringLiteral("notify")), 2);
        QCOMPARE(secondsUntil(m_coordinator->nextNotifyDue()), 1800.0);
        QCOMPARE(checksSeen().count(QStringLiteral("sites")), 1); // the others keep their own times
    }

    void aForcedRunDuringARunIsDropped()
    {
        TestHttpServer::Response slow = TestHttpServer::json("{\"notifications\":[]}");
        slow.delayMs = 400;
        m_server->setResponse(pendingPath, slow);
        m_coordinator->start(m_sites, m_updates, m_settings);
        m_clock->advance(30);
        m_coordinator->forceKick();
        settle();
        QCOMPARE(checksSeen().count(QStringLiteral("notify")), 1);
    }

    void watchdogAbandonsAHungRun()
    {
        TestHttpServer::Response hung = TestHttpServer::json("{\"notifications\":[]}");
        hung.delayMs = 1500;
        m_server->setResponse(pendingPath, hung);
        m_coordinator->start(m_sites, m_updates, m_settings);
        QTRY_COMPARE(m_server->requestCount(pendingPath), 1);
        m_clock->advance(61);
        m_server->setResponse(pendingPath, TestHttpServer::json("{}", 500)); // the new run fails
        m_coordinator->forceKick();
        QVERIFY(m_coordinator->isBusy());
        QTRY_VERIFY_WITH_TIMEOUT(!m_coordinator->isBusy(), 10000);
        QTest::qWait(2000); // the hung answer (1.5 s after its request) has come meanwhile
        // The abandoned run stops when its answer comes: only the new run checks the list and
        // the application, and only it sets due times (the failure's 120 s).
        QCOMPARE(checksSeen(), (QStringList{QStringLiteral("notify"), QStringLiteral("notify"),
                                            QStringLiteral("sites"), QStringLiteral("app")}));
        QCOMPARE(secondsUntil(m_coordinator->nextNotifyDue()), 120.0);
        QVERIFY(!m_coordinator->isBusy());
    }

    void anAbandonedRunChangesNoFlag()
    {
        // The list check of the first run hangs and would, when it comes, offer an update.
        TestHttpServer::Response hung = TestHttpServer::json(
            TestProfile::siteList({{QStringLiteral("New"), QUrl(QStringLiteral("https://new.example/"))}}));
        hung.delayMs = 1500;
        m_server->setResponse(sitesPath, hung);
        m_coordinator->start(m_sites, m_updates, m_settings);
        QTRY_COMPARE(m_server->requestCount(sitesPath), 1);
        m_clock->advance(61);
        // The run that replaces it finds the list server failing, which changes no flag.
        m_server->setResponse(sitesPath, TestHttpServer::json("{}", 500));
        m_coordinator->forceKick();
        QTRY_VERIFY_WITH_TIMEOUT(!m_coordinator->isBusy(), 10000);
        QTest::qWait(2000); // the hung answer has come meanwhile
        QCOMPARE(m_server->requestCount(sitesPath), 2);
        QVERIFY(!m_sites->hasPendingSiteUpdate());
        QCOMPARE(secondsUntil(m_coordinator->nextSitesDue()), 120.0);
    }

    void anAbsentManagerStaysDue()
    {
        m_coordinator->start(nullptr, m_updates, m_settings);
        settle();
        QCOMPARE(checksSeen(), (QStringList{QStringLiteral("notify"), QStringLiteral("app")}));
        QVERIFY(!m_coordinator->nextSitesDue().isValid());
        tick(); // the list check is due at every tick, and skipped again
        QCOMPARE(checksSeen().size(), 2);
        QVERIFY(!m_coordinator->nextSitesDue().isValid());

        // Re-pointed, at a list manager of this case's own that can go away.
        auto sites = std::make_unique<SiteListManager>(m_stack->folders, m_stack->profile.resources(),
                                                       m_stack->http, m_stack->endpoints);
        m_coordinator->start(sites.get(), m_updates, m_settings);
        tick();
        QCOMPARE(checksSeen().last(), QStringLiteral("sites"));
        const QDateTime due = m_coordinator->nextSitesDue();
        sites.reset(); // held weakly: a manager that is gone is skipped
        tick(int(43200 / 60) + 1);
        QCOMPARE(m_coordinator->nextSitesDue(), due);
        QVERIFY(due < m_clock->now());
    }

    void sourceAddressComesFromTheSettings()
    {
        AppSettings settings = m_settings->settings();
        settings.SitesSourceUrl = m_server->base() + QStringLiteral("/custom/sites.json");
        m_settings->update(settings);
        m_coordinator->start(m_sites, m_updates, m_settings);
        settle();
        QCOMPARE(m_server->requestCount(QStringLiteral("/custom/sites.json")), 1);
        QCOMPARE(m_server->requestCount(sitesPath), 0);
    }
};

QTEST_GUILESS_MAIN(TestRefresh)
#include "tst_refresh.moc"
