#include "platform/httpclient.h"
#include "testhttpserver.h"
#include "testprofile.h"
#include "updates/appupdatemanager.h"
#include "updates/dmgdownloadhelper.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <qcorotask.h>

using Result = AppUpdateManager::CheckResult;
using Hosted = AppUpdateManager::HostedVersion;

class TestAppUpdate : public QObject
{
    Q_OBJECT

    QNetworkAccessManager m_network;
    HttpClient m_http{m_network};
    std::unique_ptr<TestHttpServer> m_server;
    const QString m_notes = QStringLiteral("/Nimbrel/mac_whatsnew/whatsnew.html");
    const QString m_record = QStringLiteral("/Nimbrel/mac_whatsnew/version.json");
    const QString m_archive = QStringLiteral("/Nimbrel/mac_whatsnew/Previous_Releases/index.json");

    std::unique_ptr<AppUpdateManager> manager(std::optional<QString> running = QStringLiteral("1.3"))
    {
        BuildSettings settings = BuildSettings::compiledDefaults();
        settings.contentServer = m_server->base();
        settings.storeLookupServer = m_server->base();
        settings.storeAppId = QStringLiteral("1234567890");
        return std::make_unique<AppUpdateManager>(m_http, Endpoints(settings, running));
    }

    void serve(const QByteArray &record, const QByteArray &store)
    {
        m_server->setResponse(m_notes, TestHttpServer::html("<h2>{{VERSION}}</h2><p>{{VERSION}} of {{BUILD_DATE}}</p>"));
        m_server->setResponse(m_record, TestHttpServer::json(record));
        m_server->setResponse(QStringLiteral("/lookup"), TestHttpServer::json(store));
        m_server->setResponse(m_archive, TestHttpServer::json(
            "{\"archives\":[{\"file\":\"0.74.html\",\"title\":\"0.74\"},{\"file\":\"\",\"title\":\"x\"}]}"));
    }

private slots:
    void init()
    {
        m_server = std::make_unique<TestHttpServer>();
        QVERIFY(m_server->start());
    }

    void versionComparison_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("newer");
        QTest::newRow("1.10 > 1.9") << QStringLiteral("1.10") << QStringLiteral("1.9") << true;
        QTest::newRow("1.9 < 1.10") << QStringLiteral("1.9") << QStringLiteral("1.10") << false;
        QTest::newRow("2 == 2.0") << QStringLiteral("2") << QStringLiteral("2.0") << false;
        QTest::newRow("2.0 == 2") << QStringLiteral("2.0") << QStringLiteral("2") << false;
        QTest::newRow("2beta dropped") << QStringLiteral("1.2beta") << QStringLiteral("1") << false;
        QTest::newRow("later pieces move up") << QStringLiteral("1.x.3") << QStringLiteral("1.2") << true;
        QTest::newRow("empty pieces") << QStringLiteral("1..2") << QStringLiteral("1.2") << false;
        QTest::newRow("plus sign") << QStringLiteral("+2") << QStringLiteral("1.9") << true;
        QTest::newRow("minus sign") << QStringLiteral("1.-1") << QStringLiteral("1") << false;
        QTest::newRow("zero beats negative") << QStringLiteral("1") << QStringLiteral("1.-1") << true;
        QTest::newRow("blank is no digit") << QStringLiteral("1. 5") << QStringLiteral("1") << false;
        QTest::newRow("beyond 64 bits dropped") << QStringLiteral("1.99999999999999999999") << QStringLiteral("1") << false;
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
        QTest::addColumn<QString>("offered"); // empty: no update
        QTest::addColumn<QString>("download"); // empty: the store

