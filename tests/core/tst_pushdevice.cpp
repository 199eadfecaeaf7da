/*
 * Drives the push device manager against a local HTTP server and checks both what it sends and
 * what it keeps afterwards. A typical case sets the answer for a path, runs one of the manager's
 * coroutines to its end with QCoro::waitFor, then reads the server's request log, the pending list
 * and the signals. Answers have to be set before the call that fetches them. Cases with a _data
 * twin run once per row, and init() builds a new stack before each run, so request counts and
 * stored tokens do not carry over.
 */
#include "buildconfig.h"
#include "managerstack.h"
#include "notifications/pushdevicemanager.h"
#include "notifications/secretstore.h"
#include "platform/httpclient.h"
#include "platform/lenientjson.h"
#include "platform/preferences.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <qcorotask.h>

namespace {

const QString registerPath = QStringLiteral("/api/devices/register");
const QString bindPath = QStringLiteral("/api/devices/bind");
const QString pendingPath = QStringLiteral("/api/notifications/pending");
const QString ackPath = QStringLiteral("/api/notifications/ack");

// A body that is empty or not a JSON object comes back as an empty object, so a wrong request
// shows up as a failed comparison.
QJsonObject bodyOf(const TestHttpServer::Request &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// Keeps the order of the list, so comparing the result checks the sorting as well as the members.
QList<qint64> idsOf(const QList<PendingNotification> &list)
{
    QList<qint64> ids;
    for (const auto &n : list)
        ids << n.recipientId;
    return ids;
}

} // namespace

// m_stack owns the objects; the raw pointers point into it and hold only until the next init()
// replaces the stack.
class TestPushDevice : public QObject
{
    Q_OBJECT

    std::unique_ptr<ManagerStack> m_stack;
    // Parts of the stack, by the names the cases use.
    TestHttpServer *m_server = nullptr;
    TestProfile *m_profile = nullptr;
    Preferences *m_preferences = nullptr;
    SecretStore *m_secrets = nullptr;
    PushDeviceManager *m_manager = nullptr;

    // Sets the answer for later fetches and leaves it in place until the next call. The body is
    // passed on as given, so a row can also supply text that is not JSON.
    void answerPending(const QByteArray &body, int status = 200)
    {
        m_server->setResponse(pendingPath, TestHttpServer::json(body, status));
    }

private slots:
    // Qt Test runs this once, before the first init(), so the variable is in place before any case
    // builds a secret store.
    void initTestCase()
    {
        // No secret store answers here: the session bus address leads nowhere.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/nimbrel-test-bus");
    }

    void secretStoreFallsBackToMemoryForTheRun()
    {
        SecretStore store(QStringLiteral("Nimbrel tests"));
        // Constructing the store does not reveal that nothing answers: the flag is still true here
        // and turns false only once the write has been tried.
        QVERIFY(store.usesPlatformStore());
        QElapsedTimer timer;
        timer.start();
        QCoro::waitFor(store.write(QStringLiteral("k"), QStringLiteral("v")));
        QVERIFY(!store.usesPlatformStore());
        QCOMPARE(QCoro::waitFor(store.read(QStringLiteral("k"))), std::optional(QStringLiteral("v")));
        QCoro::waitFor(store.remove(QStringLiteral("k")));
        // A removed key reads as no value, which is different from an empty string.
        QCOMPARE(QCoro::waitFor(store.read(QStringLiteral("k"))), std::optional<QString>());
        QVERIFY2(timer.elapsed() < 5000, "a missing secret store must not stall the run");
    }

    void init()
    {
        // The platform is fixed, so request bodies say "macos" on whatever system the tests run.
        // The new stack is built before the assignment destroys the previous one, so two exist for
        // a moment.
        m_stack = std::make_unique<ManagerStack>(Platform::forMacOS());
        QVERIFY(m_stack->started());
        m_server = &m_stack->server;
        // Paths without an answer of their own get an empty object, which lets registering and
        // binding succeed unless a case sets something else.
        m_server->setDefaultResponse(TestHttpServer::json("{}"));
        m_profile = &m_stack->profile;
        m_preferences = m_stack->preferences.get();
        m_secrets = &m_stack->secrets;
        m_manager = &m_stack->notifications;
    }

