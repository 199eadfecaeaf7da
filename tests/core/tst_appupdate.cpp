/*
 * Tests the update check and the update download against a local HTTP server that hands out
 * prepared responses and records each request. A check reads the release notes, a version record,
 * on macOS the store's lookup and finally the archive list, then decides which source has the
 * newer version. The download part follows one address to a file in the application's updates
 * folder, or to a failure that leaves nothing behind. Before each test function and each data row,
 * init starts a new server, so responses and request counts never carry over. Coroutines are
 * driven to their end with QCoro::waitFor, which lets the tests read as plain sequences.
 */
#include "localsettings.h"
#include "platform/httpclient.h"
#include "testhttpserver.h"
#include "testprofile.h"
#include "updates/appupdatemanager.h"
#include "updates/updatedownload.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <qcorotask.h>

#include <optional>

using Result = AppUpdateManager::CheckResult;
using Hosted = AppUpdateManager::HostedVersion;

class TestAppUpdate : public QObject
{
    Q_OBJECT

    QNetworkAccessManager m_network;
    // Built from m_network, so it has to stay declared after it: members are initialised in the
    // order of their declaration.
    HttpClient m_http{m_network};
    // Replaced by init for every row; m_http is shared by all of them and keeps no address of a
    // particular server in this class.
    std::unique_ptr<TestHttpServer> m_server;
    const QString m_notes = QStringLiteral("/Nimbrel/mac_whatsnew/whatsnew.html");
    const QString m_record = QStringLiteral("/Nimbrel/mac_whatsnew/version.json");
    const QString m_archive = QStringLiteral("/Nimbrel/mac_whatsnew/Previous_Releases/index.json");

    // The checks as written for macOS run with its platform description unless told otherwise.
    std::unique_ptr<AppUpdateManager> manager(std::optional<QString> running = QStringLiteral("1.3"),
                                              Platform platform = Platform::forMacOS())
    {
        // Points the endpoints at the local server. The store id set below comes back as the id in
        // the lookup query that checkAgainstTheServers compares.
        BuildSettings settings = localServerSettings(m_server->base());
        settings.storeAppId = QStringLiteral("1234567890");
        return std::make_unique<AppUpdateManager>(m_http, Endpoints(settings, running, std::move(platform)));
    }

    // Prepares the four answers of one complete check. A later call replaces them, which lets one
    // test change what the server offers between two checks. The notes hold the version
    // placeholder twice, so replacing just the first would show, and the second archive entry has
    // no file name, so a check has to drop it.
    void serve(const QByteArray &record, const QByteArray &store,
               const QString &channel = QStringLiteral("/Nimbrel/mac_whatsnew/"))
    {
        m_server->setResponse(
            channel + QStringLiteral("whatsnew.html"),
            TestHttpServer::html("<h2>{{VERSION}}</h2><p>{{VERSION}} of {{BUILD_DATE}}</p>"));
        m_server->setResponse(channel + QStringLiteral("version.json"), TestHttpServer::json(record));
        m_server->setResponse(QStringLiteral("/lookup"), TestHttpServer::json(store));
        m_server->setResponse(
            channel + QStringLiteral("Previous_Releases/index.json"),
            TestHttpServer::json(
                "{\"archives\":[{\"file\":\"0.74.html\",\"title\":\"0.74\"},{\"file\":\"\",\"title\":\"x\"}]}"));
    }

    // Every name other than the first two gives Linux, so a further platform needs its own branch
    // here before a row can name it.
    static Platform platformNamed(const QString &name)
    {
        if (name == QLatin1String("macos"))
            return Platform::forMacOS();
        if (name == QLatin1String("windows"))
            return Platform::forWindows();
        return Platform::forLinux();
    }

    // Downloads `body` served at `path` for `platform`, with an optional checksum.
    UpdateDownload::Result downloadServed(const TestProfile &profile, const QString &path,
                                          const QByteArray &body, const Platform &platform,
                                          std::optional<QString> sha256 = std::nullopt)
    {
        // The server's own root is passed below as the content server. It is plain HTTP, and only
        // with such a set-up is a plain HTTP update address accepted; failedDownloadsLeaveNoFile
        // has the row for the opposite case.
        m_server->setResponse(path, {200, body, "application/octet-stream", {}, 0, false});
        return QCoro::waitFor(UpdateDownload::download(m_http, profile.folders(), m_server->url(path),
                                                       m_server->url(QString()), platform,
                                                       std::move(sha256)));
    }

private slots:
    // Qt Test calls this before each test function and again for each of its data rows.
    void init()
    {
        m_server = std::make_unique<TestHttpServer>();
        QVERIFY(m_server->start());
    }

