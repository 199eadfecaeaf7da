#include "app/appstate.h"
#include "app/contentview.h"
#include "app/nimbrelapp.h"
#include "app/singleinstance.h"
#include "browser/webviewrepresentable.h"
#include "testapp.h"
#include "testhttpserver.h"
#include "testprofile.h"
#include "webenginetestmain.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// A second start of the real program, on the profile of the window this test runs, hands
// over to it and ends.
class TestInstance : public QObject
{
    Q_OBJECT

    TestHttpServer m_server;
    QTemporaryDir m_runtime;

    // Runs the program as a user would start it again, with the profile's folders.
    int secondStart(const TestProfile &profile, const QStringList &arguments)
    {
        QProcess second;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), profile.folders().applicationSupport);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        second.setProcessEnvironment(environment);
        second.start(QStringLiteral(NIMBREL_APP), arguments);
        // This process must keep answering while the other one waits for it.
        if (!QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 30000))
            return -1;
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -2;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_server.setDefaultResponse(
            TestHttpServer::html("<html><head><title>Page</title></head><body>p</body></html>"));
    }

    void secondStartHandsItsAddressToTheRunningWindow_data()
    {
        QTest::addColumn<bool>("firstUse");
        QTest::addColumn<bool>("withAddress");
        QTest::newRow("address after first use") << false << true;
        QTest::newRow("no address") << false << false;
        QTest::newRow("address during first use") << true << true;
    }

    void secondStartHandsItsAddressToTheRunningWindow()
    {
        QFETCH(bool, firstUse);
        QFETCH(bool, withAddress);
        TestProfile profile;
        auto app = makeTestApp(profile, m_server);
        SingleInstance instance(profile.folders().nimbrelData(), m_runtime.path());
        QCOMPARE(instance.claim(std::nullopt), SingleInstance::Role::primary);
        connect(&instance, &SingleInstance::activationRequested, app.get(), &NimbrelApp::activate);
        QSignalSpy requests(&instance, &SingleInstance::activationRequested);
        app->showMainWindow();
        ContentView *window = app->mainWindow();
        if (!firstUse)
            window->appState().setFirstUse(false);

        // A path of each row's own: a page of an earlier row may still be loading.
        const QString path = QStringLiteral("/handed/over/%1")
                                 .arg(QString::fromLatin1(QTest::currentDataTag()))
                                 .replace(QLatin1Char(' '), QLatin1Char('-'));
        const QUrl address = m_server.url(path + QStringLiteral("?x=1"));
        QCOMPARE(secondStart(profile, withAddress ? QStringList{address.toString()} : QStringList()), 0);
        QCOMPARE(requests.count(), 1);
        QVERIFY(window->isVisible());
        if (withAddress && !firstUse) {
            QVERIFY(window->appState().isURLMode());
            QCOMPARE(window->appState().urlModeBarText(), address.toString());
            QTRY_COMPARE_WITH_TIMEOUT(window->browser().url(), address, 15000);
        } else {
            QVERIFY(!window->appState().isURLMode());
            QTest::qWait(300);
            QCOMPARE(m_server.requestCount(path), 0);
        }
    }

    void wrongLineEndsBeforeAnyHandOver()
    {
        TestProfile profile;
        SingleInstance instance(profile.folders().nimbrelData(), m_runtime.path());
        QCOMPARE(instance.claim(std::nullopt), SingleInstance::Role::primary);
        QSignalSpy requests(&instance, &SingleInstance::activationRequested);
        QCOMPARE(secondStart(profile, {QStringLiteral("file:///etc/passwd")}), 2);
        QCOMPARE(secondStart(profile, {QStringLiteral("--no-such-option")}), 2);
        QCOMPARE(requests.count(), 0);
    }
};

NIMBREL_WEBENGINE_TEST_MAIN(TestInstance)

#include "tst_instance.moc"