    void lenientConversions_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<qint64>("integer");
        QTest::newRow("integer") << QJsonValue(12) << qint64(12);
        QTest::newRow("fraction") << QJsonValue(7.9) << qint64(7);
        // Fractions are cut towards zero: rounding down would give -8 here.
        QTest::newRow("negative fraction") << QJsonValue(-7.9) << qint64(-7);
        // This is 2^53 + 1, which a double cannot hold; a detour through double would yield
        // 9007199254740992.
        QTest::newRow("large integer") << QJsonValue(qint64(9007199254740993)) << qint64(9007199254740993);
        QTest::newRow("true") << QJsonValue(true) << qint64(1);
        QTest::newRow("false") << QJsonValue(false) << qint64(0);
        QTest::newRow("digits") << QJsonValue(QStringLiteral("12")) << qint64(12);
        QTest::newRow("signed digits") << QJsonValue(QStringLiteral("-3")) << qint64(-3);
        QTest::newRow("plus") << QJsonValue(QStringLiteral("+4")) << qint64(4);
        // A blank before the digits rejects the whole text instead of being skipped.
        QTest::newRow("leading blank") << QJsonValue(QStringLiteral(" 7")) << qint64(0);
        QTest::newRow("sign only") << QJsonValue(QStringLiteral("-")) << qint64(0);
        // The text is above the qint64 maximum of 9223372036854775807 and reads as 0, not as the
        // nearest limit.
        QTest::newRow("overflow") << QJsonValue(QStringLiteral("99999999999999999999")) << qint64(0);
        QTest::newRow("empty text") << QJsonValue(QString()) << qint64(0);
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << qint64(0);
        QTest::newRow("array") << QJsonValue(QJsonArray{1}) << qint64(0);
        // Converting a double outside the qint64 range is undefined in C++, so this row pins the
        // result to 0.
        QTest::newRow("huge number") << QJsonValue(1e300) << qint64(0);
    }

    void lenientConversions()
    {
        QFETCH(QJsonValue, value);
        QFETCH(qint64, integer);
        QCOMPARE(lenientInt(value), integer);
        // The text conversion needs no column of its own: text passes unchanged and everything
        // else is empty, so the number 12 does not become "12".
        QCOMPARE(lenientString(value), value.isString() ? value.toString() : QString());
    }

    void refreshSpeaksTheWireProtocol()
    {
        // Stored before the refresh so that the refresh finds a token and has a bind to send
        // between registering and fetching.
        QCoro::waitFor(m_manager->storeBindingToken(QStringLiteral("tok-123")));
        answerPending(
            "{\"notifications\":[{\"recipientId\":4,\"campaignId\":9,\"title\":\"T\",\"body\":\"B\",\"url\":\"https://x.example/\"}]}");
        QCOMPARE(QCoro::waitFor(m_manager->refreshPending()), 1);

        const auto &requests = m_server->requests();
        QCOMPARE(requests.size(), 3);
        // One id has to appear in all three requests and in the preferences, where the next run
        // can find it again.
        const QString id = m_manager->installId();
        QCOMPARE(id.size(), 36);
        QCOMPARE(id, id.toLower());
        QCOMPARE(m_preferences->stringValue(PreferenceKeys::pushInstallId), std::optional(id));

        const auto &reg = requests.at(0);
        QCOMPARE(reg.method, QByteArray("POST"));
        QCOMPARE(reg.path, registerPath);
        QCOMPARE(reg.headers.value("content-type"), QByteArray("application/json"));
        QCOMPARE(reg.headers.value("accept"), QByteArray("application/json"));
        QVERIFY(!reg.body.contains('\n')); // compact
        // Comparing whole objects also fails on a member too many, while the order of members does
        // not matter. The extra parentheses keep the commas inside the braces from splitting the
        // macro's arguments.
        QCOMPARE(bodyOf(reg), (QJsonObject{{QStringLiteral("installId"), id},
                                           {QStringLiteral("platform"), QStringLiteral("macos")},
                                           {QStringLiteral("product"), QStringLiteral("nimbrel")},
                                           {QStringLiteral("appVersion"), QStringLiteral(NIMBREL_VERSION)}}));

        const auto &bind = requests.at(1);
        QCOMPARE(bind.path, bindPath);
        QCOMPARE(bodyOf(bind), (QJsonObject{{QStringLiteral("installId"), id},
                                            {QStringLiteral("platform"), QStringLiteral("macos")},
                                            {QStringLiteral("bindingToken"), QStringLiteral("tok-123")}}));

        const auto &pending = requests.at(2);
        QCOMPARE(pending.method, QByteArray("GET"));
        QCOMPARE(pending.path, pendingPath);
        // An exact match: the install id is the only parameter.
        QCOMPARE(pending.query, QStringLiteral("installId=") + id);
        QCOMPARE(pending.headers.value("accept"), QByteArray("application/json"));
        QVERIFY(pending.body.isEmpty());

        QCOMPARE(m_manager->pending(),
                 (QList<PendingNotification>{{4, 9, QStringLiteral("T"), QStringLiteral("B"),
                                              QStringLiteral("https://x.example/")}}));
        // The bind was answered 2xx: the token is gone and is not sent again.
        QCOMPARE(QCoro::waitFor(m_secrets->read(PreferenceKeys::pushBindingToken)), std::optional<QString>());
        QCoro::waitFor(m_manager->refreshPending());
        QCOMPARE(m_server->requestsTo(bindPath).size(), 1);
    }