    void versionComparison_data()
    {
        // The rows fix these rules: split at the dots, drop pieces that are not whole numbers,
        // compare the rest as numbers from the left, and count a missing piece as zero.
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("newer");
        // Compared as numbers, 10 beats 9; compared as text, "1.10" would come before "1.9".
        QTest::newRow("1.10 > 1.9") << QStringLiteral("1.10") << QStringLiteral("1.9") << true;
        QTest::newRow("1.9 < 1.10") << QStringLiteral("1.9") << QStringLiteral("1.10") << false;
        QTest::newRow("2 == 2.0") << QStringLiteral("2") << QStringLiteral("2.0") << false;
        QTest::newRow("2.0 == 2") << QStringLiteral("2.0") << QStringLiteral("2") << false;
        // The piece "2beta" is dropped as a whole and not cut down to 2, so [1] meets [1] and
        // neither is newer.
        QTest::newRow("2beta dropped") << QStringLiteral("1.2beta") << QStringLiteral("1") << false;
        // Dropping "x" leaves [1, 3], so the 3 is compared with the 2 of [1, 2] and wins.
        QTest::newRow("later pieces move up") << QStringLiteral("1.x.3") << QStringLiteral("1.2") << true;
        QTest::newRow("empty pieces") << QStringLiteral("1..2") << QStringLiteral("1.2") << false;
        QTest::newRow("plus sign") << QStringLiteral("+2") << QStringLiteral("1.9") << true;
        // A signed piece is a number: [1, -1] meets [1] filled up to [1, 0], and -1 is below 0.
        // The next row swaps the sides to show that the piece is kept and not dropped.
        QTest::newRow("minus sign") << QStringLiteral("1.-1") << QStringLiteral("1") << false;
        QTest::newRow("zero beats negative") << QStringLiteral("1") << QStringLiteral("1.-1") << true;
        // The piece " 5" is dropped because of its blank; trimmed, it would give [1, 5] and count
        // as newer than [1].
        QTest::newRow("blank is no digit") << QStringLiteral("1. 5") << QStringLiteral("1") << false;
        // Twenty nines do not fit a 64-bit integer, so the piece is dropped like text and [1]
        // equals [1].
        QTest::newRow("beyond 64 bits dropped")
            << QStringLiteral("1.99999999999999999999") << QStringLiteral("1") << false;
        QTest::newRow("empty") << QString() << QString() << false;
    }

