/*
 * Runs site list checks against a scripted HTTP server and compares the outcome, the notes, the
 * archive entries and the requests that arrived. Qt Test calls init before each test row, so a row
 * starts with a fresh server, a rewritten installed list and a new manager, while the HTTP client
 * and the profile are shared by the whole run. A typical test scripts the responses first, blocks
 * on the performCheck coroutine with QCoro::waitFor, then reads the Result and the server's
 * request log. Two table-driven tests call the address helpers directly, without a request.
 */
#include "buildconfig.h"
#include "localsettings.h"
#include "platform/httpclient.h"
#include "services/contentaddress.h"
#include "services/sitelistmanager.h"
#include "testhttpserver.h"
#include "testprofile.h"
#include "updates/whatsnewpage.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <qcorotask.h>

using Response = TestHttpServer::Response;
using Result = SiteListManager::CheckResult;

namespace {

// init writes these bytes as the installed list, so a server that answers with the same bytes
// gives Result::current.
const QByteArray installed = "[{\"service\":\"A\",\"url\":\"https://a.example/\",\"description\":\"a\"},"
                             "{\"service\":\"B\",\"url\":\"https://b.example/\",\"description\":\"b\"}]";
// The two entries of installed, swapped. A comparison that ignored order would take the two lists
// for equal.
const QByteArray reordered = "[{\"service\":\"B\",\"url\":\"https://b.example/\",\"description\":\"b\"},"
                             "{\"service\":\"A\",\"url\":\"https://a.example/\",\"description\":\"a\"}]";
// Five entries, of which two are usable: the second has an empty file, the third has no file and
// the fourth has an empty title. January and December remain, in that order.
const QByteArray archiveIndex =
    "{\"archives\":[{\"file\":\"2026-01.html\",\"title\":\"January\"},{\"file\":\"\",\"title\":\"no file\"},"
    "{\"title\":\"missing file\"},{\"file\":\"x.html\",\"title\":\"\"},{\"file\":\"2025-12.html\",\"title\":\"December\"}]}";

// Makes a request fail at the connection, which the failures table tells apart from an HTTP error
// page that arrives with a body.
Response dropped()
{
    Response r;
    r.dropConnection = true;
    return r;
}

} // namespace

class TestSiteListCheck : public QObject
{
    Q_OBJECT

    QNetworkAccessManager m_network;
    // Built from m_network, so it has to stay declared after it: members are constructed in
    // declaration order and destroyed in reverse.
    HttpClient m_http{m_network};
    // Replaced in init, so scripted paths and logged requests do not carry over from one row to
    // the next.
    std::unique_ptr<TestHttpServer> m_server;
    TestProfile m_profile;
    // Declared last and therefore destroyed first, before the client and the profile it was built
    // from.
    std::unique_ptr<SiteListManager> m_manager;

    // Returns an empty string when the parameter is absent. Converted to a number, that becomes 0,
    // far from a current timestamp.
    QString ts(const TestHttpServer::Request &request) const
    {
        return QUrlQuery(request.query).queryItemValue(QStringLiteral("ts"));
    }

private slots:
    // A QVERIFY that fails here makes Qt Test skip the test body, so the tests can use m_server
    // without checking it.
    void init()
    {
        m_server = std::make_unique<TestHttpServer>();
        // Started before its base address goes into the manager's settings below.
        QVERIFY(m_server->start());
        // Written before the manager exists, so the manager finds these two entries whenever it
        // loads its list.
        m_profile.writeFile(QStringLiteral("resources/sites.json"), installed);
        // The endpoints are built on the test server's address, which is why a check without a
        // source asks for /Nimbrel/sites/sites.json there.
        m_manager = std::make_unique<SiteListManager>(
            m_profile.folders(), m_profile.resources(), m_http,
            Endpoints(localServerSettings(m_server->base()), QStringLiteral(NIMBREL_VERSION)));
    }

