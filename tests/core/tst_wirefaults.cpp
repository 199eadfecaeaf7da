/*
 * Runs the service list check, the application update check, the archive page, the notifications
 * and the image download against a local TLS server whose answers carry one fault of the wire per
 * row. A data function passes a healthy document to addFaultRows; its test installs the row's
 * answer at the path in question, runs the coroutine to its end with QCoro::waitFor and compares
 * the outcome with the row's `arrives` flag. All rows share the servers, the network manager and
 * the HTTP client, so init() has to reset their traces first. The redirect test has its own table
 * and talks to the plain server on purpose, so it tidies that server up itself.
 */
#include "localsettings.h"
#include "notifications/pushdevicemanager.h"
#include "notifications/secretstore.h"
#include "platform/httpclient.h"
#include "platform/preferences.h"
#include "services/sitelistmanager.h"
#include "testhttpserver.h"
#include "testprofile.h"
#include "updates/appupdatemanager.h"
#include "updates/updatedownload.h"
#include "updates/whatsnewpage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

#include <qcorotask.h>

using Response = TestHttpServer::Response;
using Fault = TestHttpServer::Fault;

namespace {

// Both the list installed in the profile and the healthy answer of the server, so a delivered copy
// counts as "current" and not as an update.
const QByteArray installedList = "[{\"service\":\"A\",\"url\":\"https://a.example/\",\"description\":\"a\"}]";
const QByteArray archiveIndex = "{\"archives\":[{\"file\":\"1.html\",\"title\":\"One\"}]}";
const QString networkFailed = QStringLiteral("Network request failed \u2014 check your connection.");
const QString notesFailed = QStringLiteral("Could not fetch release notes \u2014 check your connection.");
// A capped document is cut off soon after 8 MiB (what is in flight comes on top), far short
// of the 100 MiB offered.
constexpr qint64 boundedBytesPerDocument = 24 * 1024 * 1024;

} // namespace

// Every network step against every fault of the wire: each gives its own failure outcome,
// leaves no "checking" state and no half-written file behind, and never reads an endless
// answer into memory. The content and registration servers speak HTTPS, as in production;
// a plain server stands ready to catch any step down to HTTP.
class TestWireFaults : public QObject
{
    Q_OBJECT

    QNetworkAccessManager m_network;
    // A short idle timeout, so that a hanging server is given up on within the test.
    HttpClient m_http{m_network, 1500};
    TestHttpServer m_secure;
    TestHttpServer m_plain;
    // Reading of m_secure's byte counter when the row began; verifyWireStayedSafe() subtracts it
    // so that only this row's traffic is judged.
    qint64 m_sentBefore = 0;

    // Call this only once initTestCase() has started m_secure, whose base address goes into the
    // settings. The version 1.0 given here is what makes a record naming 9.0 count as newer.
    Endpoints endpoints() const
    {
        BuildSettings settings = localServerSettings(m_secure.base());
        settings.storeAppId = QStringLiteral("1234567890");
        // The macOS description: its update path has both sources, the record and the store.
        return Endpoints(settings, QStringLiteral("1.0"), Platform::forMacOS());
    }

    // The rows every step is run with: `document` answered with each fault of the wire.
    void addFaultRows(const QByteArray &document)
    {
        // The tests fetch these columns by name, so a renamed column has to be renamed in each
        // QFETCH as well.
        QTest::addColumn<Response>("answer");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("arrives"); // the document gets through whole
        const auto row = [&](const char *name, Fault fault, bool arrives) {
            QTest::newRow(name) << TestHttpServer::faulty(fault, document) << fault << arrives;
        };
        // The one row that must succeed: an answer that comes slowly but whole must not be given
        // up on by the idle timeout.
        row("drip", Fault::drip, true);
        row("hang", Fault::hang, false);
        row("truncation", Fault::truncate, false);
        row("garbage", Fault::garbage, false);
        row("oversize", Fault::oversize, false);
        row("reset", Fault::reset, false);
        row("redirect loop", Fault::redirectLoop, false);
        // Built by hand because the answer is a redirect, not a fault applied to `document`. Qt
        // Test calls data functions after initTestCase(), so m_plain already has its address here.
        QTest::newRow("HTTPS to HTTP")
            << TestHttpServer::redirect(m_plain.url(QStringLiteral("/downgraded")).toEncoded()) << Fault::none
            << false;
    }

