/*
 * Exercises the analytics code end to end, with a local HTTP server standing in for the collector
 * and a script runner standing in for the web page. An event goes from the manager through the
 * bridge to the page log, or through the direct sender to the collector, so most manager tests
 * check which of the two got it and in what order. Those two records and the manager are rebuilt
 * by init() before each test, and tests then play the page's part with pageSays(). Further tests
 * call the client identifier, locale and page text functions directly, or talk to the loopback
 * page server over raw sockets.
 */
#include "analytics/analyticslocalhttpserver.h"
#include "analytics/analyticsmanager.h"
#include "analytics/analyticsnativecollect.h"
#include "analytics/analyticspagebridge.h"
#include "analytics/clientid.h"
#include "analytics/localeidentifier.h"
#include "buildconfig.h"
#include "platform/httpclient.h"
#include "testhttpserver.h"
#include "testprofile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>

namespace {

// What the page was asked to run, as the messages it received.
struct PageLog
{
    // Filled by the script runner set in init(), in the order the bridge ran the scripts.
    QList<QJsonObject> messages;

    // Reduces each message to one word: an event gives its name, any other message its type. A
    // configure message followed by a menu event reads as "configure", "menu_open", so one list
    // comparison checks both content and order.
    QStringList kinds() const
    {
        QStringList out;
        for (const QJsonObject &m : messages)
            out << (m.value(QStringLiteral("type")).toString() == QLatin1String("event")
                        ? m.value(QStringLiteral("name")).toString()
                        : m.value(QStringLiteral("type")).toString());
        return out;
    }
};

// Builds a message as the page would send it, with a type and nothing else.
QJsonObject message(const char *type)
{
    return {{QStringLiteral("type"), QString::fromLatin1(type)}};
}

} // namespace

class TestAnalytics : public QObject
{
    Q_OBJECT

    QNetworkAccessManager m_network;
    // Keeps a reference to m_network, so it must stay declared after it. Members are destroyed in
    // reverse order, which also makes the manager go before the bridge and the direct sender it
    // holds as raw pointers.
    HttpClient m_http{m_network};
    std::unique_ptr<TestHttpServer> m_collector;
    std::unique_ptr<AnalyticsPageBridge> m_bridge;
    std::unique_ptr<AnalyticsNativeCollect> m_direct;
    std::unique_ptr<AnalyticsManager> m_manager;
    PageLog m_page;

    // Event names of the hits that reached the collector, in order of arrival. The name is read
    // from the "en" item of the query, since a direct hit carries its data there and not in the
    // body.
    QStringList directHits() const
    {
        QStringList names;
        for (const auto &request : m_collector->requests())
            names << QUrlQuery(request.query).queryItemValue(QStringLiteral("en"));
        return names;
    }

    // Plays a message from the page into the bridge. The event loop is then run twice so that
    // calls queued by the message can take effect before the test goes on.
    void pageSays(const char *type)
    {
        m_bridge->handleMessage(message(type));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // A started server and its port.
    struct Loopback
    {
        std::unique_ptr<AnalyticsLocalHTTPServer> server = std::make_unique<AnalyticsLocalHTTPServer>();
        // Guards outcomes, which the server's callback fills while the test thread reads it.
        QMutex lock;
        // Holds one entry for each time the server called back, so that a test can tell a single
        // report from a repeated one.
        QList<AnalyticsLocalHTTPServer::Outcome> outcomes;
        // Stays 0 if no report came in time or the report had no address. Tests check for that
        // before they connect.
        quint16 port = 0;

        // Starts the server and waits up to five seconds for its first report, running the event
        // loop meanwhile. It cannot fail the test itself, so failure shows only as port 0.
        explicit Loopback(const QString &page)
        {
            // The callback keeps a pointer to this object, which therefore has to stay where it
            // is; the mutex member already rules out copying and moving it.
            server->startServer(page, [this](const AnalyticsLocalHTTPServer::Outcome &o) {
                QMutexLocker l(&lock);
                outcomes << o;
            });
            if (QTest::qWaitFor(
                    [this] {
                        QMutexLocker l(&lock);
                        return !outcomes.isEmpty();
                    },
                    5000)
                && outcomes.first().address)
                port = quint16(outcomes.first().address->port());
        }
        int reports()
        {
            // Takes the lock because a further report could arrive while the list is being
            // counted.
            QMutexLocker l(&lock);
            return int(outcomes.size());
        }
    };

    // Everything the server sends on one connection until it closes it.
    static QByteArray exchange(quint16 port, const QByteArray &request)
    {
        // Uses blocking socket calls, which do not run the test thread's event loop. The server
        // therefore has to answer without help from that loop.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        // The text returned here matches no expected answer, so the caller's comparison fails and
        // shows the cause.
        if (!socket.waitForConnected(3000))
            return "no connection";
        socket.write(request);
        QByteArray answer;
        // Ends when the server closes the connection or sends nothing for three seconds. A server
        // that answers but forgets to close only makes this slower; it does not hang the test.
        while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(3000))
            answer += socket.readAll();
        // Bytes that came together with the close may still be buffered after the loop has seen
        // the state change, so they are collected here.
        return answer + socket.readAll();
    }

