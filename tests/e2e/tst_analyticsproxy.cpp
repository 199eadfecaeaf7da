/*
 * Starts the built application as a separate process behind a recording proxy and checks that the
 * tag library's host is asked for only when analytics is on and the consent question has been
 * answered. startApp() prepares a profile and an environment; the test then polls the proxy's log
 * and the application's error output for up to a minute, stops the process and only afterwards
 * judges what it gathered. The proxy lives in the test's own process and is served by its event
 * loop, so it answers only while the test waits in a way that runs that loop.
 */
#include "devserverprocess.h"
#include "settings/appsettings.h"

#include <algorithm>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An HTTP proxy that records the first line of every request it is asked for ("CONNECT
// host:443 HTTP/1.1" for an HTTPS address) and forwards nothing: each one is refused.
class RecordingProxy : public QObject
{
public:
    // Port 0 lets the system choose a free one, so port() is meaningful only after this has
    // returned true.
    bool start()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting connections, hence the loop.
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
        return m_server.listen(QHostAddress::LocalHost, 0);
    }

    quint16 port() const { return m_server.serverPort(); }
    const QStringList &requests() const { return m_requests; }

private:
    void serve(QTcpSocket *socket)
    {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // The first line may arrive in pieces. Nothing is consumed until it is complete, and
            // the next readyRead tries again.
            if (!socket->canReadLine())
                return;
            m_requests << QString::fromLatin1(socket->readLine()).trimmed();
            // Without this, header lines arriving later would fire readyRead again and be recorded
            // as further requests. The deleteLater connection survives, as its receiver is the
            // socket and not this object.
            socket->disconnect(this);
            socket->write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            // Closes only after the pending answer has been written out.
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QStringList m_requests;
};

} // namespace

// The built application as a user starts it, on a fresh profile, behind a proxy named by
// `https_proxy`/`http_proxy`: what does it ask the outside world for?
class TestAnalyticsProxy : public QObject
{
    Q_OBJECT

    DevServerProcess m_server;
    QString m_content;
    QString m_registration;