    // `faultedDocuments` is the number of paths the test answered with the row's fault, since each
    // may take its own share of bytes. With 3 the limit is 72 MiB, still less than a single
    // oversized answer read whole.
    void verifyWireStayedSafe(int faultedDocuments = 1)
    {
        const qint64 sent = m_secure.bytesSent() - m_sentBefore;
        QVERIFY2(sent < faultedDocuments * boundedBytesPerDocument,
                 qPrintable(QStringLiteral("%1 bytes taken").arg(sent)));
        // A single request here means that a redirect from HTTPS to HTTP was followed, whatever
        // the step then reported.
        QCOMPARE(m_plain.requests().size(), 0);
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<Response>();
        TestHttpServer::trustTestCertificate();
        QVERIFY(m_secure.startTls());
        QVERIFY(m_plain.start());
        // Gives any path on the plain server a valid list, so that a client stepping down would be
        // served and noticed rather than fail for want of an answer.
        m_plain.setDefaultResponse(TestHttpServer::json(installedList));
        // Points the session bus at a socket that does not exist, so nothing run here reaches the
        // desktop's real bus. It has to be set before the first use of that bus in the process.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/nimbrel-test-bus");
    }

    void init()
    {
        // Each row starts on fresh connections: one the last row's fault left behind must not
        // decide this row's first, healthy request.
        m_network.clearConnectionCache();
        m_secure.clearRequests();
        m_plain.clearRequests();
        m_sentBefore = m_secure.bytesSent();
    }

    void serviceListCheck_data() { addFaultRows(installedList); }

    // The list itself is the one document this check cannot do without: losing it gives
    // networkError, while the installed list with its single site stays in use.
    void serviceListCheck()
    {
        QFETCH(Response, answer);
        QFETCH(bool, arrives);
        TestProfile profile;
        profile.writeFile(QStringLiteral("resources/sites.json"), installedList);
        SiteListManager manager(profile.folders(), profile.resources(), m_http, endpoints());
        m_secure.setResponse(QStringLiteral("/Nimbrel/sites/sites.json"), answer);

        const auto result = QCoro::waitFor(manager.checkForUpdates(std::nullopt));
        QCOMPARE(result.kind, arrives ? SiteListManager::CheckResult::current
                                      : SiteListManager::CheckResult::networkError);
        QCOMPARE(result.message, arrives ? QString() : networkFailed);
        QVERIFY(!manager.isCheckingForUpdates());
        QCOMPARE(manager.sites().size(), 1);
        verifyWireStayedSafe();
    }

    // The notes and the archive index beside the list never fail the check.
    void serviceListNotesAndArchive_data() { addFaultRows(archiveIndex); }

    void serviceListNotesAndArchive()
    {
        QFETCH(Response, answer);
        QFETCH(bool, arrives);
        TestProfile profile;
        profile.writeFile(QStringLiteral("resources/sites.json"), installedList);
        SiteListManager manager(profile.folders(), profile.resources(), m_http, endpoints());
        m_secure.setResponse(QStringLiteral("/Nimbrel/sites/sites.json"),
                             TestHttpServer::json(installedList));
        // The index document doubles as the notes, because the test only asks whether notes came,
        // not what they say.
        m_secure.setResponse(QStringLiteral("/Nimbrel/sites/whatsnew.html"), answer);
        m_secure.setResponse(QStringLiteral("/Nimbrel/sites/archive/index.json"), answer);

        const auto result = QCoro::waitFor(manager.checkForUpdates(std::nullopt));
        QCOMPARE(result.kind, SiteListManager::CheckResult::current);
        QCOMPARE(result.whatsNewHTML.has_value(), arrives);
        QCOMPARE(result.archives.size(), arrives ? 1 : 0);
        QVERIFY(!manager.isCheckingForUpdates());
        // Two paths carried the fault; the list was healthy.
        verifyWireStayedSafe(2);
    }