    // Puts the real port in place of the word PORT. Test rows are built before a server runs, so
    // they cannot know the number. The request is taken by value because replace() changes it in
    // place; a request without the word passes unchanged.
    static QByteArray withPort(QByteArray request, quint16 port)
    {
        return request.replace("PORT", QByteArray::number(port));
    }

private slots:
    // Runs before each test function and again before each data row, so no row sees events, hits
    // or sessions left by another.
    void init()
    {
        m_collector = std::make_unique<TestHttpServer>();
        QVERIFY(m_collector->start());
        // Any hit gets an empty success answer, so tests need not prepare one for each request.
        m_collector->setDefaultResponse(TestHttpServer::noContent());
        m_page = {};
        m_bridge = std::make_unique<AnalyticsPageBridge>();
        // Takes the place of the web view: the script the bridge wants to run is checked and
        // logged instead of executed.
        m_bridge->setScriptRunner([this](const QString &script) {
            // A failure here is recorded and leaves only this lambda, so the message is then
            // missing from the log as well.
            QVERIFY(script.startsWith(QLatin1String("receiveNativeMessage("))
                    && script.endsWith(QLatin1String(");")));
            // Cuts the JSON out of the call. The opening "receiveNativeMessage(" is 21 characters
            // and the closing ");" is 2, hence start at 21 and length minus 23. Changing the
            // wrapper's name means changing both numbers.
            m_page.messages << QJsonDocument::fromJson(script.mid(21, script.size() - 23).toUtf8()).object();
        });
        m_direct = std::make_unique<AnalyticsNativeCollect>(
            m_http, m_collector->url(QStringLiteral("/g/collect")), QStringLiteral("G-TEST000001"));
        // The manager receives plain pointers; this class keeps the bridge and the direct sender
        // alive for it.
        m_manager = std::make_unique<AnalyticsManager>(
            QStringLiteral("123.456_rel"), QStringLiteral(NIMBREL_VERSION), m_bridge.get(), m_direct.get());
        // Tests begin with analytics switched on; those about switching off do so themselves.
        m_manager->setEnabledDirectly(true);
    }

    // Checks the two steps of the page's start. "ready" triggers the configuration but releases no
    // held events; only "configured" does. An event tracked between the two therefore overtakes
    // those held earlier.
    void eventsWaitForTheConfiguredPage()
    {
        m_manager->trackAppStart(); // held: nothing is connected yet
        m_manager->startWebView();
        m_manager->trackUICreated(); // still held: the page is not ready
        QVERIFY(m_page.messages.isEmpty());

        pageSays("ready"); // the manager configures the page at once
        // The comparison is with the whole list, so a held event sent too early would fail here.
        QCOMPARE(m_page.kinds(), QStringList{QStringLiteral("configure")});
        const QJsonObject configure = m_page.messages.first();
        QCOMPARE(configure.value(QStringLiteral("config")).toObject(),
                 (QJsonObject{{QStringLiteral("client_id"), QStringLiteral("123.456_rel")},
                              {QStringLiteral("send_page_views"), false},
                              {QStringLiteral("debug_mode"), false}}));
        QCOMPARE(configure.value(QStringLiteral("properties"))
                     .toObject()
                     .value(QStringLiteral("app_version"))
                     .toString(),
                 QStringLiteral(NIMBREL_VERSION));

        m_manager->trackMenuOpen(); // after ready, before configured: straight to the page
        // Retried because the message may reach the page only after the event loop has run.
        QTRY_COMPARE(m_page.kinds(), (QStringList{QStringLiteral("configure"), QStringLiteral("menu_open")}));

        pageSays("configured"); // the held ones follow, in order
        QTRY_COMPARE(m_page.kinds(),
                     (QStringList{QStringLiteral("configure"), QStringLiteral("menu_open"),
                                  QStringLiteral("app_start"), QStringLiteral("ui_created")}));
        // Index 2 is app_start: configure is at 0 and menu_open, which overtook it, at 1.
        const QJsonObject event = m_page.messages.at(2);
        QCOMPARE(
            event.value(QStringLiteral("params")).toObject().value(QStringLiteral("event_label")).toString(),
            QStringLiteral("Nimbrel"));
    }