    // This second manager shares the stack's HTTP client, preferences and secrets and differs only
    // in its Endpoints, which shows that the platform name comes from there and not from the host
    // system.
    void deviceNamesItsOwnPlatform()
    {
        PushDeviceManager onLinux(
            m_stack->http,
            Endpoints(m_stack->buildSettings, QStringLiteral(NIMBREL_VERSION), Platform::forLinux()),
            *m_preferences, *m_secrets);
        QCoro::waitFor(onLinux.storeBindingToken(QStringLiteral("tok-9")));
        QCoro::waitFor(onLinux.refreshPending());
        // value(0) gives a default request when none was made, so a missing request fails the
        // comparison instead of indexing past the end.
        QCOMPARE(bodyOf(m_server->requestsTo(registerPath).value(0)).value(QLatin1String("platform")),
                 QStringLiteral("linux"));
        QCOMPARE(bodyOf(m_server->requestsTo(bindPath).value(0)).value(QLatin1String("platform")),
                 QStringLiteral("linux"));
    }

    void pendingAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        // The number of notifications kept, or -1 when the fetch failed and the old list stays.
        QTest::addColumn<int>("result");
        QTest::addColumn<QList<qint64>>("ids"); // the list afterwards (it held [1] before)

        QTest::newRow("snake case text id") << QByteArray(
            "{\"notifications\":[{\"recipient_id\":\"12\",\"campaign_id\":3,\"title\":\"A\",\"body\":\"B\",\"url\":\"\"}]}")
                                            << 200 << 1 << QList<qint64>{12};
        // The second spelling counts only when the first is absent. Here recipientId is present,
        // its null reads as 0, and the entry is dropped although recipient_id holds 5.
        QTest::newRow("present null decides")
            << QByteArray("{\"notifications\":[{\"recipientId\":null,\"recipient_id\":5}]}") << 200 << 0
            << QList<qint64>{};
        QTest::newRow("fraction truncated")
            << QByteArray("{\"notifications\":[{\"recipientId\":7.9}]}") << 200 << 1 << QList<qint64>{7};
        // Only positive ids are kept: " 7" reads as 0 and goes the same way as the plain 0 and the
        // -4.
        QTest::newRow("leading blank dropped") << QByteArray(
            "{\"notifications\":[{\"recipientId\":\" 7\"},{\"recipientId\":0},{\"recipientId\":-4}]}")
                                               << 200 << 0 << QList<qint64>{};
        QTest::newRow("sorted highest first") << QByteArray(
            "{\"notifications\":[{\"recipientId\":3},{\"recipientId\":10},{\"recipientId\":7}]}")
                                              << 200 << 3 << QList<qint64>{10, 7, 3};
        // Valid JSON of the wrong shape, here and in the next two rows, is a successful answer
        // with nothing in it: it empties the list and returns 0. Text that does not parse is a
        // failure and leaves the list alone.
        QTest::newRow("notifications not a list")
            << QByteArray("{\"notifications\":{}}") << 200 << 0 << QList<qint64>{};
        QTest::newRow("top-level array")
            << QByteArray("[{\"recipientId\":3}]") << 200 << 0 << QList<qint64>{};
        QTest::newRow("no notifications member")
            << QByteArray("{\"other\":1}") << 200 << 0 << QList<qint64>{};
        // The body alone would empty the list, so this row shows that the status is what decides.
        QTest::newRow("server error")
            << QByteArray("{\"notifications\":[]}") << 500 << -1 << QList<qint64>{1};
        QTest::newRow("not JSON") << QByteArray("<html>") << 200 << -1 << QList<qint64>{1};
    }

    void pendingAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(int, result);
        QFETCH(QList<qint64>, ids);
        // Fills the list first, so that a failure, which leaves [1], can be told from an answer
        // that empties it.
        answerPending("{\"notifications\":[{\"recipientId\":1,\"title\":5}]}");
        QCOMPARE(QCoro::waitFor(m_manager->refreshPending()), 1);
        QCOMPARE(m_manager->pending().first().title, QString()); // a non-text title reads as empty

        answerPending(body, status);
        // Created after the first refresh, whose signal would otherwise be counted too.
        QSignalSpy changed(m_manager, &PushDeviceManager::pendingChanged);
        QCOMPARE(QCoro::waitFor(m_manager->refreshPending()), result);
        QCOMPARE(idsOf(m_manager->pending()), ids);
        // A successful fetch signals once even if it leaves the list empty; a failed one stays
        // silent.
        QCOMPARE(changed.count(), result < 0 ? 0 : 1);
    }

    // The list's preview is made once, as the answer is read, not every time it is shown.
    void aFetchedNotificationCarriesItsPreview()
    {
        const QByteArray longBody(120, 'x');
        // The parser is static and takes the raw bytes, so no request is needed.
        const auto parsed = PushDeviceManager::parsePendingAnswer(
            "{\"notifications\":[{\"recipientId\":2,\"body\":\"<p>Hello</p>\\n<p>there   <b>world</b></p>\"},"
            "{\"recipientId\":1,\"body\":\""
            + longBody + "\"}]}");
        QVERIFY(parsed);
        QCOMPARE(parsed->size(), 2);
        // Tags are removed and each run of white space, line breaks included, becomes a single
        // space.
        QCOMPARE(parsed->at(0).preview, QStringLiteral("Hello there world"));
        // The 120 characters are cut to 90 and the ellipsis is added on top, making 91.
        QCOMPARE(parsed->at(1).preview, QString(90, QLatin1Char('x')) + QStringLiteral("\u2026"));
    }

    // The same answer comes twice and is signalled twice: the signal means that a fetch succeeded,
    // not that the list differs.
    void observersHearEveryFetch()
    {
        answerPending("{\"notifications\":[{\"recipientId\":2}]}");
        QSignalSpy changed(m_manager, &PushDeviceManager::pendingChanged);
        QCoro::waitFor(m_manager->refreshPending());
        QCoro::waitFor(m_manager->refreshPending());
        QCOMPARE(changed.count(), 2);
    }

    void bindAnswers_data()
    {
        QTest::addColumn<int>("status");
        // Success uses the token up, and 401 and 403 discard it as refused. After other errors it
        // stays stored for the next refresh.
        QTest::addColumn<bool>("tokenKept");
        QTest::newRow("200") << 200 << false;
        QTest::newRow("401") << 401 << false;
        QTest::newRow("403") << 403 << false;
        QTest::newRow("500") << 500 << true;
        QTest::newRow("404") << 404 << true;
    }

    void bindAnswers()
    {
        QFETCH(int, status);
        QFETCH(bool, tokenKept);
        m_server->setResponse(bindPath, TestHttpServer::json("{}", status));
        // Handing over a token also refreshes, which makes the first bind. The blanks around it
        // are trimmed before it is sent.
        QCoro::waitFor(m_manager->handleBindingToken(QStringLiteral("  tok-9 \n")));
        QCoro::waitFor(m_manager->refreshPending());
        const auto binds = m_server->requestsTo(bindPath);
        // Whether the token was kept shows in the second refresh: after a 500 it binds again,
        // giving 2 requests, while after a 200 or 401 there is nothing left to send.
        QCOMPARE(binds.size(), tokenKept ? 2 : 1);
        for (const auto &bind : binds)
            QCOMPARE(bodyOf(bind).value(QStringLiteral("bindingToken")).toString(), QStringLiteral("tok-9"));
    }

    // Tokens handed over in quick succession: each is bound once, in order; those that come
    // while a refresh runs share one follow-up refresh.
    void bindingIsSerialised_data()
    {
        QTest::addColumn<QStringList>("handedOver");
        QTest::addColumn<QStringList>("bound");
        // Counts the refreshes caused by the tokens alone, without the direct one the case adds.
        QTest::addColumn<int>("refreshes");
        QTest::newRow("two at once") << QStringList{QStringLiteral("tok-a"), QStringLiteral("tok-b")}
                                     << QStringList{QStringLiteral("tok-a"), QStringLiteral("tok-b")} << 2;
        // tok-a starts the first refresh. The other three arrive during its bind; tok-b and tok-c
        // share the follow-up, and the repeated tok-a is not bound again.
        QTest::newRow("three, one again")
            << QStringList{QStringLiteral("tok-a"), QStringLiteral("tok-b"), QStringLiteral("tok-a"),
                           QStringLiteral("tok-c")}
            << QStringList{QStringLiteral("tok-a"), QStringLiteral("tok-b"), QStringLiteral("tok-c")} << 2;
        // Twenty tokens at 10 ms each take about 200 ms, longer than the 150 ms bind, so late
        // copies can arrive after the answer and still must not cause another bind or refresh.
        QTest::newRow("a page reloading itself")
            << QStringList(20, QStringLiteral("tok-a")) << QStringList{QStringLiteral("tok-a")} << 1;
    }

    void bindingIsSerialised()
    {
        QFETCH(QStringList, handedOver);
        QFETCH(QStringList, bound);
        QFETCH(int, refreshes);
        TestHttpServer::Response slowBind = TestHttpServer::json("{}");
        // Keeps the first bind under way while the loop hands over further tokens.
        slowBind.delayMs = 150;
        m_server->setResponse(bindPath, slowBind);
        answerPending("{\"notifications\":[]}");
        for (const QString &token : std::as_const(handedOver)) {
            // The task is not awaited: QCoro tasks start at once and go on when the returned
            // object is dropped. The short wait lets the event loop move them along.
            m_manager->handleBindingToken(token);
            QTest::qWait(10);
        }
        // The coordinator's own refresh meanwhile must not send a waiting token again.
        m_manager->refreshPending();
        // The extra one is the direct refresh above. Since none of the tasks was awaited, the end
        // is found by polling.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requestsTo(pendingPath).size(), refreshes + 1, 10000);
        QTest::qWait(300); // nothing more may follow
        QStringList sent;
        for (const auto &bind : m_server->requestsTo(bindPath))
            sent << bodyOf(bind).value(QStringLiteral("bindingToken")).toString();
        QCOMPARE(sent, bound);
        // Every refresh registers once and fetches once, whether or not it had a token to bind.
        QCOMPARE(m_server->requestsTo(registerPath).size(), refreshes + 1);
        QCOMPARE(m_server->requestsTo(pendingPath).size(), refreshes + 1);
        QCOMPARE(QCoro::waitFor(m_secrets->read(PreferenceKeys::pushBindingToken)), std::optional<QString>());
    }

    // Text that is blank after trimming is treated like no token at all: not even a registration
    // goes out.
    void blankTokenIsIgnored()
    {
        QCoro::waitFor(m_manager->handleBindingToken(QStringLiteral(" \t\n ")));
        QCoro::waitFor(m_manager->handleBindingToken(std::nullopt));
        QVERIFY(m_server->requests().isEmpty());
    }

    void tokenNeverReachesThePreferences()
    {
        QCoro::waitFor(m_manager->handleBindingToken(QStringLiteral("secret-token-value")));
        // Writes outstanding changes to disk, so the search through the raw file below sees all
        // that the preferences hold.
        m_preferences->sync();
        QVERIFY(!m_preferences->stringValue(PreferenceKeys::pushBindingToken).has_value());
        QVERIFY(!TestProfile::readFile(m_profile->preferencesFile()).contains("secret-token-value"));
    }

    void acknowledgeRules_data()
    {
        QTest::addColumn<QList<qint64>>("acknowledged");
        QTest::addColumn<TestHttpServer::Response>("answer");
        QTest::addColumn<QList<qint64>>("sent"); // empty: no request
        QTest::addColumn<QList<qint64>>("remaining");
        // The order after sorting, highest first; the server sends 2, 9, 5.
        const QList<qint64> all{9, 5, 2};
        // Of 5, 5, 0 and -2 a single 5 is sent. An empty body with a success status confirms it,
        // leaving 9 and 2.
        QTest::newRow("duplicates and non-positive") << QList<qint64>{5, 5, 0, -2} << TestHttpServer::json("")
                                                     << QList<qint64>{5} << QList<qint64>{9, 2};
        // An explicit count of 0 means nothing was acknowledged, so the list stays despite the
        // success status.
        QTest::newRow("acked 0 keeps the list")
            << QList<qint64>{9} << TestHttpServer::json("{\"acked\":0}") << QList<qint64>{9} << all;
        // The count is not matched against the ids: 1 for two sent ids still removes both.
        QTest::newRow("fewer acked, all removed")
            << QList<qint64>{9, 2} << TestHttpServer::json("{\"acked\":1}") << QList<qint64>{9, 2}
            << QList<qint64>{5};
        QTest::newRow("server error")
            << QList<qint64>{9} << TestHttpServer::json("{}", 500) << QList<qint64>{9} << all;
        // No id is left after filtering, so no request is made.
        QTest::newRow("nothing valid")
            << QList<qint64>{0, -1} << TestHttpServer::json("") << QList<qint64>{} << all;
    }

    void acknowledgeRules()
    {
        QFETCH(QList<qint64>, acknowledged);
        QFETCH(TestHttpServer::Response, answer);
        QFETCH(QList<qint64>, sent);
        QFETCH(QList<qint64>, remaining);
        answerPending("{\"notifications\":[{\"recipientId\":2},{\"recipientId\":9},{\"recipientId\":5}]}");
        QCoro::waitFor(m_manager->refreshPending());
        m_server->setResponse(ackPath, answer);

        QCoro::waitFor(m_manager->acknowledge(acknowledged));
        const auto acks = m_server->requestsTo(ackPath);
        QCOMPARE(acks.size(), sent.isEmpty() ? 0 : 1);
        if (!sent.isEmpty()) {
            QList<qint64> ids;
            for (const QJsonValue &v : bodyOf(acks.first()).value(QStringLiteral("recipientIds")).toArray())
                ids << v.toInteger();
            QCOMPARE(ids, sent);
            QCOMPARE(bodyOf(acks.first()).value(QStringLiteral("installId")).toString(),
                     m_manager->installId());
        }
        QCOMPARE(idsOf(m_manager->pending()), remaining);
    }

    void acknowledgeAllSendsEveryId()
    {
        answerPending("{\"notifications\":[{\"recipientId\":2},{\"recipientId\":9}]}");
        QCoro::waitFor(m_manager->refreshPending());
        QCoro::waitFor(m_manager->acknowledgeAll());
        // The ids go out in list order, highest first, although the server listed 2 before 9.
        QCOMPARE(
            bodyOf(m_server->requestsTo(ackPath).first()).value(QStringLiteral("recipientIds")).toArray(),
            (QJsonArray{9, 2}));
        // The default answer {} names no count, and that is enough to clear the list.
        QVERIFY(m_manager->pending().isEmpty());
    }
};

// Runs the cases under a QCoreApplication, which supplies the event loop for network and timers
// without needing a display.
QTEST_GUILESS_MAIN(TestPushDevice)
#include "tst_pushdevice.moc"