    // A list document reached over HTTPS may name another list, but never one over HTTP.
    void serviceListRedirectNeverStepsDown_data()
    {
        QTest::addColumn<bool>("secureStart");
        QTest::addColumn<bool>("secureTarget");
        QTest::addColumn<bool>("followed");
        // The only refused pair. A start over plain HTTP has no protection to lose, so both of its
        // rows are followed.
        QTest::newRow("HTTPS to HTTP") << true << false << false;
        QTest::newRow("HTTPS to HTTPS") << true << true << true;
        QTest::newRow("HTTP to HTTPS") << false << true << true;
        QTest::newRow("HTTP to HTTP") << false << false << true;
    }

    void serviceListRedirectNeverStepsDown()
    {
        QFETCH(bool, secureStart);
        QFETCH(bool, secureTarget);
        QFETCH(bool, followed);
        const QByteArray other = "[{\"service\":\"B\",\"url\":\"https://b.example/\",\"description\":\"b\"}]";
        // When both flags are equal, the two references name the same server, and the differing
        // paths keep the documents apart.
        TestHttpServer &start = secureStart ? m_secure : m_plain;
        TestHttpServer &target = secureTarget ? m_secure : m_plain;
        const QString targetAddress = target.base() + QStringLiteral("/moved/sites.json");
        // The redirect is in the document, not in the HTTP status: an object with `source_url`
        // instead of a list. Network redirect rules therefore don't cover it, and the manager has
        // to compare the schemes itself.
        start.setResponse(QStringLiteral("/start/sites.json"),
                          TestHttpServer::json("{\"source_url\":\"" + targetAddress.toUtf8() + "\"}"));
        target.setResponse(QStringLiteral("/moved/sites.json"), TestHttpServer::json(other));
        TestProfile profile;
        profile.writeFile(QStringLiteral("resources/sites.json"), installedList);
        SiteListManager manager(profile.folders(), profile.resources(), m_http, endpoints());

        const auto result = QCoro::waitFor(
            manager.checkForUpdates(start.base() + QStringLiteral("/start/sites.json")));
        if (followed) {
            // The target serves site B while A is installed, so a followed redirect shows up as an
            // update holding the target's exact bytes.
            QCOMPARE(result.kind, SiteListManager::CheckResult::updateAvailable);
            QCOMPARE(result.pendingData, other);
        } else {
            QCOMPARE(result.kind, SiteListManager::CheckResult::networkError);
            QCOMPARE(result.message,
                     QStringLiteral("Failed to fetch redirected sites URL: ") + targetAddress);
            // The error message alone would also fit a request that was sent and failed; the count
            // shows that the address was refused before being asked.
            QCOMPARE(target.requestCount(QStringLiteral("/moved/sites.json")), 0);
        }
        // Puts the plain server back to answering these paths with the installed list and empties
        // its log, so that nothing of this test reaches the rows after it.
        m_plain.setResponse(QStringLiteral("/start/sites.json"), TestHttpServer::json(installedList));
        m_plain.setResponse(QStringLiteral("/moved/sites.json"), TestHttpServer::json(installedList));
        m_plain.clearRequests();
    }

    void applicationCheckNotes_data() { addFaultRows("<p>notes</p>"); }

    // Here the notes are the required document: without them the whole application check fails,
    // whereas the list check merely goes without its notes.
    void applicationCheckNotes()
    {
        QFETCH(Response, answer);
        QFETCH(bool, arrives);
        AppUpdateManager manager(m_http, endpoints());
        m_secure.setResponse(QStringLiteral("/Nimbrel/mac_whatsnew/whatsnew.html"), answer);

        const auto result = QCoro::waitFor(manager.checkForUpdates());
        QCOMPARE(result.kind, arrives ? AppUpdateManager::CheckResult::current
                                      : AppUpdateManager::CheckResult::networkError);
        QCOMPARE(result.message, arrives ? QString() : notesFailed);
        QVERIFY(!manager.isCheckingForUpdates());
        verifyWireStayedSafe();
    }