    void versionComparison()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, newer);
        QCOMPARE(AppUpdateManager::isNewerVersion(a, b), newer);
    }

    void whichSourceWins_data()
    {
        QTest::addColumn<QString>("running");
        QTest::addColumn<std::optional<Hosted>>("hosted");
        QTest::addColumn<std::optional<QString>>("store");
        QTest::addColumn<QString>("offered");  // empty: no update
        QTest::addColumn<QString>("download"); // empty: the store

        // The rows fix the choice: the record wins only if it is newer than the store's version,
        // and the winner is offered only if it is newer than the running one. An offer without a
        // download address sends the user to the store.
        const QUrl dmg(QStringLiteral("https://files.example/Nimbrel-1.3.dmg"));
        const QString base = QStringLiteral("https://content.example/Nimbrel/mac/");
        QTest::newRow("store newer than record")
            << QStringLiteral("1.2") << std::optional(Hosted{QStringLiteral("1.3"), dmg})
            << std::optional(QStringLiteral("1.4")) << QStringLiteral("1.4") << QString();
        // On a tie at 1.4 the store goes first, so the record's address is not offered although it
        // has one.
        QTest::newRow("same version: store")
            << QStringLiteral("1.3") << std::optional(Hosted{QStringLiteral("1.4"), dmg})
            << std::optional(QStringLiteral("1.4")) << QStringLiteral("1.4") << QString();
        // The record's 1.5 beats the store's 1.4 but names no file, so the files folder given to
        // decide takes the place of the address.
        QTest::newRow("record without address")
            << QStringLiteral("1.3") << std::optional(Hosted{QStringLiteral("1.5"), std::nullopt})
            << std::optional(QStringLiteral("1.4")) << QStringLiteral("1.5") << base;
        QTest::newRow("record with address")
            << QStringLiteral("1.2") << std::optional(Hosted{QStringLiteral("1.3"), dmg})
            << std::optional<QString>() << QStringLiteral("1.3") << dmg.toString();
        QTest::newRow("record 1.10 over 1.9")
            << QStringLiteral("1.9") << std::optional(Hosted{QStringLiteral("1.10"), dmg})
            << std::optional(QStringLiteral("1.9")) << QStringLiteral("1.10") << dmg.toString();
        // "2" equals "2.0" under the version rules, so there is no offer, although the two differ
        // as text.
        QTest::newRow("record equal to running")
            << QStringLiteral("2.0") << std::optional(Hosted{QStringLiteral("2"), dmg})
            << std::optional<QString>() << QString() << QString();
        QTest::newRow("store older than running")
            << QStringLiteral("2.0") << std::optional<Hosted>() << std::optional(QStringLiteral("1.9"))
            << QString() << QString();
    }

    void whichSourceWins()
    {
        QFETCH(QString, running);
        QFETCH(std::optional<Hosted>, hosted);
        QFETCH(std::optional<QString>, store);
        QFETCH(QString, offered);
        QFETCH(QString, download);
        // decide gets everything as arguments and is called without a manager, so these rows need
        // no server answers.
        const auto offer = AppUpdateManager::decide(
            running, hosted, store, QUrl(QStringLiteral("https://content.example/Nimbrel/mac/")));
        QCOMPARE(offer.has_value(), !offered.isEmpty());
        // A wrongly missing or extra offer has already failed above; the guard keeps the rows that
        // expect none from reading an empty optional.
        if (offer) {
            QCOMPARE(offer->version, offered);
            QCOMPARE(offer->downloadURL.has_value(), !download.isEmpty());
            if (offer->downloadURL)
                QCOMPARE(offer->downloadURL->toString(), download);
        }
    }

    void checkAgainstTheServers()
    {
        // The record's 1.5 beats both the store's 1.4 and the running 1.3. It has no address, so
        // the result links to the platform's files folder.
        serve("{\"version\":\"1.5\"}", "{\"results\":[{\"version\":\"1.4\"}]}");
        // The temporary manager lives until the end of this statement, and waitFor returns only
        // when the coroutine has finished, so the check never outlives its manager.
        const Result result = QCoro::waitFor(manager()->performCheck());
        QCOMPARE(result.kind, Result::updateAvailable);
        QCOMPARE(result.storeVersion, std::optional(QStringLiteral("1.5")));
        QCOMPARE(result.downloadURL, std::optional(m_server->url(QStringLiteral("/Nimbrel/mac/"))));
        QCOMPARE(result.whatsNewHTML, QStringLiteral("<h2>1.5</h2><p>1.5 of Aug 12, 2026</p>"));
        // serve lists two archives; the one with the empty file name is left out, and the other
        // becomes a full address next to the index.
        QCOMPARE(result.archives.size(), 1);
        QCOMPARE(result.archives.first().url,
                 m_server->url(QStringLiteral("/Nimbrel/mac_whatsnew/Previous_Releases/0.74.html")));

        const auto &requests = m_server->requests();
        // Notes, record, store lookup and archive list. Only the first and last places are fixed;
        // the two requests between them may arrive in either order.
        QCOMPARE(requests.size(), 4);
        QCOMPARE(requests.first().path, m_notes); // notes first, archive last
        QCOMPARE(requests.last().path, m_archive);
        // One stamp is made per check and shared by the content requests, so the loop compares
        // them all with the first. The store's query has to match exactly, which also shows that
        // it carries no stamp.
        const QString stamp = QUrlQuery(requests.first().query).queryItemValue(QStringLiteral("ts"));
        QVERIFY(!stamp.isEmpty());
        for (const auto &request : requests) {
            if (request.path == QLatin1String("/lookup"))
                QCOMPARE(request.query, QStringLiteral("id=1234567890&country=us")); // no ts for the store
            else
                QCOMPARE(QUrlQuery(request.query).queryItemValue(QStringLiteral("ts")), stamp);
        }
    }

    void noUpdateFillsInTheRunningVersion_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QByteArray>("store");
        QTest::newRow("both older") << QByteArray("{\"version\":\"1.2\"}")
                                    << QByteArray("{\"results\":[{\"version\":\"1.1\"}]}");
        QTest::newRow("empty results") << QByteArray("{\"version\":\"\"}") << QByteArray("{\"results\":[]}");
        // The record is not JSON and the store's version is a number, not text. Read as "2" it
        // would beat the running 1.3 and wrongly become an offer.
        QTest::newRow("garbage") << QByteArray("<html>") << QByteArray("{\"results\":[{\"version\":2}]}");
    }

    void noUpdateFillsInTheRunningVersion()
    {
        QFETCH(QByteArray, record);
        QFETCH(QByteArray, store);
        serve(record, store);
        // Unusable answers from both sources still count as being current, not as a network error;
        // the notes then show the running version 1.3.
        const Result result = QCoro::waitFor(manager()->performCheck());
        QCOMPARE(result.kind, Result::current);
        QCOMPARE(result.whatsNewHTML, QStringLiteral("<h2>1.3</h2><p>1.3 of Aug 12, 2026</p>"));
    }

    void missingBundleVersionCountsAsOnePointZero()
    {
        // With no version of its own the application counts as 1.0: the record's 1.0 is not newer,
        // while the store's 1.0.1 is. The offer therefore comes from the store and has no download
        // address.
        serve("{\"version\":\"1.0\"}", "{\"results\":[{\"version\":\"1.0.1\"}]}");
        auto unversioned = manager(std::nullopt);
        QCOMPARE(unversioned->currentAppVersion(), QStringLiteral("1.0"));
        const Result result = QCoro::waitFor(unversioned->performCheck());
        QCOMPARE(result.kind, Result::updateAvailable);
        QCOMPARE(result.storeVersion, std::optional(QStringLiteral("1.0.1")));
        QVERIFY(!result.downloadURL.has_value());
    }

    void releaseNotesAreRequired_data()
    {
        QTest::addColumn<TestHttpServer::Response>("notes");
        TestHttpServer::Response drop;
        drop.dropConnection = true;
        QTest::newRow("dropped") << drop;
        QTest::newRow("empty") << TestHttpServer::html("");
        // A lone byte 0xE9 is "é" in Latin-1, but in UTF-8 it opens a three-byte sequence that
        // never follows, so the page cannot be decoded.
        QTest::newRow("not UTF-8") << TestHttpServer::html("caf\xe9");
    }

    void releaseNotesAreRequired()
    {
        QFETCH(TestHttpServer::Response, notes);
        // Both sources offer a much newer version, so a check that went on without notes would
        // report an update and not the expected error.
        serve("{\"version\":\"9.0\"}", "{\"results\":[{\"version\":\"9.0\"}]}");
        // Has to come after serve, which sets usable notes for the same path.
        m_server->setResponse(m_notes, notes);
        auto checker = manager();
        QSignalSpy pending(checker.get(), &AppUpdateManager::hasPendingAppUpdateChanged);
        const Result result = QCoro::waitFor(checker->performCheck());
        QCOMPARE(result.kind, Result::networkError);
        QCOMPARE(result.message,
                 QStringLiteral("Could not fetch release notes \u2014 check your connection."));
        // Nothing else is asked (the network manager itself may retry a dropped request once).
        QCOMPARE(m_server->requestCount(m_notes), m_server->requests().size());
        // -1 stands for a failed check, apart from 0 for no update and 1 for an available one. The
        // badge signal stays silent in this case, so a failure does not change what the user sees.
        QCOMPARE(QCoro::waitFor(checker->checkInBackground()), -1);
        QCOMPARE(pending.count(), 0);
    }

    void backgroundCheckKeepsTheBadge()
    {
        serve("{\"version\":\"1.4\",\"downloadURL\":\"https://files.example/N.dmg\"}", "{}");
        auto checker = manager();
        QCOMPARE(QCoro::waitFor(checker->checkInBackground()), 1);
        QVERIFY(checker->hasPendingAppUpdate());
        // The server now offers just the running version 1.3, so the second check finds nothing
        // and has to take the badge away again.
        serve("{\"version\":\"1.3\"}", "{}");
        QCOMPARE(QCoro::waitFor(checker->checkInBackground()), 0);
        QVERIFY(!checker->hasPendingAppUpdate());

        // One change when the check begins and one when it ends make 2, and afterwards the flag is
        // false again.
        QSignalSpy checking(checker.get(), &AppUpdateManager::isCheckingForUpdatesChanged);
        QCOMPARE(QCoro::waitFor(checker->checkForUpdates()).kind, Result::current);
        QCOMPARE(checking.count(), 2);
        QVERIFY(!checker->isCheckingForUpdates());
    }

    // The update download.

    void downloadFileNames_data()
    {
        // The name is the last part of the address's path, and it is kept only with the extension
        // of the platform, .dmg on macOS and .deb on Linux. Otherwise the result is Nimbrel with
        // that extension.
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name");
        const QString mac = QStringLiteral("macos");
        const QString linux_ = QStringLiteral("linux");
        QTest::newRow("dmg") << mac << QStringLiteral("https://h/files/Nimbrel-1.4.dmg")
                             << QStringLiteral("Nimbrel-1.4.dmg");
        // The extension is matched without regard to case but kept as spelled, and the query is no
        // part of the name.
        QTest::newRow("capital DMG kept")
            << mac << QStringLiteral("https://h/N-1.4.DMG?x=1") << QStringLiteral("N-1.4.DMG");
        QTest::newRow("bare word and query")
            << mac << QStringLiteral("https://h/latest?os=mac") << QStringLiteral("Nimbrel.dmg");
        QTest::newRow("folder") << mac << QStringLiteral("https://h/files/") << QStringLiteral("Nimbrel.dmg");
        // A package for another platform does not keep its name, even though its extension is a
        // known one.
        QTest::newRow("deb on macOS")
            << mac << QStringLiteral("https://h/nimbrel_1.4_amd64.deb") << QStringLiteral("Nimbrel.dmg");
        QTest::newRow("linux: deb") << linux_ << QStringLiteral("https://h/nimbrel_1.4_amd64.deb")
                                    << QStringLiteral("nimbrel_1.4_amd64.deb");
        QTest::newRow("linux: capital DEB kept")
            << linux_ << QStringLiteral("https://h/N-1.4.DEB?x=1") << QStringLiteral("N-1.4.DEB");
        QTest::newRow("linux: dmg") << linux_ << QStringLiteral("https://h/Nimbrel-1.4.dmg")
                                    << QStringLiteral("Nimbrel.deb");
        // %00 decodes to a NUL character. It is removed, so the name cannot end early as
        // "report.pdf" where a C function reads it.
        QTest::newRow("linux: NUL before the extension")
            << linux_ << QStringLiteral("https://h/report.pdf%00.deb") << QStringLiteral("report.pdf.deb");
        // %2F decodes to a slash, so this one part reads "../../.bashrc.deb". Neither the folder
        // steps nor the leading dot survive, which leaves a visible file inside the updates
        // folder.
        QTest::newRow("linux: encoded folders and a leading dot")
            << linux_ << QStringLiteral("https://h/..%2F..%2F.bashrc.deb") << QStringLiteral("bashrc.deb");
        QTest::newRow("linux: a control character")
            << linux_ << QStringLiteral("https://h/nim%0Abrel.deb") << QStringLiteral("nimbrel.deb");
        // Nothing stands before the extension, so the default name is used in place of a hidden
        // file called ".deb".
        QTest::newRow("linux: only the extension")
            << linux_ << QStringLiteral("https://h/.deb") << QStringLiteral("Nimbrel.deb");
        QTest::newRow("linux: bare word")
            << linux_ << QStringLiteral("https://h/latest?os=linux") << QStringLiteral("Nimbrel.deb");
    }

    void downloadFileNames()
    {
        QFETCH(QString, platform);
        QFETCH(QString, address);
        QFETCH(QString, name);
        QCOMPARE(UpdateDownload::fileNameFor(QUrl(address), platformNamed(platform)), name);
    }

    // The update goes to the application's own folder under a name of its own: a file of the
    // same name, the user's in Downloads or an earlier update, stays as it was.
    void downloadNeverReplacesAFile()
    {
        TestProfile profile;
        const QByteArray image(3 * 1024 * 1024, 'i');
        profile.writeFile(QStringLiteral("Downloads/Nimbrel-1.4.DMG"), "the user's");
        const QString updates = UpdateDownload::updatesFolder(profile.folders());
        QCOMPARE(updates, profile.nimbrelData() + QStringLiteral("/Updates"));
        // writeFile takes paths relative to the profile's root, as in the Downloads line above,
        // while updatesFolder gives an absolute one.
        profile.writeFile(QDir(profile.root()).relativeFilePath(updates + QStringLiteral("/Nimbrel-1.4.DMG")),
                          "earlier");
        const auto result = downloadServed(profile, QStringLiteral("/files/Nimbrel-1.4.DMG"), image,
                                           Platform::forMacOS());
        QVERIFY2(result.success, qPrintable(result.message));
        // The number goes before the extension, so the file keeps its type, and the capitals of
        // the address are kept too.
        QCOMPARE(result.file, updates + QStringLiteral("/Nimbrel-1.4 (1).DMG"));
        QCOMPARE(TestProfile::readFile(result.file), image);
        QCOMPARE(TestProfile::readFile(updates + QStringLiteral("/Nimbrel-1.4.DMG")), QByteArray("earlier"));
        QCOMPARE(TestProfile::readFile(profile.folders().downloads + QStringLiteral("/Nimbrel-1.4.DMG")),
                 QByteArray("the user's"));
        // Just the earlier file and the new one. Hidden files are counted as well, so a partial
        // file left beside them would show.
        QCOMPARE(QDir(updates).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    // The application's own folder cannot be made: the download fails before it starts.
    void updateNoFolderTakesLeavesNoFile()
    {
        TestProfile profile;
        // A plain file stands where the application's folder should be, so no folder can be
        // created at that path.
        profile.writeFile(QDir(profile.root()).relativeFilePath(profile.nimbrelData()), "not a folder");
        const auto result = downloadServed(profile, QStringLiteral("/files/Nimbrel-1.5.dmg"),
                                           QByteArray(64 * 1024, 'u'), Platform::forMacOS());
        QVERIFY(!result.success);
        QVERIFY2(result.message.startsWith(QLatin1String("Could not create the folder")),
                 qPrintable(result.message));
        // The folder is made before the request goes out, so the server never hears of this
        // download.
        QCOMPARE(m_server->requestCount(QStringLiteral("/files/Nimbrel-1.5.dmg")), 0);
    }

    // Redirects lead only to HTTPS, even from a plain-HTTP development server.
    void downloadRedirectsOnlyToHttps_data()
    {
        // Only the target decides: both rows that lead to HTTPS are followed and both that lead to
        // HTTP are refused, whatever the first address used.
        QTest::addColumn<bool>("fromTls");
        QTest::addColumn<bool>("toTls");
        QTest::addColumn<bool>("followed");
        QTest::newRow("HTTP to HTTP") << false << false << false;
        QTest::newRow("HTTP to HTTPS") << false << true << true;
        QTest::newRow("HTTPS to HTTPS") << true << true << true;
        QTest::newRow("HTTPS to HTTP") << true << false << false;
    }

    void downloadRedirectsOnlyToHttps()
    {
        QFETCH(bool, fromTls);
        QFETCH(bool, toTls);
        QFETCH(bool, followed);
        // Needed before the download, or the rows with a TLS server would fail on its certificate
        // and say nothing about redirects.
        TestHttpServer::trustTestCertificate();
        // Two servers, so the request count of the second shows directly whether the redirect was
        // followed.
        TestHttpServer from, to;
        QVERIFY(fromTls ? from.startTls() : from.start());
        QVERIFY(toTls ? to.startTls() : to.start());
        const QByteArray body(256 * 1024, 'r');
        // A Linux download without a checksum is refused before any request, so one is passed
        // here; without it no row would get as far as the redirect.
        const QString sha = QString::fromLatin1(
            QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex());
        to.setResponse(QStringLiteral("/real.deb"), {200, body, "application/octet-stream", {}, 0, false});
        from.setResponse(QStringLiteral("/nimbrel_1.5_amd64.deb"),
                         TestHttpServer::redirect(to.url(QStringLiteral("/real.deb")).toEncoded()));
        TestProfile profile;
        const auto result = QCoro::waitFor(UpdateDownload::download(
            m_http, profile.folders(), from.url(QStringLiteral("/nimbrel_1.5_amd64.deb")),
            from.url(QString()), Platform::forLinux(), sha));
        QCOMPARE(result.success, followed);
        QCOMPARE(to.requestCount(QStringLiteral("/real.deb")), followed ? 1 : 0);
        const QString updates = UpdateDownload::updatesFolder(profile.folders());
        if (followed) {
            // Named from the address asked for, not from the redirect's target.
            QCOMPARE(result.file, updates + QStringLiteral("/nimbrel_1.5_amd64.deb"));
            QCOMPARE(TestProfile::readFile(result.file), body);
        } else {
            QVERIFY2(
                result.message.startsWith(QLatin1String("The download was redirected to an address that is "
                                                        "not secure (HTTPS): http://127.0.0.1:")),
                qPrintable(result.message));
            // A refused redirect leaves neither the update nor a partial file, hidden or not.
            QCOMPARE(QDir(updates).entryList(QDir::Files | QDir::Hidden), QStringList());
        }
    }

    void failedDownloadsLeaveNoFile_data()
    {
        // "@" stands for the local server's address, which the test fills in once the server is
        // running.
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("contentServer");
        QTest::addColumn<QString>("message"); // "*" prefix: the message starts with the rest
        QTest::newRow("404") << QStringLiteral("@/missing.dmg") << QStringLiteral("@")
                             << QStringLiteral("Server returned status 404.");
        // With a content server on HTTPS, a plain HTTP address is turned down. The message differs
        // from the 404 row, although both name the same missing file.
        QTest::newRow("plain HTTP from an HTTPS set-up")
            << QStringLiteral("@/missing.dmg") << QStringLiteral("https://content.example")
            << QStringLiteral("*The update could not be downloaded");
        QTest::newRow("other scheme") << QStringLiteral("ftp://127.0.0.1/x.dmg") << QStringLiteral("@")
                                      << QStringLiteral("*The update could not be downloaded");
        QTest::newRow("refused") << QStringLiteral("http://127.0.0.1:1/x.dmg") << QStringLiteral("@")
                                 << QStringLiteral("*Connection refused");
    }

    void failedDownloadsLeaveNoFile()
    {
        QFETCH(QString, address);
        QFETCH(QString, contentServer);
        QFETCH(QString, message);
        address.replace(QLatin1Char('@'), m_server->base());
        contentServer.replace(QLatin1Char('@'), m_server->base());
        TestProfile profile;
        // Taken before the download, so temporary entries that already exist do not disturb the
        // comparison at the end.
        const QStringList before = QDir::temp().entryList({QStringLiteral("nimbrel-update-*")});
        const auto result = QCoro::waitFor(UpdateDownload::download(
            m_http, profile.folders(), QUrl(address), QUrl(contentServer), Platform::forMacOS()));
        QVERIFY(!result.success);
        if (message.startsWith(QLatin1Char('*')))
            QVERIFY2(result.message.startsWith(message.mid(1)), qPrintable(result.message));
        else
            QCOMPARE(result.message, message);
        // Nothing in this test creates the Downloads folder, so its absence shows that the failed
        // download did not touch that place.
        QVERIFY(!QFileInfo::exists(profile.folders().downloads));
        // entryList also gives an empty list for a folder that does not exist, so this holds
        // whether or not the updates folder was made.
        QCOMPARE(QDir(UpdateDownload::updatesFolder(profile.folders())).entryList(QDir::Files | QDir::Hidden),
                 QStringList());
        QCOMPARE(QDir::temp().entryList({QStringLiteral("nimbrel-update-*")}), before);
    }

    void checksumDecidesWhetherTheDownloadIsKept_data()
    {
        QTest::addColumn<std::optional<QString>>("sha256");
        QTest::addColumn<bool>("kept");
        // Has to stay equal in size and content to the body built in the test function, because
        // the matching checksum is computed from it here.
        const QByteArray body(2 * 1024 * 1024 + 17, 'p');
        const QString right = QString::fromLatin1(
            QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex());
        QString wrong = right;
        // Swaps the first digit for a different one that is still hexadecimal, so the checksum
        // stays well formed and fails only in the comparison.
        wrong[0] = wrong[0] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
        QTest::newRow("no checksum: refused on Linux") << std::optional<QString>() << false;
        QTest::newRow("matching") << std::optional(right) << true;
        // Hexadecimal digits are compared without regard to case, so a record written in capitals
        // still matches.
        QTest::newRow("matching, upper case") << std::optional(right.toUpper()) << true;
        QTest::newRow("one digit off") << std::optional(wrong) << false;
        // This is the SHA-256 of empty input, a real checksum that must not pass for a body that
        // has content.
        QTest::newRow("checksum of nothing") << std::optional(
            QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"))
                                             << false;
        QTest::newRow("not text in the record") << std::optional(QString()) << false;
    }

    void checksumDecidesWhetherTheDownloadIsKept()
    {
        QFETCH(std::optional<QString>, sha256);
        QFETCH(bool, kept);
        TestProfile profile;
        // Created up front so that the check at the end can show it is still empty: even a kept
        // update goes to the updates folder and not to Downloads.
        QVERIFY(QDir().mkpath(profile.folders().downloads));
        const QByteArray body(2 * 1024 * 1024 + 17, 'p');
        const QStringList before = QDir::temp().entryList({QStringLiteral("nimbrel-update-*")});
        const auto result = downloadServed(profile, QStringLiteral("/files/nimbrel_1.4_amd64.deb"), body,
                                           Platform::forLinux(), sha256);
        QCOMPARE(result.success, kept);
        const QString updates = UpdateDownload::updatesFolder(profile.folders());
        if (kept) {
            QCOMPARE(result.file, QDir(updates).filePath(QStringLiteral("nimbrel_1.4_amd64.deb")));
            QCOMPARE(TestProfile::readFile(result.file), body);
        } else if (!sha256) {
            // Nothing to check it against: not even asked for.
            QCOMPARE(result.message, UpdateDownload::uncheckedUpdateMessage());
            QCOMPARE(m_server->requestCount(QStringLiteral("/files/nimbrel_1.4_amd64.deb")), 0);
        } else {
            // Here the body was asked for and then rejected, so besides the message the test makes
            // sure that no file stays in the updates folder.
            QCOMPARE(result.message, UpdateDownload::checksumMismatchMessage());
            QVERIFY(result.message.contains(QLatin1String("SHA-256")));
            QCOMPARE(QDir(updates).entryList(QDir::Files | QDir::Hidden), QStringList());
        }
        QVERIFY(QDir(profile.folders().downloads).isEmpty());
        QCOMPARE(QDir::temp().entryList({QStringLiteral("nimbrel-update-*")}), before);
    }

    // The same check code with each platform's description: its own channel, a store asked
    // only on macOS, and the record's checksum carried to the download.
    void eachPlatformReadsItsOwnChannel_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<bool>("asksStore");
        QTest::addColumn<QString>("offered");
        // serve gives the record 1.5 and the store 1.6 in every row. Only macOS asks the store and
        // so offers 1.6; the other two offer 1.5.
        QTest::newRow("macos") << QStringLiteral("macos") << QStringLiteral("/Nimbrel/mac_whatsnew/") << true
                               << QStringLiteral("1.6");
        QTest::newRow("linux") << QStringLiteral("linux") << QStringLiteral("/Nimbrel/linux_whatsnew/")
                               << false << QStringLiteral("1.5");
        QTest::newRow("windows") << QStringLiteral("windows") << QStringLiteral("/Nimbrel/windows_whatsnew/")
                                 << false << QStringLiteral("1.5");
    }

    void eachPlatformReadsItsOwnChannel()
    {
        QFETCH(QString, platform);
        QFETCH(QString, channel);
        QFETCH(bool, asksStore);
        QFETCH(QString, offered);
        // 64 hexadecimal digits, the length of a SHA-256. Nothing is downloaded in this test, so
        // the value only has to arrive unchanged in the result.
        const QByteArray sha(64, 'a');
        serve(
            "{\"version\":\"1.5\",\"downloadURL\":\"https://files.example/nimbrel_1.5_amd64.deb\",\"sha256\":\""
                + sha + "\"}",
            "{\"results\":[{\"version\":\"1.6\"}]}", channel);
        const Result result = QCoro::waitFor(
            manager(QStringLiteral("1.3"), platformNamed(platform))->performCheck());
        QCOMPARE(result.kind, Result::updateAvailable);
        QCOMPARE(result.storeVersion, std::optional(offered));
        // arg replaces both occurrences of %1, just as the check has to fill in both version
        // placeholders of the notes.
        QCOMPARE(result.whatsNewHTML, QStringLiteral("<h2>%1</h2><p>%1 of Aug 12, 2026</p>").arg(offered));
        QCOMPARE(result.archives.value(0).url,
                 m_server->url(channel + QStringLiteral("Previous_Releases/0.74.html")));
        if (asksStore) { // the store's newer version wins: no download, no checksum
            QVERIFY(!result.downloadURL.has_value());
            QVERIFY(!result.downloadSha256.has_value());
        } else {
            QCOMPARE(result.downloadURL,
                     std::optional(QUrl(QStringLiteral("https://files.example/nimbrel_1.5_amd64.deb"))));
            QCOMPARE(result.downloadSha256, std::optional(QString::fromLatin1(sha)));
        }
        // The lookup is prepared on the server for every platform, so a count of 0 means that it
        // was not asked for, not that it failed.
        QCOMPARE(m_server->requestCount(QStringLiteral("/lookup")), asksStore ? 1 : 0);
        for (const auto &request : m_server->requests()) {
            if (request.path != QLatin1String("/lookup"))
                QVERIFY2(request.path.startsWith(channel), qPrintable(request.path));
        }
        // Notes, record and archive list make 3, and the store lookup on macOS makes 4.
        QCOMPARE(m_server->requests().size(), asksStore ? 4 : 3);
    }

    void recordWithoutAddressOffersThePlatformsFilesFolder_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("folder");
        // The files folder is not the channel: the record is read from /Nimbrel/mac_whatsnew/,
        // while the address offered in its place is /Nimbrel/mac/.
        QTest::newRow("macos") << QStringLiteral("macos") << QStringLiteral("/Nimbrel/mac/");
        QTest::newRow("linux") << QStringLiteral("linux") << QStringLiteral("/Nimbrel/linux/");
    }

    void recordWithoutAddressOffersThePlatformsFilesFolder()
    {
        QFETCH(QString, platform);
        QFETCH(QString, folder);
        const Platform described = platformNamed(platform);
        // A checksum without the record's own address has nothing to check.
        serve("{\"version\":\"1.5\",\"sha256\":\"abc\"}", "{}", described.updateChannelPath);
        // The manager gets the same description whose channel path was used for serve, so the
        // record is served where this platform looks for it.
        const Result result = QCoro::waitFor(manager(QStringLiteral("1.3"), described)->performCheck());
        QCOMPARE(result.kind, Result::updateAvailable);
        QCOMPARE(result.downloadURL, std::optional(m_server->url(folder)));
        QVERIFY(!result.downloadSha256.has_value());
    }
};

// The macro specialises a Qt template, so it has to stand at global scope, outside the class.
Q_DECLARE_METATYPE(AppUpdateManager::HostedVersion)

QTEST_GUILESS_MAIN(TestAppUpdate)
#include "tst_appupdate.moc"