    // The page takes the events but never reports "ga_collect", so the manager must send the same
    // events directly once the verification delay is over, and stay on that path until analytics
    // is switched off and on.
    void unconfirmedEventsGoDirectAfterTwoSeconds()
    {
        m_manager->startWebView();
        pageSays("ready");
        pageSays("configured");
        QElapsedTimer timer;
        timer.start();
        m_manager->trackMenuClick(QStringLiteral("Help"));
        m_manager->trackButtonClick(QStringLiteral("Back"));
        // Stops short of the delay: at this point nothing may have gone to the collector yet.
        QTest::qWait(1500);
        QVERIFY(m_collector->requests().isEmpty());
        // Both events must arrive, in the order they were tracked, not just the one that started
        // the wait.
        QTRY_COMPARE_WITH_TIMEOUT(
            directHits(), (QStringList{QStringLiteral("menu_click"), QStringLiteral("button_click")}), 3000);
        // Guards the lower bound. The retry above would also accept hits that were sent too soon
        // after the first check.
        QVERIFY(timer.elapsed() >= AnalyticsManager::verificationDelayMs);
        QVERIFY(m_manager->isNativeFallbackActive());

        // Counted after the fallback began, so that an unchanged count proves the next event was
        // not also given to the page.
        const int pageMessages = int(m_page.messages.size());
        m_manager->trackDonationClick(); // the rest of the run goes direct only
        QTRY_COMPARE(directHits().size(), 3);
        QCOMPARE(m_page.messages.size(), pageMessages);

        pageSays("ga_collect"); // too late: the fallback stays
        m_manager->trackMenuOpen();
        QTRY_COMPARE(directHits().size(), 4);

        m_manager->setEnabled(false); // off and on again: back to the page, configured anew
        m_manager->setEnabled(true);
        QVERIFY(!m_manager->isNativeFallbackActive());
        // Looks at the last message only, because the log still holds those from before the
        // switch.
        QTRY_COMPARE(m_page.kinds().last(), QStringLiteral("configure"));
        m_manager->trackMenuOpen();
        QTRY_COMPARE(m_page.kinds().last(), QStringLiteral("menu_open"));
    }

    // Here the page confirms with "ga_collect" in time, so nothing may be sent directly, which
    // would count the event twice.
    void aConfirmedPageKeepsTheEvents()
    {
        m_manager->startWebView();
        pageSays("ready");
        pageSays("configured");
        m_manager->trackMenuOpen();
        pageSays("ga_collect");
        // Waits past the delay with 300 ms to spare, since a missing hit can only be shown by
        // letting the time for it go by.
        QTest::qWait(AnalyticsManager::verificationDelayMs + 300);
        QVERIFY(m_collector->requests().isEmpty());
        QVERIFY(!m_manager->isNativeFallbackActive());
    }

    // Events tracked while off are neither held nor sent on either path, even when the page goes
    // through its whole start afterwards.
    void switchedOffRecordsNothing()
    {
        m_manager->setEnabled(false);
        m_manager->trackAppStart();
        m_manager->trackServiceSelected(QStringLiteral("A"));
        // Checked before the page starts, so an empty list means the events were refused and not
        // already passed on.
        QVERIFY(m_manager->heldEvents().isEmpty());
        m_manager->startWebView();
        pageSays("ready"); // off at ready: the page gets no configuration
        pageSays("configured");
        m_manager->trackMenuOpen();
        QTest::qWait(AnalyticsManager::verificationDelayMs + 300);
        QVERIFY(m_page.messages.isEmpty());
        QVERIFY(m_collector->requests().isEmpty());
    }

    // Switching off empties the queue, and switching on again does not bring the events back:
    // app_start never reaches the page.
    void switchingOffDropsHeldEvents()
    {
        m_manager->trackAppStart();
        m_manager->setEnabled(false);
        m_manager->setEnabled(true);
        m_manager->startWebView();
        pageSays("ready");
        pageSays("configured");
        // A fixed wait, not a retry: the list is already as expected, and the point is that
        // nothing more follows.
        QTest::qWait(50);
        QCOMPARE(m_page.kinds(), QStringList{QStringLiteral("configure")});
    }

    // Before the consent question is answered nothing leaves, even through a page that is
    // ready; the answer sends the held events in order or drops them.
    void nothingLeavesBeforeConsent_data()
    {
        QTest::addColumn<bool>("enable");
        QTest::newRow("Enable") << true;
        QTest::newRow("Disable") << false;
    }

    void nothingLeavesBeforeConsent()
    {
        // The row's value is used as the toggled event's argument, as the new enabled state and as
        // the consent answer, so the three agree.
        QFETCH(bool, enable);
        m_manager->holdUntilConsent();
        m_manager->trackAppStart();
        m_manager->startWebView();
        pageSays("ready");
        pageSays("configured");
        m_manager->trackUICreated();
        m_manager->trackPageView(QStringLiteral("https://chat.example/"));
        m_manager->trackAnalyticsToggled(enable);
        // The page is ready and configured here, so without the hold the events would have been
        // sent by now or, being unconfirmed, gone direct.
        QTest::qWait(AnalyticsManager::verificationDelayMs + 300);
        // The configuration itself is not held back; only events are.
        QCOMPARE(m_page.kinds(), QStringList{QStringLiteral("configure")});
        QVERIFY(m_collector->requests().isEmpty());
        // The four are app_start, ui_created, page_view and analytics_toggled.
        QCOMPARE(m_manager->heldForConsent().size(), 4);

        m_manager->setEnabled(enable); // as the consent answer does, before it is reported
        m_manager->consentAnswered(enable);
        QVERIFY(m_manager->heldForConsent().isEmpty());
        const QStringList sent{QStringLiteral("app_start"), QStringLiteral("ui_created"),
                               QStringLiteral("page_view"), QStringLiteral("analytics_toggled")};
        // mid(1) leaves out the configure message. With "Disable" this matches at once, so the
        // wait further down is what would reveal a late event.
        QTRY_COMPARE(m_page.kinds().mid(1), enable ? sent : QStringList{});
        m_manager->trackMenuOpen(); // later events go as usual
        QTest::qWait(50);
        QCOMPARE(m_page.kinds().mid(1),
                 enable ? sent + QStringList{QStringLiteral("menu_open")} : QStringList{});
        m_manager->consentAnswered(true); // a second answer changes nothing
        // With "Enable" the log has 1 configure, 4 held events and 1 menu_open, which makes 6.
        // With "Disable" only the configure message remains.
        QCOMPARE(m_page.kinds().size(), enable ? 6 : 1);
    }