    // The version record, the store lookup and the release archive: without them the check
    // still ends, offering nothing.
    void applicationCheckRecordStoreAndArchive_data() { addFaultRows("{\"version\":\"9.0\"}"); }

    // The notes are healthy, so the check itself succeeds, and the three documents beside them
    // share the row's answer. When it arrives, the record's 9.0 beats the running 1.0 and an
    // update is offered; when it does not, the outcome is "current" and not an error.
    void applicationCheckRecordStoreAndArchive()
    {
        QFETCH(Response, answer);
        QFETCH(bool, arrives);
        AppUpdateManager manager(m_http, endpoints());
        m_secure.setResponse(QStringLiteral("/Nimbrel/mac_whatsnew/whatsnew.html"),
                             TestHttpServer::html("<p>notes</p>"));
        m_secure.setResponse(QStringLiteral("/Nimbrel/mac_whatsnew/version.json"), answer);
        m_secure.setResponse(QStringLiteral("/lookup"), answer);
        m_secure.setResponse(QStringLiteral("/Nimbrel/mac_whatsnew/Previous_Releases/index.json"), answer);

        const auto result = QCoro::waitFor(manager.checkForUpdates());
        QCOMPARE(result.kind, arrives ? AppUpdateManager::CheckResult::updateAvailable
                                      : AppUpdateManager::CheckResult::current);
        QVERIFY(result.archives.isEmpty()); // the record is no index either way
        QVERIFY(!manager.isCheckingForUpdates());
        verifyWireStayedSafe(3);
    }

    void archivePage_data() { addFaultRows("<p>an earlier release</p>"); }

    void archivePage()
    {
        QFETCH(Response, answer);
        QFETCH(bool, arrives);
        m_secure.setResponse(QStringLiteral("/archive/1.html"), answer);
        const auto page = QCoro::waitFor(
            WhatsNewPage::fetchArchivePage(m_http, m_secure.url(QStringLiteral("/archive/1.html"))));
        // Both branches are spelled as optionals to give the conditional one type. A failed fetch
        // must yield no value, which differs from an empty page.
        QCOMPARE(page, arrives ? std::optional(QStringLiteral("<p>an earlier release</p>"))
                               : std::optional<QString>());
        verifyWireStayedSafe();
    }

    void notificationsRefresh_data()
    {
        // Recipient 8 differs from the 5 loaded beforehand, so the test can tell a replaced list
        // from a kept one.
        addFaultRows("{\"notifications\":[{\"recipientId\":8,\"title\":\"new\"}]}");
    }

    // A failed fetch keeps what was shown; a bind that got no answer keeps its token.
    void notificationsRefresh()
    {
        QFETCH(Response, answer);
        QFETCH(bool, arrives);
        TestProfile profile;
        auto preferences = profile.openPreferences();
        SecretStore secrets(QStringLiteral("Nimbrel tests"), SecretStore::Backend::memoryOnly);
        PushDeviceManager manager(m_http, endpoints(), *preferences, secrets);
        m_secure.setResponse(
            QStringLiteral("/api/notifications/pending"),
            TestHttpServer::json("{\"notifications\":[{\"recipientId\":5,\"title\":\"old\"}]}"));
        // A healthy first refresh puts one notification in place; without it there would be
        // nothing for a failed fetch to preserve.
        QCOMPARE(QCoro::waitFor(manager.refreshPending()), 1);

        // Stored only after the healthy refresh, so that the token is still unspent when the row's
        // answers are in place and the next refresh tries to bind it.
        QCoro::waitFor(manager.storeBindingToken(QStringLiteral("tok-1")));
        m_secure.setResponse(QStringLiteral("/api/devices/register"), answer);
        m_secure.setResponse(QStringLiteral("/api/devices/bind"), answer);
        m_secure.setResponse(QStringLiteral("/api/notifications/pending"), answer);
        // -1 reports a failed fetch, which keeps it distinct from 0, an answer without
        // notifications.
        QCOMPARE(QCoro::waitFor(manager.refreshPending()), arrives ? 1 : -1);
        QCOMPARE(manager.pending().first().recipientId, arrives ? 8 : 5);
        // The token goes only once the bind was answered. In each failing row it must remain, or
        // the device could not try again with it.
        QCOMPARE(QCoro::waitFor(secrets.read(PreferenceKeys::pushBindingToken)).has_value(), !arrives);
        verifyWireStayedSafe(3);
    }

