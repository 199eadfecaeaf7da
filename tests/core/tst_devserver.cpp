/*
 * Runs the application's own push registration, update and HTTP classes against a development
 * server started for the test. The server starts once before the first test and is shared by all
 * of them, so what one test changes there, such as a used token or an acknowledged notification,
 * is still so in the next. Tests that need local files create a fresh TestProfile. Asynchronous
 * calls are awaited with QCoro::waitFor, which keeps the event loop running until the result is
 * there.
 */
#include "buildconfig.h"
#include "devserverprocess.h"
#include "localsettings.h"
#include "notifications/pushdevicemanager.h"
#include "notifications/secretstore.h"
#include "platform/httpclient.h"
#include "testprofile.h"
#include "updates/appupdatemanager.h"
#include "updates/updatedownload.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTest>

#include <qcorotask.h>

#include <memory>

// The development server speaks the registration protocol the application expects.
class TestDevServer : public QObject
{
    Q_OBJECT

    DevServerProcess m_server;
    // The server's two base addresses are known only once it runs. Both stay empty until
    // initTestCase has filled them, and paths are appended to them directly.
    QString m_content;
    QString m_registration;
    QNetworkAccessManager m_network;
    // Must stay below m_network: members are built in the order of their declaration, and this one
    // is built from it.
    HttpClient m_http{m_network};

private slots:
    void initTestCase()
    {
        // If this fails, QtTest runs none of the tests, and the message shows the first line the
        // server gave.
        QVERIFY2(m_server.start(QStringLiteral(NIMBREL_DEVSERVER)), qPrintable(m_server.firstLine()));
        m_content = m_server.content();
        // With the numeric address in place of the name, requests to the registration pages need
        // no name lookup.
        m_registration = m_server.registration().replace(QStringLiteral("localhost"),
                                                         QStringLiteral("127.0.0.1"));
    }

    void cleanupTestCase() { m_server.stop(); }

    void registrationBindingAndNotifications()
    {
        TestProfile profile;
        auto preferences = profile.openPreferences();
        SecretStore secrets(QStringLiteral("t"), SecretStore::Backend::memoryOnly);
        const Endpoints endpoints(localServerSettings(m_content, m_registration),
                                  QStringLiteral(NIMBREL_VERSION));
        PushDeviceManager manager(m_http, endpoints, *preferences, secrets);

        // refreshPending gives the number of waiting notifications.
        QCOMPARE(QCoro::waitFor(manager.refreshPending()), 0); // not bound yet: nothing waits

        // The token is issued inside the page's script, so the page is fetched first and the token
        // is cut out of its text below.
        const HttpResponse page = QCoro::waitFor(
            m_http.get(QUrl(m_registration + QStringLiteral("/registration.html?os=macos"))));
        QCOMPARE(page.status, 200);
        const auto token =
            QRegularExpression(QStringLiteral("bindingToken: '([^']+)'")).match(QString::fromUtf8(page.body));
        QVERIFY(token.hasMatch());

        // Binding also loads the waiting notifications: the list has three entries without a
        // refresh in between.
        QCoro::waitFor(manager.handleBindingToken(token.captured(1)));
        QCOMPARE(manager.pending().size(), 3);
        QCOMPARE(manager.pending().first().recipientId, 103);
        QVERIFY(manager.pending().last().url.startsWith(m_content));

        // The local list shrinks from three to two at once. The refresh after it asks the server
        // again, which would bring 102 back if the acknowledgement had not arrived there.
        QCoro::waitFor(manager.acknowledge({102}));
        QCOMPARE(manager.pending().size(), 2);
        QCOMPARE(QCoro::waitFor(manager.refreshPending()), 2); // the server remembers the ack

        // A token is good once: a second bind with it is refused.
        TestProfile otherProfile;
        // A profile of its own keeps the second manager apart from the preferences of the first,
        // so it begins unbound.
        auto otherPreferences = otherProfile.openPreferences();
        PushDeviceManager other(m_http, endpoints, *otherPreferences, secrets);
        QCoro::waitFor(other.handleBindingToken(token.captured(1)));
        // A successful bind would have filled this list, as it did for the first manager.
        QCOMPARE(other.pending().size(), 0);
    }