    // One row per tracking call, with the event name and the exact parameters it must produce. The
    // operation text links a row to its call in catalogue(), so a new row needs an entry there
    // too.
    void catalogue_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariantMap>("params");
        // Builds the expected parameters. A null label leaves the key out altogether, which is not
        // the same as an empty label when the maps are compared.
        const auto p = [](const char *category, const char *action, const char *label) {
            QVariantMap m{{QStringLiteral("event_category"), QString::fromLatin1(category)},
                          {QStringLiteral("event_action"), QString::fromLatin1(action)}};
            if (label)
                m.insert(QStringLiteral("event_label"), QString::fromLatin1(label));
            return m;
        };
        QTest::newRow("registration")
            << QStringLiteral("registration") << QStringLiteral("registration_success")
            << p("user", "success", "Profile");
        QTest::newRow("deleted") << QStringLiteral("deleted") << QStringLiteral("profile_deleted")
                                 << p("user", "remove", "Profile");
        QTest::newRow("page view") << QStringLiteral("page") << QStringLiteral("page_view")
                                   << p("navigation", "view", "https://a.example/x");
        // An empty service name gives an event without a label, not one with an empty label.
        QTest::newRow("empty service") << QStringLiteral("service") << QStringLiteral("service_selected")
                                       << p("service", "select", nullptr);
        // An absent check result is treated the same way: the event is still recorded, just
        // without a label.
        QTest::newRow("check without result")
            << QStringLiteral("list check") << QStringLiteral("update_check_list")
            << p("system", "check", nullptr);
        QTest::newRow("app check") << QStringLiteral("app check") << QStringLiteral("update_check_app")
                                   << p("system", "check", "up_to_date");
        QTest::newRow("toggled off") << QStringLiteral("toggled") << QStringLiteral("analytics_toggled")
                                     << p("settings", "disable", nullptr);
        QTest::newRow("settings") << QStringLiteral("settings") << QStringLiteral("settings_changed")
                                  << p("settings", "update", "Settings");
        QTest::newRow("donation") << QStringLiteral("donation") << QStringLiteral("donation_click")
                                  << p("user", "click", "PayPal");
        QTest::newRow("menu") << QStringLiteral("menu") << QStringLiteral("menu_click")
                              << p("menu", "click", "About");
    }

    void catalogue()
    {
        QFETCH(QString, operation);
        QFETCH(QString, name);
        QFETCH(QVariantMap, params);
        AnalyticsManager &m = *m_manager;
        // Maps the row's operation text to the call under test. A text with no entry yields an
        // empty function, and calling that throws.
        const QHash<QString, std::function<void()>> calls = {
            {QStringLiteral("registration"), [&] { m.trackRegistrationSuccess(); }},
            {QStringLiteral("deleted"), [&] { m.trackProfileDeleted(); }},
            {QStringLiteral("page"), [&] { m.trackPageView(QStringLiteral("https://a.example/x")); }},
            {QStringLiteral("service"), [&] { m.trackServiceSelected(QString()); }},
            {QStringLiteral("list check"), [&] { m.trackListUpdateCheck(std::nullopt); }},
            {QStringLiteral("app check"), [&] { m.trackAppUpdateCheck(QStringLiteral("up_to_date")); }},
            {QStringLiteral("toggled"), [&] { m.trackAnalyticsToggled(false); }},
            {QStringLiteral("settings"), [&] { m.trackSettingsChanged(); }},
            {QStringLiteral("donation"), [&] { m.trackDonationClick(); }},
            {QStringLiteral("menu"), [&] { m.trackMenuClick(QStringLiteral("About")); }},
        };
        calls.value(operation)();
        // The web view is not started in this test, so the event stays in the held list, where it
        // can be inspected before any transport touches it.
        QCOMPARE(m.heldEvents().size(), 1);
        QCOMPARE(m.heldEvents().first().name, name);
        // The maps must be equal as a whole, so an extra parameter fails just as a missing one
        // does.
        QCOMPARE(m.heldEvents().first().params, params);
    }

    // The manager was created moments ago in init(), so the duration is below one second and comes
    // out as 0.
    void appEndCountsWholeSeconds()
    {
        m_manager->trackAppEnd();
        const QVariant seconds = m_manager->heldEvents().first().params.value(
            QStringLiteral("session_duration_seconds"));
        // The type is checked as well, since a fractional value could also convert to 0 below.
        QCOMPARE(seconds.typeId(), QMetaType::LongLong);
        QCOMPARE(seconds.toLongLong(), 0);
    }

    void clientIdentifier_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("hostAndUser");
        QTest::addColumn<QString>("expected"); // "*" ends: only the part before it is fixed
        QTest::newRow("debug suffix replaced")
            << QStringLiteral("12.34_dbg") << QString() << QStringLiteral("12.34_rel");
        QTest::newRow("release suffix kept")
            << QStringLiteral("12.34_rel") << QString() << QStringLiteral("12.34_rel");
        QTest::newRow("no suffix") << QStringLiteral("12.34") << QString() << QStringLiteral("12.34_rel");
        // Only the last suffix goes: "1_rel_dbg" becomes "1_rel", and adding the release suffix
        // gives "1_rel_rel".
        QTest::newRow("only one suffix removed")
            << QStringLiteral("1_rel_dbg") << QString() << QStringLiteral("1_rel_rel");
        // The first part is the djb2 hash of "_": 5381 * 33 + 95 = 177668.
        QTest::newRow("both names empty") << QString() << QStringLiteral("_") << QStringLiteral("177668.*");
        QTest::newRow("long hash split in two")
            << QString() << QStringLiteral("build-host_developer") << QStringLiteral("long");
    }

    void clientIdentifier()
    {
        QFETCH(QString, stored);
        QFETCH(QString, hostAndUser);
        QFETCH(QString, expected);
        TestProfile profile;
        auto preferences = profile.openPreferences();
        // Nothing is written for an empty value, so that those rows start with no stored
        // identifier and one has to be generated.
        if (!stored.isEmpty())
            preferences->setString(PreferenceKeys::analyticsClientId, stored);
        // The time is passed in as a fixed number, which makes a generated identifier predictable.
        const QString id = analyticsClientId(*preferences, hostAndUser, 1797589118);
        if (!stored.isEmpty()) {
            QCOMPARE(id, expected);
            QCOMPARE(preferences->stringValue(PreferenceKeys::analyticsClientId),
                     std::optional(stored)); // not rewritten
        } else if (expected == QLatin1String("long")) {
            // The hash is computed again here, and the identifier must be its digits cut in two.
            // An odd count puts the extra digit in the second half: 11 digits split into 5 and 6.
            // The time plays no part in this form.
            const QString digits = QString::number(djb2(hostAndUser.toUtf8()));
            QVERIFY(digits.size() >= 11);
            QCOMPARE(id, digits.left(digits.size() / 2) + QLatin1Char('.') + digits.mid(digits.size() / 2)
                             + QStringLiteral("_rel"));
            // Another user and another time are passed on purpose: the stored identifier must win
            // over both.
            QCOMPARE(analyticsClientId(*preferences, QStringLiteral("other_user"), 0),
                     id); // stable once stored
        } else {
            // The second part comes from the time passed in: 1797589118 gives 797589118.
            QCOMPARE(id, QStringLiteral("177668.797589118_rel"));
            // Stored without the suffix, though returned with it. The suffix is added on reading,
            // which is why a stored "12.34_dbg" can also come back as "12.34_rel".
            QCOMPARE(preferences->stringValue(PreferenceKeys::analyticsClientId),
                     std::optional(QStringLiteral("177668.797589118")));
        }
    }

    void directHitItems()
    {
        // The locale comes from the environment at each hit.
        const QByteArray savedAll = qgetenv("LC_ALL"), savedMessages = qgetenv("LC_MESSAGES"),
                         savedLang = qgetenv("LANG");
        // LC_ALL is asked first, so the other two variables do not matter for the first two hits.
        qputenv("LC_ALL", "de_DE.UTF-8");
        // The sender is new from init(), so this is hit number 1 of its session.
        const QUrlQuery first = m_direct->nextHitQuery(
            QStringLiteral("app_end"), {{QStringLiteral("session_duration_seconds"), qint64(42)}},
            QStringLiteral("1.2_rel"), QStringLiteral(NIMBREL_VERSION));
        const QUrlQuery second = m_direct->nextHitQuery(
            QStringLiteral("menu_open"), {}, QStringLiteral("1.2_rel"), QStringLiteral(NIMBREL_VERSION));
        qunsetenv("LC_ALL"); // then LC_MESSAGES before LANG
        qputenv("LC_MESSAGES", "fr");
        qputenv("LANG", "de_DE.UTF-8");
        const QUrlQuery third = m_direct->nextHitQuery(
            QStringLiteral("x"), {{QStringLiteral("f"), 0.5}, {QStringLiteral("b"), true}},
            QStringLiteral("c"), QString());
        qunsetenv("LC_MESSAGES");
        // With LC_ALL and LC_MESSAGES gone, LANG decides.
        const QUrlQuery fourth = m_direct->nextHitQuery(QStringLiteral("x"), {}, QStringLiteral("c"),
                                                        QString());
        // A null value means the variable was not set before, so it is removed again and not set
        // to empty text.
        const auto restore = [](const char *name, const QByteArray &value) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        };
        // Restored before the first comparison: a failing QCOMPARE returns from the test at once
        // and would leave the changed locale to the tests after it.
        restore("LC_ALL", savedAll);
        restore("LC_MESSAGES", savedMessages);
        restore("LANG", savedLang);

        QStringList names;
        for (const auto &item : second.queryItems())
            names << item.first;
        // Fixes the order of the items as well as their names. The second hit has no parameters,
        // so no "ep." items appear.
        QCOMPARE(names, (QStringList{QStringLiteral("v"), QStringLiteral("tid"), QStringLiteral("cid"),
                                     QStringLiteral("en"), QStringLiteral("sid"), QStringLiteral("sct"),
                                     QStringLiteral("seg"), QStringLiteral("_s"), QStringLiteral("ul"),
                                     QStringLiteral("up.app_version")}));
        QCOMPARE(first.queryItemValue(QStringLiteral("_s")), QStringLiteral("1"));
        // The counter rises with each hit, while the session identifier compared next stays the
        // same.
        QCOMPARE(second.queryItemValue(QStringLiteral("_s")), QStringLiteral("2"));
        QCOMPARE(first.queryItemValue(QStringLiteral("sid")), second.queryItemValue(QStringLiteral("sid")));
        QCOMPARE(first.queryItemValue(QStringLiteral("ul")), QStringLiteral("de-de"));
        QCOMPARE(third.queryItemValue(QStringLiteral("ul")),
                 QStringLiteral("fr")); // no region named, none added
        QCOMPARE(fourth.queryItemValue(QStringLiteral("ul")), QStringLiteral("de-de"));
        // Event parameters are sent under the prefix "ep.", with numbers written as plain text.
        QCOMPARE(first.queryItemValue(QStringLiteral("ep.session_duration_seconds")), QStringLiteral("42"));
        QCOMPARE(first.queryItemValue(QStringLiteral("tid")), QStringLiteral("G-TEST000001"));
        QCOMPARE(third.queryItemValue(QStringLiteral("ep.f")), QStringLiteral("0.5"));
        // A boolean true is sent as 1, not as the word.
        QCOMPARE(third.queryItemValue(QStringLiteral("ep.b")), QStringLiteral("1"));
    }

    // Names as the locale variables hold them, with the form a hit must carry: lower case, a
    // hyphen, and nothing from the dot or the at sign onwards. C, POSIX and an empty name fall
    // back to en-us.
    void collectionLocale_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("language and region") << QStringLiteral("de_DE") << QStringLiteral("de-de");
        QTest::newRow("language only") << QStringLiteral("fr") << QStringLiteral("fr");
        QTest::newRow("codeset dropped") << QStringLiteral("pt_BR.UTF-8") << QStringLiteral("pt-br");
        QTest::newRow("modifier dropped") << QStringLiteral("sr_RS@latin") << QStringLiteral("sr-rs");
        QTest::newRow("both dropped") << QStringLiteral("ca_ES.UTF-8@valencia") << QStringLiteral("ca-es");
        QTest::newRow("C") << QStringLiteral("C") << QStringLiteral("en-us");
        QTest::newRow("C with codeset") << QStringLiteral("C.UTF-8") << QStringLiteral("en-us");
        QTest::newRow("POSIX") << QStringLiteral("POSIX") << QStringLiteral("en-us");
        QTest::newRow("nothing named") << QString() << QStringLiteral("en-us");
    }

    void collectionLocale()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(collectionLocaleIdentifier(name), expected);
    }

    // Uses its own sender with a clock the test can move, to show that the session is numbered by
    // the time of the first hit and not by the time the sender was created.
    void directSessionStartsAtTheFirstHit()
    {
        qint64 now = 1797589118;
        // The clock reads the local variable by reference, so changing it moves the sender's time.
        AnalyticsNativeCollect direct(m_http, m_collector->url(QStringLiteral("/g/collect")),
                                      QStringLiteral("G-TEST000001"), [&now] { return now; });
        now += 600; // the application has run ten minutes before anything goes direct
        const QUrlQuery first = direct.nextHitQuery(QStringLiteral("a"), {}, QStringLiteral("c"), QString());
        now += 30;
        const QUrlQuery second = direct.nextHitQuery(QStringLiteral("b"), {}, QStringLiteral("c"), QString());
        // 1797589118 + 600 = 1797589718. The second hit comes 30 seconds later and must still
        // carry this number.
        QCOMPARE(first.queryItemValue(QStringLiteral("sid")), QStringLiteral("1797589718"));
        QCOMPARE(second.queryItemValue(QStringLiteral("sid")), QStringLiteral("1797589718"));
    }

    void directHitsArePostedAsText()
    {
        m_direct->sendHit(QStringLiteral("menu_open"),
                          {{QStringLiteral("event_label"), QStringLiteral("Main Menu & more")}},
                          QStringLiteral("9.9_rel"), QStringLiteral(NIMBREL_VERSION));
        QTRY_COMPARE(m_collector->requests().size(), 1);
        const auto &hit = m_collector->requests().first();
        QCOMPARE(hit.method, QByteArray("POST"));
        QCOMPARE(hit.path, QStringLiteral("/g/collect"));
        QCOMPARE(hit.headers.value("content-type"), QByteArray("text/plain"));
        // The hit is a POST, yet everything travels in the query.
        QVERIFY(hit.body.isEmpty());
        // The label contains "&", which would end the item if it were not percent-encoded. Full
        // decoding is asked for because the default form would leave that character encoded.
        QCOMPARE(QUrlQuery(hit.query).queryItemValue(QStringLiteral("ep.event_label"), QUrl::FullyDecoded),
                 QStringLiteral("Main Menu & more"));
    }

    // Messages that are malformed or of a kind without a callback are ignored, and a repeated
    // "ready" is reported once only.
    void bridgeMessages()
    {
        QStringList calls;
        m_bridge->setCallbacks([&] { calls << QStringLiteral("ready"); },
                               [&] { calls << QStringLiteral("configured"); },
                               [&] { calls << QStringLiteral("collect"); });
        m_bridge->handleMessage(QJsonValue(QStringLiteral("ready")));      // not an object
        m_bridge->handleMessage(QJsonObject{{QStringLiteral("type"), 1}}); // type not text
        m_bridge->handleMessage(message("gtag_load_error"));
        QCoreApplication::processEvents();
        QVERIFY(calls.isEmpty());
        QVERIFY(!m_bridge->isReady());
        pageSays("ready");
        // The second "ready" must not add a second entry to the list; otherwise a page could be
        // configured twice.
        pageSays("ready");
        pageSays("configured");
        pageSays("ga_collect");
        QTRY_COMPARE(calls, (QStringList{QStringLiteral("ready"), QStringLiteral("configured"),
                                         QStringLiteral("collect")}));
    }

    // Fills the markers in the page's template. Both debug markers must be replaced, not just the
    // first.
    void pageTextMarkers()
    {
        TestProfile profile;
        profile.writeFile(QStringLiteral("resources/analytics_webview.html"),
                          "id='__GA4_MEASUREMENT_ID__' d=__GA4_DEBUG_MODE__ e=__GA4_DEBUG_MODE__");
        // Quotes, plus signs and brackets are dropped from the identifier, leaving "G-AB12alert1".
        // It stands inside a quoted string in the page, and a quote let through would end that
        // string.
        QCOMPARE(AnalyticsPageBridge::pageText(profile.resources(), QStringLiteral("G-AB12'+alert(1)+'")),
                 QStringLiteral("id='G-AB12alert1' d=false e=false"));
        // This profile has no template file, and the result is then empty text.
        TestProfile empty;
        QCOMPARE(AnalyticsPageBridge::pageText(empty.resources(), QStringLiteral("G-X")), QString());
    }

    void loopbackServerAnswersEveryRequestTheSame_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("GET page") << QByteArray(
            "GET /analytics.html HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\n\r\n");
        // Header names and host names are compared without regard to case, and blanks around the
        // value do not count.
        QTest::newRow("icon, localhost")
            << QByteArray("GET /favicon.ico HTTP/1.1\r\nhost:  LOCALHOST:PORT \r\n\r\n");
        QTest::newRow("POST") << QByteArray(
            "POST /x HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\nContent-Length: 3\r\n\r\nabc");
        // Larger than 4096 bytes but below the 16 KiB limit, so the server has to go on reading
        // until the head is complete.
        QTest::newRow("over 4096 bytes")
            << QByteArray("GET /" + QByteArray(10000, 'a') + " HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\n\r\n");
    }

    // Path and method make no difference: any accepted request gets the page, with exactly these
    // headers.
    void loopbackServerAnswersEveryRequestTheSame()
    {
        QFETCH(QByteArray, request);
        // Chosen to contain characters that take more than one byte in UTF-8: 16 characters become
        // 22 bytes, so a length counted in characters would cut the page short.
        const QString page = QStringLiteral("<p>grüße — \u2603</p>");
        Loopback loopback(page);
        QVERIFY(loopback.port != 0);
        const QUrl address = *loopback.outcomes.first().address;
        QCOMPARE(address.host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(address.path(), QStringLiteral("/analytics.html"));

        const QByteArray body = page.toUtf8();
        QCOMPARE(exchange(loopback.port, withPort(request, loopback.port)),
                 "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
                     + QByteArray::number(body.size())
                     + "\r\nConnection: close\r\nCache-Control: no-store\r\n\r\n" + body);
        QVERIFY(body.size() > page.size()); // bytes, not characters
        // Leaves time for a second report to show up before they are counted.
        QTest::qWait(20);
        QCOMPARE(loopback.reports(), 1); // one report per start
    }

    // A page elsewhere can reach the port under a host name it rebinds to 127.0.0.1; the
    // browser then names that host. Only a whole, small request for this listener is served.
    void loopbackServerRefusesWhatIsNotForIt_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("status");
        QTest::newRow("no Host") << QByteArray("GET / HTTP/1.1\r\n\r\n")
                                 << QByteArray("421 Misdirected Request");
        QTest::newRow("rebound name") << QByteArray("GET / HTTP/1.1\r\nHost: attacker.example:PORT\r\n\r\n")
                                      << QByteArray("421 Misdirected Request");
        QTest::newRow("another port") << QByteArray("GET / HTTP/1.1\r\nHost: 127.0.0.1:1\r\n\r\n")
                                      << QByteArray("421 Misdirected Request");
        // A Host without a port means HTTP's default port, which is not the one this server
        // listens on.
        QTest::newRow("no port") << QByteArray("GET / HTTP/1.1\r\nHost: localhost\r\n\r\n")
                                 << QByteArray("421 Misdirected Request");
        // The first Host is the right one, yet the request is refused because there are two.
        QTest::newRow("two hosts") << QByteArray(
            "GET / HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\nHost: attacker.example\r\n\r\n")
                                   << QByteArray("421 Misdirected Request");
        // The Host is valid, so the refusal rests on the size alone.
        QTest::newRow("head over 16 KiB") << QByteArray(
            "GET / HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\nX-Pad: " + QByteArray(17000, 'a') + "\r\n\r\n")
                                          << QByteArray("413 Content Too Large");
        // The head never ends, so the server must refuse on the amount received and not wait for
        // the blank line.
        QTest::newRow("endless head")
            << QByteArray("GET /" + QByteArray(20000, 'a')) << QByteArray("413 Content Too Large");
        // Only three bytes of the body are sent. The announced length is enough for the refusal,
        // with no wait for the rest.
        QTest::newRow("body over 16 KiB")
            << QByteArray("POST / HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\nContent-Length: 20000\r\n\r\nabc")
            << QByteArray("413 Content Too Large");
        QTest::newRow("not HTTP") << QByteArray("hello\r\n\r\n") << QByteArray("400 Bad Request");
    }

    // A refusal carries no body, only the status, a zero length and the close.
    void loopbackServerRefusesWhatIsNotForIt()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, status);
        Loopback loopback(QStringLiteral("page"));
        QVERIFY(loopback.port != 0);
        QCOMPARE(exchange(loopback.port, withPort(request, loopback.port)),
                 "HTTP/1.1 " + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    }

    void loopbackServerClosesIdleConnections()
    {
        Loopback loopback(QStringLiteral("page"));
        QVERIFY(loopback.port != 0);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, loopback.port);
        QVERIFY(socket.waitForConnected(3000));
        // The blank line that ends the head is left out, so the server keeps waiting for the rest
        // of the request.
        socket.write("GET / HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(loopback.port) + "\r\n");
        // One second before the limit the connection must still be open, so a slow request is not
        // cut off early.
        QTest::qWait(AnalyticsLocalHTTPServer::requestTimeoutMs - 1000);
        QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);
        // The state is asked first because waitForDisconnected() returns false on a socket that is
        // already closed.
        QVERIFY(socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(3000));
        // The connection is closed without any answer, not with an error status.
        QCOMPARE(socket.readAll(), QByteArray());
    }

    void loopbackServerCapsOpenConnections()
    {
        Loopback loopback(QStringLiteral("page"));
        QVERIFY(loopback.port != 0);
        std::vector<std::unique_ptr<QTcpSocket>> held;
        for (int i = 0; i < AnalyticsLocalHTTPServer::maximumConnections; ++i) {
            held.push_back(std::make_unique<QTcpSocket>());
            held.back()->connectToHost(QHostAddress::LocalHost, loopback.port);
            QVERIFY(held.back()->waitForConnected(3000));
        }
        // Connecting succeeds as soon as the system completes the handshake, which can be before
        // the server has taken the connection. The pause lets it count them all.
        QTest::qWait(200);
        QTcpSocket extra;
        extra.connectToHost(QHostAddress::LocalHost, loopback.port);
        // For the same reason the surplus connection is made at first and only then closed by the
        // server; those already open must stay so.
        QVERIFY(extra.waitForConnected(3000));
        QVERIFY(extra.waitForDisconnected(2000));
        for (const auto &socket : held)
            QCOMPARE(socket->state(), QAbstractSocket::ConnectedState);

        // A place freed is a place for the next request.
        held.front()->abort();
        // Gives the server time to notice that the connection has gone and to free its place.
        QTest::qWait(200);
        QVERIFY(
            exchange(loopback.port, withPort("GET / HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\n\r\n", loopback.port))
                .startsWith("HTTP/1.1 200 OK\r\n"));
    }

    void loopbackServerListensOnLoopbackOnly()
    {
        AnalyticsLocalHTTPServer server;
        std::optional<QUrl> address;
        QMutex lock;
        server.startServer(QStringLiteral("x"), [&](const AnalyticsLocalHTTPServer::Outcome &o) {
            QMutexLocker l(&lock);
            address = o.address;
        });
        QTRY_VERIFY(([&] {
            QMutexLocker l(&lock);
            return address.has_value();
        })());
        QTcpSocket other;
        other.connectToHost(QHostAddress(QStringLiteral("127.0.0.2")), quint16(address->port()));
        QVERIFY(!other.waitForConnected(2000));
        QCOMPARE(other.error(), QAbstractSocket::ConnectionRefusedError);
    }
};

// Runs the tests with a QCoreApplication, which provides the event loop for sockets and timers
// without needing a display.
QTEST_GUILESS_MAIN(TestAnalytics)
#include "tst_analytics.moc"