    void notificationsAcknowledge_data() { addFaultRows("{\"acked\":1}"); }

    void notificationsAcknowledge()
    {
        QFETCH(Response, answer);
        QFETCH(bool, arrives);
        TestProfile profile;
        auto preferences = profile.openPreferences();
        SecretStore secrets(QStringLiteral("Nimbrel tests"), SecretStore::Backend::memoryOnly);
        PushDeviceManager manager(m_http, endpoints(), *preferences, secrets);
        m_secure.setResponse(
            QStringLiteral("/api/notifications/pending"),
            TestHttpServer::json("{\"notifications\":[{\"recipientId\":5,\"title\":\"old\"}]}"));
        QCOMPARE(QCoro::waitFor(manager.refreshPending()), 1);

        m_secure.setResponse(QStringLiteral("/api/notifications/ack"), answer);
        QCoro::waitFor(manager.acknowledge({5}));
        // The notification leaves the list only when the server confirmed it, so a lost
        // acknowledgement keeps it on show.
        QCOMPARE(manager.pending().size(), arrives ? 0 : 1);
        verifyWireStayedSafe();
    }

    void imageDownload_data() { addFaultRows(QByteArray(300, 'i')); }

    // The image streams to disk, so its size is not capped; a broken transfer leaves no
    // file behind, neither in the updates folder (not even its part) nor in the temporary
    // folder, and nothing goes to Downloads.
    void imageDownload()
    {
        QFETCH(Response, answer);
        QFETCH(Fault, fault);
        QFETCH(bool, arrives);
        // Differs from `arrives` in one row: oversize fails for documents held in memory, but is
        // stored in full when streamed to a file.
        const bool stored = arrives || fault == Fault::oversize;
        TestProfile profile;
        QTemporaryDir temporary;
        const QByteArray previousTemporary = qgetenv("TMPDIR");
        // Moves the process's temporary folder to an empty one of the test's own, so that any
        // leftover can be listed.
        qputenv("TMPDIR", temporary.path().toLocal8Bit());
        // The folder must exist: listing a missing folder also gives an empty result, and the
        // check on Downloads below would pass for the wrong reason.
        QDir().mkpath(profile.folders().downloads);
        m_secure.setResponse(QStringLiteral("/Nimbrel/mac/Nimbrel-2.0.dmg"), answer);

        const auto result = QCoro::waitFor(UpdateDownload::download(
            m_http, profile.folders(), m_secure.url(QStringLiteral("/Nimbrel/mac/Nimbrel-2.0.dmg")),
            QUrl(m_secure.base()), Platform::forMacOS()));
        // Restored before the first comparison, because a failing QCOMPARE returns at once and
        // later rows would inherit a folder deleted with `temporary`.
        qputenv("TMPDIR", previousTemporary);
        QCOMPARE(result.success, stored);
        QCOMPARE(result.message.isEmpty(), stored);
        // QDir::Hidden is needed so that a part file with a leading dot would be listed too.
        const QStringList updates =
            QDir(UpdateDownload::updatesFolder(profile.folders())).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(updates, stored ? QStringList{QStringLiteral("Nimbrel-2.0.dmg")} : QStringList());
        QCOMPARE(QDir(profile.folders().downloads).entryList(QDir::Files), QStringList());
        QCOMPARE(QDir(temporary.path()).entryList(QDir::Files), QStringList());
        if (stored) {
            const qint64 size = QFileInfo(result.file).size();
            // Compares the whole size, so a file cut short but reported as a success is caught.
            QCOMPARE(size, fault == Fault::oversize ? TestHttpServer::oversizeBytes : qint64(300));
        }
        // Only the HTTP half of verifyWireStayedSafe() applies: the oversized image is rightly
        // taken whole and would break the byte limit.
        QCOMPARE(m_plain.requests().size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestWireFaults)
#include "tst_wirefaults.moc"