        const QUrl dmg(QStringLiteral("https://files.example/Nimbrel-1.3.dmg"));
        const QString base = QStringLiteral("https://content.example/Nimbrel/mac/");
        QTest::newRow("store newer than record") << QStringLiteral("1.2") << std::optional(Hosted{QStringLiteral("1.3"), dmg})
                                                 << std::optional(QStringLiteral("1.4")) << QStringLiteral("1.4") << QString();
        QTest::newRow("same version: store") << QStringLiteral("1.3") << std::optional(Hosted{QStringLiteral("1.4"), dmg})
                                             << std::optional(QStringLiteral("1.4")) << QStringLiteral("1.4") << QString();
        QTest::newRow("record without address") << QStringLiteral("1.3") << std::optional(Hosted{QStringLiteral("1.5"), std::nullopt})
                                                << std::optional(QStringLiteral("1.4")) << QStringLiteral("1.5") << base;
        QTest::newRow("record with address") << QStringLiteral("1.2") << std::optional(Hosted{QStringLiteral("1.3"), dmg})
                                             << std::optional<QString>() << QStringLiteral("1.3") << dmg.toString();
        QTest::newRow("record 1.10 over 1.9") << QStringLiteral("1.9") << std::optional(Hosted{QStringLiteral("1.10"), dmg})
                                              << std::optional(QStringLiteral("1.9")) << QStringLiteral("1.10") << dmg.toString();
        QTest::newRow("record equal to running") << QStringLiteral("2.0") << std::optional(Hosted{QStringLiteral("2"), dmg})
                                                 << std::optional<QString>() << QString() << QString();
        QTest::newRow("store older than running") << QStringLiteral("2.0") << std::optional<Hosted>()
                                                  << std::optional(QStringLiteral("1.9")) << QString() << QString();
    }

    void whichSourceWins()
    {
        QFETCH(QString, running);
        QFETCH(std::optional<Hosted>, hosted);
        QFETCH(std::optional<QString>, store);
        QFETCH(QString, offered);
        QFETCH(QString, download);
        const auto offer = AppUpdateManager::decide(running, hosted, store,
                                                    QUrl(QStringLiteral("https://content.example/Nimbrel/mac/")));
        QCOMPARE(offer.has_value(), !offered.isEmpty());
        if (offer) {
            QCOMPARE(offer->version, offered);
            QCOMPARE(offer->downloadURL.has_value(), !download.isEmpty());
            if (offer->downloadURL)
                QCOMPARE(offer->downloadURL->toString(), download);
        }
    }

    void checkAgainstTheServers()
    {
        serve("{\"version\":\"1.5\"}", "{\"results\":[{\"version\":\"1.4\"}]}");
        const Result result = QCoro::waitFor(manager()->performCheck());
        QCOMPARE(result.kind, Result::updateAvailable);
        QCOMPARE(result.storeVersion, std::optional(QStringLiteral("1.5")));
        QCOMPARE(result.downloadURL, std::optional(m_server->url(QStringLiteral("/Nimbrel/mac/"))));
        QCOMPARE(result.whatsNewHTML, QStringLiteral("<h2>1.5</h2><p>1.5 of Aug 12, 2026</p>"));
        QCOMPARE(result.archives.size(), 1);
        QCOMPARE(result.archives.first().url, m_server->url(QStringLiteral("/Nimbrel/mac_whatsnew/Previous_Releases/0.74.html")));

        const auto &requests = m_server->requests();
        QCOMPARE(requests.size(), 4);
        QCOMPARE(requests.first().path, m_notes); // notes first, archive last
        QCOMPARE(requests.last().path, m_archive);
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
        QTest::newRow("both older") << QByteArray("{\"version\":\"1.2\"}") << QByteArray("{\"results\":[{\"version\":\"1.1\"}]}");
        QTest::newRow("empty results") << QByteArray("{\"version\":\"\"}") << QByteArray("{\"results\":[]}");
        QTest::newRow("garbage") << QByteArray("<html>") << QByteArray("{\"results\":[{\"version\":2}]}");
    }

    void noUpdateFillsInTheRunningVersion()
    {
        QFETCH(QByteArray, record);
        QFETCH(QByteArray, store);
        serve(record, store);
        const Result result = QCoro::waitFor(manager()->performCheck());
        QCOMPARE(result.kind, Result::current);
        QCOMPARE(result.whatsNewHTML, QStringLiteral("<h2>1.3</h2><p>1.3 of Aug 12, 2026</p>"));
    }

    void missingBundleVersionCountsAsOnePointZero()
    {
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
        QTest::newRow("not UTF-8") << TestHttpServer::html("caf\xe9");
    }

    void releaseNotesAreRequired()
    {
        QFETCH(TestHttpServer::Response, notes);
        serve("{\"version\":\"9.0\"}", "{\"results\":[{\"version\":\"9.0\"}]}");
        m_server->setResponse(m_notes, notes);
        auto checker = manager();
        QSignalSpy pending(checker.get(), &AppUpdateManager::hasPendingAppUpdateChanged);
        const Result result = QCoro::waitFor(checker->performCheck());
        QCOMPARE(result.kind, Result::networkError);
        QCOMPARE(result.message, QStringLiteral("Could not fetch release notes \u2014 check your connection."));
        // Nothing else is asked (the network manager itself may retry a dropped request once).
        QCOMPARE(m_server->requestCount(m_notes), m_server->requests().size());
        QCOMPARE(QCoro::waitFor(checker->checkInBackground()), -1);
        QCOMPARE(pending.count(), 0);
    }

    void backgroundCheckKeepsTheBadge()
    {
        serve("{\"version\":\"1.4\",\"downloadURL\":\"https://files.example/N.dmg\"}", "{}");
        auto checker = manager();
        QCOMPARE(QCoro::waitFor(checker->checkInBackground()), 1);
        QVERIFY(checker->hasPendingAppUpdate());
        serve("{\"version\":\"1.3\"}", "{}");
        QCOMPARE(QCoro::waitFor(checker->checkInBackground()), 0);
        QVERIFY(!checker->hasPendingAppUpdate());

        QSignalSpy checking(checker.get(), &AppUpdateManager::isCheckingForUpdatesChanged);
        QCOMPARE(QCoro::waitFor(checker->checkForUpdates()).kind, Result::current);
        QCOMPARE(checking.count(), 2);
        QVERIFY(!checker->isCheckingForUpdates());
    }

    // The update download.

    void downloadFileNames_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name");
        QTest::newRow("dmg") << QStringLiteral("https://h/files/Nimbrel-1.4.dmg") << QStringLiteral("Nimbrel-1.4.dmg");
        QTest::newRow("capital DMG kept") << QStringLiteral("https://h/N-1.4.DMG?x=1") << QStringLiteral("N-1.4.DMG");
        QTest::newRow("bare word and query") << QStringLiteral("https://h/latest?os=mac") << QStringLiteral("Nimbrel.dmg");
        QTest::newRow("folder") << QStringLiteral("https://h/files/") << QStringLiteral("Nimbrel.dmg");
    }

    void downloadFileNames()
    {
        QFETCH(QString, address);
        QFETCH(QString, name);
        QCOMPARE(DMGDownloadHelper::fileNameFor(QUrl(address)), name);
    }

    void downloadReplacesAFileInDownloads()
    {
        TestProfile profile;
        const QByteArray image(3 * 1024 * 1024, 'i');
        m_server->setResponse(QStringLiteral("/files/Nimbrel-1.4.DMG"), {200, image, "application/octet-stream", {}, 0, false});
        profile.writeFile(QStringLiteral("Downloads/Nimbrel-1.4.DMG"), "old");
        const auto result = QCoro::waitFor(DMGDownloadHelper::download(
            m_http, profile.folders(), m_server->url(QStringLiteral("/files/Nimbrel-1.4.DMG")), m_server->url(QString())));
        QVERIFY2(result.success, qPrintable(result.message));
        QCOMPARE(result.file, QDir(profile.folders().downloads).filePath(QStringLiteral("Nimbrel-1.4.DMG")));
        QCOMPARE(TestProfile::readFile(result.file), image);
    }

    void unwritableDownloadsFallsBackToUpdates()
    {
        TestProfile profile;
        m_server->setResponse(QStringLiteral("/latest"), {200, "image", "application/octet-stream", {}, 0, false});
        // A plain file where the Downloads folder should be: nothing can be moved into it,
        // whoever runs the test.
        profile.writeFile(QStringLiteral("Downloads"), "not a folder");
        const auto result = QCoro::waitFor(DMGDownloadHelper::download(
            m_http, profile.folders(), m_server->url(QStringLiteral("/latest?os=mac")), m_server->url(QString())));
        QVERIFY2(result.success, qPrintable(result.message));
        QCOMPARE(result.file, profile.nimbrelData() + QStringLiteral("/Updates/Nimbrel.dmg"));
        QCOMPARE(TestProfile::readFile(result.file), QByteArray("image"));
    }

    void failedDownloadsLeaveNoFile_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("contentServer");
        QTest::addColumn<QString>("message"); // "*" prefix: the message starts with the rest
        QTest::newRow("404") << QStringLiteral("@/missing.dmg") << QStringLiteral("@") << QStringLiteral("Server returned status 404.");
        QTest::newRow("plain HTTP from an HTTPS set-up") << QStringLiteral("@/missing.dmg") << QStringLiteral("https://content.example")
                                                         << QStringLiteral("*The update could not be downloaded");
        QTest::newRow("other scheme") << QStringLiteral("ftp://127.0.0.1/x.dmg") << QStringLiteral("@")
                                      << QStringLiteral("*The update could not be downloaded");
        QTest::newRow("refused") << QStringLiteral("http://127.0.0.1:1/x.dmg") << QStringLiteral("@") << QStringLiteral("*Connection refused");
    }

    void failedDownloadsLeaveNoFile()
    {
        QFETCH(QString, address);
        QFETCH(QString, contentServer);
        QFETCH(QString, message);
        address.replace(QLatin1Char('@'), m_server->base());
        contentServer.replace(QLatin1Char('@'), m_server->base());
        TestProfile profile;
        const QStringList before = QDir::temp().entryList({QStringLiteral("nimbrel-update-*")});
        const auto result = QCoro::waitFor(DMGDownloadHelper::download(m_http, profile.folders(), QUrl(address), QUrl(contentServer)));
        QVERIFY(!result.success);
        if (message.startsWith(QLatin1Char('*')))
            QVERIFY2(result.message.startsWith(message.mid(1)), qPrintable(result.message));
        else
            QCOMPARE(result.message, message);
        QVERIFY(!QFileInfo::exists(profile.folders().downloads));
        QVERIFY(!QFileInfo::exists(profile.nimbrelData()));
        if (message == QLatin1String("Server returned status 404."))
            QCOMPARE(QDir::temp().entryList({QStringLiteral("nimbrel-update-*")}), before);
    }
};

Q_DECLARE_METATYPE(AppUpdateManager::HostedVersion)

QTEST_GUILESS_MAIN(TestAppUpdate)
#include "tst_appupdate.moc"