    // The page carries a binding token: no cache on the way may keep it.
    void registrationPagesAreNotStored_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("registration") << QStringLiteral("/registration.html?os=macos");
        QTest::newRow("after a deletion") << QStringLiteral("/registration.html?os=macos&deleted=1");
    }

    void registrationPagesAreNotStored()
    {
        QFETCH(QString, page);
        // Goes to the network manager directly because the raw response header is needed. The
        // caller owns the reply, so the unique_ptr deletes it.
        std::unique_ptr<QNetworkReply> reply(
            m_http.network().get(QNetworkRequest(QUrl(m_registration + page))));
        // Keeps the event loop running while it waits; without that the reply could not finish.
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QCOMPARE(reply->rawHeader("Cache-Control"), QByteArray("no-store"));
    }

    // The Linux update path against the server: its own channel, no store, a package whose
    // published checksum matches what is downloaded.
    void linuxChannelOffersAPackageWithItsChecksum()
    {
        // Takes out the lines of earlier tests, so that the check below for requests that must not
        // appear sees only those of this update check.
        m_server.readLog(); // the log so far
        // The platform is passed in, so the Linux path is tested on whatever system runs the test.
        AppUpdateManager manager(m_http, Endpoints(localServerSettings(m_content),
                                                   QStringLiteral(NIMBREL_VERSION), Platform::forLinux()));
        const auto result = QCoro::waitFor(manager.performCheck());
        QCOMPARE(result.kind, AppUpdateManager::CheckResult::updateAvailable);
        QCOMPARE(result.storeVersion, std::optional(QStringLiteral("0.76.0")));
        QVERIFY(result.whatsNewHTML.contains(QLatin1String("Nimbrel 0.76.0 for Linux")));
        QCOMPARE(result.downloadURL,
                 std::optional(QUrl(m_content + QStringLiteral("/Nimbrel/linux/nimbrel_0.76.0_amd64.deb"))));
        // A SHA-256 checksum written in hexadecimal has 64 characters. The optional is tested
        // first, since reading its size while empty would be undefined.
        QVERIFY(result.downloadSha256 && result.downloadSha256->size() == 64);
        QCOMPARE(result.archives.size(), 1);
        // Gives the server's log lines a moment to arrive before they are read.
        QTest::qWait(100);
        const QString log = QString::fromUtf8(m_server.readLog());
        QVERIFY2(log.contains(QLatin1String("/Nimbrel/linux_whatsnew/version.json")), qPrintable(log));
        // Neither the store lookup nor the macOS release record may be asked for on Linux.
        QVERIFY2(!log.contains(QLatin1String("/lookup")) && !log.contains(QLatin1String("mac_whatsnew")),
                 qPrintable(log));

        TestProfile profile;
        // mkpath also succeeds when the folder is already there.
        QVERIFY(QDir().mkpath(profile.folders().downloads));
        const auto download = QCoro::waitFor(
            UpdateDownload::download(m_http, profile.folders(), *result.downloadURL, QUrl(m_content),
                                     Platform::forLinux(), result.downloadSha256));
        QVERIFY2(download.success, qPrintable(download.message));
        QCOMPARE(QFileInfo(download.file).fileName(), QStringLiteral("nimbrel_0.76.0_amd64.deb"));
        // The first line marks the development package, so a saved error page would not pass.
        QVERIFY(TestProfile::readFile(download.file).startsWith("NIMBREL-DEV-PACKAGE\n"));
    }

    void contentDocumentsAreServed()
    {
        const HttpResponse list = QCoro::waitFor(
            m_http.get(QUrl(m_content + QStringLiteral("/Nimbrel/sites/sites.json?ts=1"))));
        QCOMPARE(list.status, 200);
        // The list's help links carry the address the server has in this run, which is why the
        // expected text is put together here.
        QVERIFY(list.body.contains(QByteArray(m_content.toUtf8() + "/Nimbrel/help/")));
        const HttpResponse record = QCoro::waitFor(
            m_http.get(QUrl(m_content + QStringLiteral("/Nimbrel/mac_whatsnew/version.json"))));
        QVERIFY(record.body.contains("0.76.0"));
        const HttpResponse lookup = QCoro::waitFor(
            m_http.get(QUrl(m_content + QStringLiteral("/lookup?id=1&country=us"))));
        QVERIFY(lookup.body.contains("\"results\""));
        // A path that climbs out of the served folder is answered as not found.
        const HttpResponse outside = QCoro::waitFor(
            m_http.get(QUrl(m_content + QStringLiteral("/../devserver.cpp"))));
        QCOMPARE(outside.status, 404);
    }

    // Each platform's help button opens a page the development server has.
    void eachPlatformsHelpPageIsServed_data()
    {
        QTest::addColumn<Platform>("platform");
        QTest::newRow("macOS") << Platform::forMacOS();
        QTest::newRow("Linux") << Platform::forLinux();
        QTest::newRow("Windows") << Platform::forWindows();
    }

    void eachPlatformsHelpPageIsServed()
    {
        QFETCH(Platform, platform);
        // The address is taken from Endpoints for the row's platform and not written out here, so
        // a changed help address without a matching page on the server fails the test.
        const Endpoints endpoints(localServerSettings(m_content), QStringLiteral(NIMBREL_VERSION), platform);
        const HttpResponse page = QCoro::waitFor(m_http.get(endpoints.helpPageURL()));
        QCOMPARE(page.status, 200);
        QVERIFY(page.body.contains("<h1>Nimbrel Help</h1>"));
    }
};

QTEST_GUILESS_MAIN(TestDevServer)
#include "tst_devserver.moc"