    // The joining character depends on the address: without a query the stamp is added as ?ts=42,
    // after ?v=2 it becomes &ts=42 and the existing parameter stays in front.
    void cacheBustingAddsOneParameter_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no query") << QStringLiteral("https://h/s/sites.json")
                                  << QStringLiteral("https://h/s/sites.json?ts=42");
        QTest::newRow("query") << QStringLiteral("https://h/s/sites.json?v=2")
                               << QStringLiteral("https://h/s/sites.json?v=2&ts=42");
    }

    // The stamp is an argument, so a fixed 42 makes the expected text exact without a clock.
    void cacheBustingAddsOneParameter()
    {
        QFETCH(QString, address);
        QFETCH(QString, expected);
        QCOMPARE(cacheBustedURL(address, 42), expected);
    }

    // An entry's page is a file in the archive folder; a "file" that climbs out of it names
    // some other page of the server and is skipped, however its dots are written.
    void archiveEntriesStayInTheirFolder_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("page"); // empty: the entry is skipped
        // The trailing slash matters: in the rows that yield a page, the expected address is the
        // base followed by the file exactly as written.
        const QString base = QStringLiteral("https://h/Nimbrel/sites/archive/");
        QTest::newRow("file") << base << QStringLiteral("2026-01.html")
                              << QStringLiteral("https://h/Nimbrel/sites/archive/2026-01.html");
        QTest::newRow("in a subfolder") << base << QStringLiteral("2025/12.html")
                                        << QStringLiteral("https://h/Nimbrel/sites/archive/2025/12.html");
        // Resolves to archive/12.html, which is still inside the folder, so the entry is kept and
        // its dots stay in the address.
        QTest::newRow("dot segment inside")
            << base << QStringLiteral("old/../12.html")
            << QStringLiteral("https://h/Nimbrel/sites/archive/old/../12.html");
        // An encoded slash does not separate path segments, so this is one odd file name and not a
        // step to the parent.
        QTest::newRow("encoded slash is part of the name")
            << base << QStringLiteral("..%2F12.html")
            << QStringLiteral("https://h/Nimbrel/sites/archive/..%2F12.html");
        // Here the base itself has to be resolved before comparing: lists/../sites/archive/ is
        // sites/archive/. A resolved page held against the raw base text would wrongly seem to lie
        // outside.
        QTest::newRow("folder spelled with dots")
            << QStringLiteral("https://h/Nimbrel/lists/../sites/archive/") << QStringLiteral("12.html")
            << QStringLiteral("https://h/Nimbrel/lists/../sites/archive/12.html");
        QTest::newRow("parent") << base << QStringLiteral("../sites.json") << QString();
        // Enters old, returns to archive, then climbs past sites to /Nimbrel/x.html.
        QTest::newRow("climbs through a subfolder")
            << base << QStringLiteral("old/../../../x.html") << QString();
        // Unlike an encoded slash, an encoded dot means the same as a plain one, in either letter
        // case, so this is a parent step.
        QTest::newRow("encoded dots") << base << QStringLiteral("%2e%2E/x.html") << QString();
        QTest::newRow("only the parent") << base << QStringLiteral("..") << QString();
        // Does not leave the folder, but resolves to the folder and names no page in it.
        QTest::newRow("the folder itself") << base << QStringLiteral("old/..") << QString();
        // A query without a path leaves the folder's own address, so there is no file here either.
        QTest::newRow("only a query") << base << QStringLiteral("?page=2") << QString();
    }

    // Wraps the file in an index of one entry with a valid title, so an empty result can be blamed
    // on the file alone. The name goes into the JSON unescaped, so rows must not contain quotes or
    // backslashes.
    void archiveEntriesStayInTheirFolder()
    {
        QFETCH(QString, base);
        QFETCH(QString, file);
        QFETCH(QString, page);
        const QByteArray index = "{\"archives\":[{\"file\":\"" + file.toUtf8() + "\",\"title\":\"T\"}]}";
        const QList<ArchiveEntry> entries = parseArchiveIndex(index, base);
        if (page.isEmpty()) {
            QCOMPARE(entries.size(), 0);
        } else {
            QCOMPARE(entries.size(), 1);
            // The encoded form keeps escapes such as %2F visible in the comparison.
            QCOMPARE(entries.first().url.toString(QUrl::FullyEncoded), page);
        }
    }

    void defaultSourceWithNotesAndArchive()
    {
        // Responses are scripted by path alone. The ts query changes from run to run and could not
        // be part of the key.
        m_server->setResponse(QStringLiteral("/Nimbrel/sites/sites.json"), TestHttpServer::json(installed));
        // The three escaped bytes are the UTF-8 form of U+2014, so the comparison below also
        // proves that the notes are decoded as UTF-8.
        m_server->setResponse(QStringLiteral("/Nimbrel/sites/whatsnew.html"),
                              TestHttpServer::html("<p>new \xe2\x80\x94 list</p>"));
        m_server->setResponse(QStringLiteral("/Nimbrel/sites/archive/index.json"),
                              TestHttpServer::json(archiveIndex));

        // No source and an empty source both mean the default address, and the two passes must
        // give the same result on the same manager.
        for (const auto &source : {std::optional<QString>(), std::optional(QString())}) {
            // Without this the second pass would find six requests in the log instead of three.
            m_server->clearRequests();
            const Result result = QCoro::waitFor(m_manager->performCheck(source));
            QCOMPARE(result.kind, Result::current);
            QCOMPARE(result.whatsNewHTML, std::optional(QStringLiteral("<p>new \u2014 list</p>")));
            QCOMPARE(result.archives.size(), 2);
            QCOMPARE(result.archives.at(0).title, QStringLiteral("January"));
            QCOMPARE(result.archives.at(0).url,
                     m_server->url(QStringLiteral("/Nimbrel/sites/archive/2026-01.html")));
            QCOMPARE(result.archives.at(1).title, QStringLiteral("December"));

            const auto &requests = m_server->requests();
            QCOMPARE(requests.size(), 3);
            // The list has to come first, since its answer can move the addresses of the other
            // two.
            QCOMPARE(requests.at(0).path, QStringLiteral("/Nimbrel/sites/sites.json"));
            const QString stamp = ts(requests.at(0));
            // The clock is read again after the check, so a small difference is allowed. A missing
            // stamp would count as 0 and fail.
            QVERIFY(qAbs(stamp.toLongLong() - checkTimestamp()) < 5);
            for (const auto &request : requests)
                QCOMPARE(ts(request), stamp); // one timestamp for the whole check
        }
    }

    // Also covers a check whose extras are missing: an empty notes page and no scripted archive
    // index still leave a valid update result.
    void listDifferingOnlyInOrderIsAnUpdate()
    {
        m_server->setResponse(QStringLiteral("/Nimbrel/sites/sites.json"), TestHttpServer::json(reordered));
        m_server->setResponse(QStringLiteral("/Nimbrel/sites/whatsnew.html"), TestHttpServer::html(""));
        const Result result = QCoro::waitFor(m_manager->performCheck(std::nullopt));
        QCOMPARE(result.kind, Result::updateAvailable);
        QCOMPARE(result.pendingData, reordered);                 // the exact bytes, for installing later
        QCOMPARE(result.whatsNewHTML, std::optional<QString>()); // an empty page is no page
        QVERIFY(result.archives.isEmpty());                      // 404 page is not an index
        QCOMPARE(m_manager->sites().first().service, QStringLiteral("A")); // the check changes nothing
    }

    void redirectIsFollowedOnce()
    {
        const QString target = m_server->base() + QStringLiteral("/other/sites.json");
        // The list address answers with an object instead of an array, and its source_url names
        // the real list. The additional note key must not spoil that.
        m_server->setResponse(
            QStringLiteral("/Nimbrel/sites/sites.json"),
            TestHttpServer::json("{\"source_url\":\"" + target.toUtf8() + "\",\"note\":1}"));
        m_server->setResponse(QStringLiteral("/other/sites.json"), TestHttpServer::json(reordered));
        m_server->setResponse(QStringLiteral("/other/whatsnew.html"), TestHttpServer::html("other notes"));
        m_server->setResponse(QStringLiteral("/other/archive/index.json"),
                              TestHttpServer::json(archiveIndex));
        const Result result = QCoro::waitFor(m_manager->performCheck(std::nullopt));
        QCOMPARE(result.kind, Result::updateAvailable);
        QCOMPARE(result.whatsNewHTML, std::optional(QStringLiteral("other notes")));
        QCOMPARE(result.archives.first().url, m_server->url(QStringLiteral("/other/archive/2026-01.html")));
        // After a source_url redirect the notes belong to the target's folder, so the ones beside
        // the first address must not even be requested.
        QCOMPARE(m_server->requestCount(QStringLiteral("/Nimbrel/sites/whatsnew.html")), 0);
    }

    // An ordinary HTTP redirect of the list address is the HTTP client's business: the check
    // gets the target's list, and the notes still come from beside the address it started from.
    void httpRedirectOfTheListIsFollowed_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("location");
        QTest::newRow("302 to another path") << 302 << QByteArray("/moved/list.json");
        // The table is filled before init starts the row's server, so "@" holds the place of an
        // address not known yet.
        QTest::newRow("307, absolute address") << 307 << QByteArray("@/moved/list.json");
    }

    void httpRedirectOfTheListIsFollowed()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, location);
        // The first row has no "@" and passes through unchanged, which leaves a Location header
        // with a path only.
        location.replace('@', m_server->base().toUtf8());
        m_server->setResponse(QStringLiteral("/Nimbrel/sites/sites.json"),
                              TestHttpServer::redirect(location, status));
        m_server->setResponse(QStringLiteral("/moved/list.json"), TestHttpServer::json(reordered));
        m_server->setResponse(QStringLiteral("/Nimbrel/sites/whatsnew.html"), TestHttpServer::html("notes"));
        const Result result = QCoro::waitFor(m_manager->performCheck(std::nullopt));
        QCOMPARE(result.kind, Result::updateAvailable);
        QCOMPARE(result.pendingData, reordered);
        QCOMPARE(result.whatsNewHTML, std::optional(QStringLiteral("notes")));
        QCOMPARE(m_server->requestCount(QStringLiteral("/moved/list.json")), 1);
    }

    // The index holds an escaped name, and QUrl::path() gives it decoded, as "2026 January.html".
    // Escaping it a second time would ask for 2026%2520January.html, which has no scripted
    // response.
    void archivedPageWithAnEncodedNameIsFetched()
    {
        m_server->setResponse(QStringLiteral("/Nimbrel/sites/sites.json"), TestHttpServer::json(installed));
        m_server->setResponse(
            QStringLiteral("/Nimbrel/sites/archive/index.json"),
            TestHttpServer::json(
                "{\"archives\":[{\"file\":\"2026%20January.html\",\"title\":\"January\"}]}"));
        const Result result = QCoro::waitFor(m_manager->performCheck(std::nullopt));
        QCOMPARE(result.archives.size(), 1);
        const QUrl page = result.archives.first().url;
        // Scripted only now because the path is taken from the check's own result.
        m_server->setResponse(page.path(), TestHttpServer::html("<p>January</p>"));

        const auto html = QCoro::waitFor(WhatsNewPage::fetchArchivePage(m_http, page));
        QCOMPARE(html, std::optional(QStringLiteral("<p>January</p>")));
        const auto requests = m_server->requestsTo(page.path());
        QCOMPARE(requests.size(), 1);
        // The entry's address has no query of its own, so the stamp that fetchArchivePage adds
        // comes first.
        QVERIFY(requests.first().query.startsWith(QLatin1String("ts=")));
    }

    // The source's query goes along with the list and the notes, ahead of the stamp, while the
    // archive index is asked for with the stamp alone.
    void sourceWithQueryKeepsItForNotesOnly()
    {
        m_server->setResponse(QStringLiteral("/lists/sites.json"), TestHttpServer::json(installed));
        m_server->setResponse(QStringLiteral("/lists/whatsnew.html"), TestHttpServer::html("n"));
        m_server->setResponse(QStringLiteral("/lists/archive/index.json"),
                              TestHttpServer::json(archiveIndex));
        const Result result = QCoro::waitFor(
            m_manager->performCheck(m_server->base() + QStringLiteral("/lists/sites.json?variant=b")));
        QCOMPARE(result.kind, Result::current);
        const auto &requests = m_server->requests();
        QCOMPARE(requests.size(), 3);
        const QString stamp = ts(requests.at(0));
        QCOMPARE(requests.at(0).query, QStringLiteral("variant=b&ts=") + stamp);
        QCOMPARE(requests.at(1).path, QStringLiteral("/lists/whatsnew.html"));
        QCOMPARE(requests.at(1).query, QStringLiteral("variant=b&ts=") + stamp);
        QCOMPARE(requests.at(2).query, QStringLiteral("ts=") + stamp);
        QCOMPARE(result.archives.first().url, m_server->url(QStringLiteral("/lists/archive/2026-01.html")));
    }

    // The address does not end in sites.json, so no neighbouring files are derived from it: the
    // notes come from the default folder and the archive is left out.
    void sourceWithoutListNameUsesDefaultNotesAndNoArchive()
    {
        m_server->setResponse(QStringLiteral("/lists/current"), TestHttpServer::json(installed));
        m_server->setResponse(QStringLiteral("/Nimbrel/sites/whatsnew.html"),
                              TestHttpServer::html("default notes"));
        const Result result = QCoro::waitFor(
            m_manager->performCheck(m_server->base() + QStringLiteral("/lists/current")));
        QCOMPARE(result.kind, Result::current);
        QCOMPARE(result.whatsNewHTML, std::optional(QStringLiteral("default notes")));
        // An index that was not found would leave this empty too; the request count below tells
        // the two cases apart.
        QVERIFY(result.archives.isEmpty());
        QCOMPARE(m_server->requests().size(), 2); // no archive request at all
    }

    // The status of the notes page is not held against it: a 500 with a body is shown like any
    // notes. The dropped archive request costs the archives but does not fail the check.
    void serverErrorPageIsShownAsNotes()
    {
        m_server->setResponse(QStringLiteral("/Nimbrel/sites/sites.json"), TestHttpServer::json(installed));
        m_server->setResponse(QStringLiteral("/Nimbrel/sites/whatsnew.html"),
                              TestHttpServer::html("<h1>Server error</h1>", 500));
        m_server->setResponse(QStringLiteral("/Nimbrel/sites/archive/index.json"), dropped());
        const Result result = QCoro::waitFor(m_manager->performCheck(std::nullopt));
        QCOMPARE(result.kind, Result::current);
        QCOMPARE(result.whatsNewHTML, std::optional(QStringLiteral("<h1>Server error</h1>")));
        QVERIFY(result.archives.isEmpty());
    }

    void failures_data()
    {
        QTest::addColumn<Response>("list");
        QTest::addColumn<Response>("redirectTarget");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("message");

        // Served from the target address as well, this makes a redirect that points to itself.
        const QByteArray toTarget = "{\"source_url\":\"@/target/sites.json\"}";
        const QString parseError = QStringLiteral("Remote sites.json could not be parsed.");
        const Response ok = TestHttpServer::json(installed);
        // The list response is a good one, so the failure can come from the address alone. The
        // message repeats the address as it was given.
        QTest::newRow("invalid start") << ok << ok << QStringLiteral("ht tp://bad address/sites.json")
                                       << QStringLiteral("Invalid sites URL: ht tp://bad address/sites.json");
        QTest::newRow("dropped connection")
            << dropped() << ok << QString()
            << QStringLiteral("Network request failed \u2014 check your connection.");
        // The server did answer, so this is not reported as a connection problem; the HTML body
        // simply fails to parse as a list.
        QTest::newRow("server error page")
            << TestHttpServer::html("<h1>503</h1>", 503) << ok << QString() << parseError;
        QTest::newRow("empty source_url")
            << TestHttpServer::json("{\"source_url\":\"\"}") << ok << QString() << parseError;
        QTest::newRow("source_url not text")
            << TestHttpServer::json("{\"source_url\":7}") << ok << QString() << parseError;
        // One source_url is followed and the second is not, so a loop ends after one hop with a
        // parse error.
        QTest::newRow("redirect to redirect")
            << TestHttpServer::json(toTarget) << TestHttpServer::json(toTarget) << QString() << parseError;
        // A failure at the target names the target's address, unlike the general message for a
        // drop at the first address.
        QTest::newRow("redirect target dropped")
            << TestHttpServer::json(toTarget) << dropped() << QString()
            << QStringLiteral("Failed to fetch redirected sites URL: @/target/sites.json");
        QTest::newRow("redirect target invalid")
            << TestHttpServer::json("{\"source_url\":\"http://a b/\"}") << ok << QString()
            << QStringLiteral("Failed to fetch redirected sites URL: http://a b/");
        // One incomplete entry rejects the whole list, whereas the archive index merely skips its
        // bad entries.
        QTest::newRow("entry lacks url") << TestHttpServer::json("[{\"service\":\"A\",\"description\":\"\"}]")
                                         << ok << QString() << parseError;
    }

    // Parse errors share the networkError kind with connection failures, so the message is what
    // distinguishes the rows.
    void failures()
    {
        QFETCH(Response, list);
        QFETCH(Response, redirectTarget);
        QFETCH(QString, source);
        QFETCH(QString, message);
        // "@" in a scripted body stands for this run's server address.
        list.body.replace('@', m_server->base().toUtf8());
        redirectTarget.body.replace('@', m_server->base().toUtf8());
        message.replace(QLatin1Char('@'), m_server->base());
        m_server->setResponse(QStringLiteral("/Nimbrel/sites/sites.json"), list);
        m_server->setResponse(QStringLiteral("/target/sites.json"), redirectTarget);

        // An empty source column stands for a check without a source.
        const Result result = QCoro::waitFor(
            m_manager->performCheck(source.isEmpty() ? std::nullopt : std::optional(source)));
        QCOMPARE(result.kind, Result::networkError);
        QCOMPARE(result.message, message);
    }

    // checkForUpdates drives the checking flag and checkInBackground the pending one. The same
    // manager goes through all four checks, so the order of the steps matters.
    void entryPointsDriveTheirFlags()
    {
        m_server->setResponse(QStringLiteral("/Nimbrel/sites/sites.json"), TestHttpServer::json(reordered));
        QSignalSpy checking(m_manager.get(), &SiteListManager::isCheckingForUpdatesChanged);
        QSignalSpy pending(m_manager.get(), &SiteListManager::hasPendingSiteUpdateChanged);

        // The coroutine runs up to its first suspension before it returns, so the flag is already
        // set when the next line reads it.
        auto userCheck = m_manager->checkForUpdates(std::nullopt);
        QVERIFY(m_manager->isCheckingForUpdates());
        QCOMPARE(QCoro::waitFor(userCheck).kind, Result::updateAvailable);
        QVERIFY(!m_manager->isCheckingForUpdates());
        // One signal for the flag going up and one for it coming down.
        QCOMPARE(checking.count(), 2);
        QCOMPARE(pending.count(), 0); // a user-started check leaves the badge alone

        // The background check returns a number: 1 for an update, 0 for a current list and -1 for
        // a failure.
        QCOMPARE(QCoro::waitFor(m_manager->checkInBackground(std::nullopt)), 1);
        QVERIFY(m_manager->hasPendingSiteUpdate());

        m_server->setResponse(QStringLiteral("/Nimbrel/sites/sites.json"), dropped());
        QCOMPARE(QCoro::waitFor(m_manager->checkInBackground(std::nullopt)), -1);
        QVERIFY(m_manager->hasPendingSiteUpdate()); // a failure leaves the badge as it was

        // Serving the installed bytes again makes the list current, which clears the badge set two
        // checks earlier.
        m_server->setResponse(QStringLiteral("/Nimbrel/sites/sites.json"), TestHttpServer::json(installed));
        QCOMPARE(QCoro::waitFor(m_manager->checkInBackground(std::nullopt)), 0);
        QVERIFY(!m_manager->hasPendingSiteUpdate());
        // Still the two signals of the user's check, so the three background checks did not touch
        // the checking flag.
        QCOMPARE(checking.count(), 2);
    }
};

// Creates a QCoreApplication, whose event loop the network and waitFor need. The class is declared
// in this .cpp, so the moc output has to be included below.
QTEST_GUILESS_MAIN(TestSiteListCheck)
#include "tst_sitelistcheck.moc"