    // Runs the application on a fresh profile whose settings hold `analytics`, behind `proxy`.
    void startApp(QProcess &app, const QTemporaryDir &home, const QString &analytics,
                  const RecordingProxy &proxy, bool consentAnswered)
    {
        const QDir root(home.path());
        for (const char *folder : {"home", "data/Kestmoor/Nimbrel/settings", "config", "cache", "runtime"})
            root.mkpath(QString::fromLatin1(folder));
        // The XDG runtime folder must be accessible to its owner alone, and Qt checks this.
        QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Written with the application's own encoder, so the file keeps to the format that the
        // application reads.
        AppSettings settings;
        settings.AnalyticsEnabled = analytics;
        QFile file(root.filePath(QStringLiteral("data/Kestmoor/Nimbrel/settings/settings.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settings.encode());
        file.close();
        // Without this file the profile counts as never asked. `state` is closed, and so flushed,
        // at the end of the block, before the application starts.
        if (consentAnswered) {
            QFile state(root.filePath(QStringLiteral("config/Kestmoor/Nimbrel.conf")));
            root.mkpath(QStringLiteral("config/Kestmoor"));
            QVERIFY(state.open(QIODevice::WriteOnly));
            state.write("[General]\nAnalyticsConsentShown=true\n");
        }

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), root.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("runtime")));
        // The application's own servers and its analytics endpoint are pointed at the local
        // development server, so that what reaches the proxy is meant for the outside.
        env.insert(QStringLiteral("NIMBREL_CONTENT_SERVER"), m_content);
        env.insert(QStringLiteral("NIMBREL_REGISTRATION_SERVER"), m_registration);
        env.insert(QStringLiteral("NIMBREL_STORE_LOOKUP_SERVER"), m_content);
        env.insert(QStringLiteral("NIMBREL_GA4_ENDPOINT"), m_content + QStringLiteral("/g/collect"));
        // Switches on the log category whose "first-load-finished" line the test looks for in the
        // error output.
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("nimbrel.bench.info=true"));
        // An inherited pattern could change the "category: message" form that the test searches
        // for.
        env.remove(QStringLiteral("QT_MESSAGE_PATTERN"));
        const QString proxyAddress = QStringLiteral("http://127.0.0.1:%1").arg(proxy.port());
        env.insert(QStringLiteral("https_proxy"), proxyAddress);
        env.insert(QStringLiteral("http_proxy"), proxyAddress);
        // Inherited exceptions or other proxy settings could lead requests past the recording
        // proxy, and an "off" row would then pass without proving anything.
        for (const char *name :
             {"no_proxy", "NO_PROXY", "all_proxy", "ALL_PROXY", "HTTPS_PROXY", "HTTP_PROXY"})
            env.remove(QString::fromLatin1(name));
        app.setProcessEnvironment(env);
        app.setProgram(QStringLiteral(NIMBREL_APP));
        app.start();
        QVERIFY(app.waitForStarted(10000));
    }

    static void stop(QProcess &app)
    {
        app.terminate();
        // Asks politely first and kills after 10 seconds; the second wait makes sure that the
        // process is gone before its QProcess and profile are destroyed.
        if (!app.waitForFinished(10000)) {
            app.kill();
            app.waitForFinished();
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_server.start(QStringLiteral(NIMBREL_DEVSERVER)), qPrintable(m_server.firstLine()));
        m_content = m_server.content();
        m_registration = m_server.registration();
    }

    void cleanupTestCase() { m_server.stop(); }

    void tagLibraryOnlyWhileAnalyticsIsOn_data()
    {
        QTest::addColumn<QString>("analytics");
        QTest::addColumn<bool>("consentAnswered");
        QTest::addColumn<bool>("libraryAskedFor");
        QTest::newRow("off") << QStringLiteral("Off") << true << false;
        QTest::newRow("on") << QStringLiteral("On") << true << true;
        // A fresh profile has not been asked yet: nothing of the vendor's is loaded before then.
        QTest::newRow("on, not asked yet") << QStringLiteral("On") << false << false;
    }

    // Off, or not yet answered: nothing asks for the library during start-up and the first
    // minute. On: it is asked for within that minute (the analytics page starts after the first
    // page load).
    void tagLibraryOnlyWhileAnalyticsIsOn()
    {
        QFETCH(QString, analytics);
        QFETCH(bool, consentAnswered);
        QFETCH(bool, libraryAskedFor);
        // The order of declaration matters: locals are destroyed in reverse, so the process goes
        // before its home folder and its proxy.
        RecordingProxy proxy;
        QVERIFY(proxy.start());
        QTemporaryDir home;
        QProcess app;
        QElapsedTimer sinceStart;
        // Started before the launch so that start-up counts towards the minute: if it takes 4 s,
        // the wait below gets the remaining 56 s.
        sinceStart.start();
        startApp(app, home, analytics, proxy, consentAnswered);
        // A failed QVERIFY inside startApp() returns only from that function, so the test has to
        // stop here itself.
        if (QTest::currentTestFailed())
            return;

        QByteArray output;
        const auto libraryRequested = [&proxy] {
            return std::any_of(
                proxy.requests().cbegin(), proxy.requests().cend(), [](const QString &request) {
                    // The port and the trailing space make the host match exactly rather than as a
                    // prefix of a longer name.
                    return request.startsWith(QLatin1String("CONNECT www.googletagmanager.com:443 "));
                });
        };
        (void)QTest::qWaitFor(
            [&] {
                output += app.readAllStandardError();
                // An application that has exited ends the wait early. In the rows expecting no
                // request the wait runs its full time, so a timeout is a normal end and its result
                // is dropped.
                return libraryRequested() || app.state() != QProcess::Running;
            },
            60000 - int(sinceStart.elapsed()));
        output += app.readAllStandardError();
        // Read before stop(), after which the process is never running.
        const bool running = app.state() == QProcess::Running;
        // Stopped ahead of the checks, since a failing one returns at once.
        stop(app);

        QVERIFY2(running, output.constData());
        // Without a finished first load, an empty proxy log would prove nothing: the analytics
        // page would not have had its turn.
        QVERIFY2(output.contains("nimbrel.bench: first-load-finished"),
                 output.constData()); // the analytics page comes after it
        QCOMPARE(libraryRequested(), libraryAskedFor);
        if (!libraryAskedFor)
            QCOMPARE(proxy.requests(), QStringList()); // nor anything else outside this machine
    }
};

QTEST_GUILESS_MAIN(TestAnalyticsProxy)
#include "tst_analyticsproxy.moc"
