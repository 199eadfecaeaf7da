/*
 * Holds the single-instance claim inside the test process and starts the built program as a second
 * process on the same profile data, then checks what the hand-over does to the window. The second
 * process is run by a helper that keeps the event loop turning, since the claim, the window and
 * the page server all live in this process. Tests that need a window make the application, claim
 * the primary role and connect the activation signal to it before starting the program. Further
 * tests cover where typed keys go after a hand-over, the X11 window class, and command lines that
 * are refused without any request being sent.
 */
#include "app/appstate.h"
#include "app/mainwindow.h"
#include "app/desktopentry.h"
#include "app/nimbrelapp.h"
#include "app/singleinstance.h"
#include "browser/browserview.h"
#include "pagescript.h"
#include "testapp.h"
#include "testhttpserver.h"
#include "testprofile.h"
#include "webenginetestmain.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>

// A second start of the real program, on the profile of the window this test runs, hands
// over to it and ends.
class TestInstance : public QObject
{
    Q_OBJECT

    TestHttpServer m_server;
    QTemporaryDir m_runtime;

    // Runs the program as a user would start it again, with the profile's folders and
    // `runtime` as its runtime folder (none when empty).
    int secondStart(const TestProfile &profile, const QStringList &arguments,
                    std::optional<QString> runtime = {}, QByteArray *errors = nullptr)
    {
        // Being local, the process object also cleans up: its destructor kills a program that is
        // still running after the timeout below.
        QProcess second;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The data folder must be the profile's, because the claim made in the test is on that
        // profile's data.
        environment.insert(QStringLiteral("XDG_DATA_HOME"), profile.folders().applicationSupport);
        // Leaving the argument out and passing an empty string differ: without a value the test's
        // own runtime folder is used, while an empty string takes the variable away.
        const QString runtimeFolder = runtime.value_or(m_runtime.path());
        // The environment starts as a copy of this process's, so the variable has to be removed
        // explicitly or the program would inherit the one the test runs with.
        if (runtimeFolder.isEmpty())
            environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        else
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
        second.setProcessEnvironment(environment);
        second.start(QStringLiteral(NIMBREL_APP), arguments);
        // This process must keep answering while the other one waits for it.
        if (!QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 30000))
            return -1;
        if (errors)
            *errors = second.readAllStandardError();
        // The tests expect exit codes 0 or 2, so the negative results for a timeout (-1) and a
        // crash (-2) fail their comparisons and can be told apart.
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -2;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        // Any address without a response of its own gets this page, so a service page and a
        // handed-over page both record the keys they receive.
        m_server.setDefaultResponse(TestHttpServer::html(
            withKeyRecorder("<html><head><title>Page</title></head><body>p</body></html>")));
    }

    // The last two rows give the second start a runtime folder that differs from the one the claim
    // was made with, so the hand-over must succeed on the shared profile data alone.
    void secondStartHandsItsAddressToTheRunningWindow_data()
    {
        QTest::addColumn<bool>("firstUse");
        QTest::addColumn<bool>("withAddress");
        QTest::addColumn<QString>("runtime"); // the second start's: "same", "none" or "other"
        QTest::newRow("address after first use") << false << true << "same";
        QTest::newRow("no address") << false << false << "same";
        QTest::newRow("address during first use") << true << true << "same";
        QTest::newRow("second start without a runtime folder") << false << true << "none";
        QTest::newRow("second start with another runtime folder") << false << true << "other";
    }

    void secondStartHandsItsAddressToTheRunningWindow()
    {
        QFETCH(bool, firstUse);
        QFETCH(bool, withAddress);
        QFETCH(QString, runtime);
        QTemporaryDir otherRuntime;
        // For "none" this is an empty string, which the helper turns into a missing variable;
        // "other" is a fresh folder that holds nothing from the running instance.
        const QString secondRuntime = runtime == QLatin1String("same")   ? m_runtime.path()
                                      : runtime == QLatin1String("none") ? QString()
                                                                         : otherRuntime.path();
        TestProfile profile;
        auto app = makeTestApp(profile, m_server);
        // Declared after the application and therefore destroyed before it, so no activation can
        // reach an application that is already gone.
        SingleInstance instance(profile.folders().nimbrelData(), m_runtime.path());
        QCOMPARE(instance.claim(std::nullopt), SingleInstance::Role::primary);
        connect(&instance, &SingleInstance::activationRequested, app.get(), &NimbrelApp::activate);
        QSignalSpy requests(&instance, &SingleInstance::activationRequested);
        app->showMainWindow();
        MainWindow *window = app->mainWindow();
        // A new profile is left in first use for the row that needs it; the other rows end it
        // before the second start.
        if (!firstUse)
            window->appState().setFirstUse(false);

        // A path of each row's own: a page of an earlier row may still be loading.
        const QString path = QStringLiteral("/handed/over/%1")
                                 .arg(QString::fromLatin1(QTest::currentDataTag()))
                                 .replace(QLatin1Char(' '), QLatin1Char('-'));
        // The query checks that the address arrives whole, while requests are counted by path
        // alone: the row "no address" uses /handed/over/no-address.
        const QUrl address = m_server.url(path + QStringLiteral("?x=1"));
        QCOMPARE(secondStart(profile, withAddress ? QStringList{address.toString()} : QStringList(),
                             secondRuntime),
                 0);
        // Compared without waiting: the request must have been delivered by the time the second
        // process ended.
        QCOMPARE(requests.count(), 1);
        QVERIFY(window->isVisible());
        if (withAddress && !firstUse) {
            QVERIFY(window->appState().isURLMode());
            QCOMPARE(window->appState().urlModeBarText(), address.toString());
            // The mode and the bar text are set at once, but the view's address follows the
            // navigation, so only this check waits.
            QTRY_COMPARE_WITH_TIMEOUT(window->browser().url(), address, 15000);
        } else {
            // During first use the window still comes up, but the handed address is not opened.
            QVERIFY(!window->appState().isURLMode());
            // Gives a load started by mistake time to reach the server before its requests are
            // counted.
            QTest::qWait(300);
            QCOMPARE(m_server.requestCount(path), 0);
        }
    }

    void theKeyboardFollowsAHandOver_data()
    {
        QTest::addColumn<bool>("withAddress");
        QTest::newRow("an address, shown in its own page") << true;
        QTest::newRow("no address, the service stays in front") << false;
    }

    // After a hand-over the keys typed reach the page in front, and none the service that was in
    // front before it.
    void theKeyboardFollowsAHandOver()
    {
        QFETCH(bool, withAddress);
        TestProfile profile;
        const QUrl serviceAddress = m_server.url(QStringLiteral("/service/%1").arg(withAddress));
        profile.startOn({{QStringLiteral("Service"), serviceAddress}});
        auto app = makeTestApp(profile, m_server);
        SingleInstance instance(profile.folders().nimbrelData(), m_runtime.path());
        QCOMPARE(instance.claim(std::nullopt), SingleInstance::Role::primary);
        connect(&instance, &SingleInstance::activationRequested, app.get(), &NimbrelApp::activate);
        QVERIFY(showInFront(*app));
        BrowserView &browser = app->mainWindow()->browser();
        QCOMPARE(browser.url(), serviceAddress);
        // Remembered so that the page can be compared with the one shown later and asked for its
        // keys once it is no longer in front.
        QPointer<QWebEnginePage> service = browser.page();
        QVERIFY(waitUntilTakingKeys(*service));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab"));
        // Sets a known starting record, so that keys arriving later can be told from these two.
        QTRY_COMPARE_WITH_TIMEOUT(keysSeenBy(*service),
                                  (QStringList{QStringLiteral("a"), QStringLiteral("b")}), 10000);

        const QUrl address = m_server.url(QStringLiteral("/handed/keys"));
        QCOMPARE(secondStart(profile, withAddress ? QStringList{address.toString()} : QStringList()), 0);
        if (withAddress)
            QTRY_COMPARE_WITH_TIMEOUT(browser.url(), address, 15000);
        QPointer<QWebEnginePage> shown = browser.page();
        // An address must bring a different page object to the front; without one the very same
        // page must stay.
        QCOMPARE(shown != service, withAddress);
        // The keys below are sent to whichever widget has the focus, so it has to be inside the
        // browser view first.
        QTRY_VERIFY(QApplication::focusWidget() && browser.isAncestorOf(QApplication::focusWidget()));
        QVERIFY(waitUntilTakingKeys(*shown));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("cd"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        const QStringList typed{QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("Enter")};
        const QStringList before{QStringLiteral("a"), QStringLiteral("b")};
        // The return key is recorded as "Enter". With an address the new page has seen only c, d,
        // Enter; without one the service page has a, b, c, d, Enter.
        QTRY_COMPARE_WITH_TIMEOUT(keysSeenBy(*shown), withAddress ? typed : before + typed, 10000);
        if (withAddress)
            QCOMPARE(keysSeenBy(*service), before);
    }

    // The shell ties the window to the desktop entry by its X11 class, the entry's
    // StartupWMClass.
    void windowCarriesTheDesktopEntrysClass()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("the window class is an X11 property");
        TestProfile profile;
        auto app = makeTestApp(profile, m_server);
        app->showMainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(app->mainWindow()));
        QProcess xprop;
        // Blocking on this process is harmless, unlike on a second start: the X server answers for
        // the property, not this application.
        xprop.start(
            QStringLiteral("xprop"),
            {QStringLiteral("-id"), QString::number(app->mainWindow()->winId()), QStringLiteral("WM_CLASS")});
        QVERIFY(xprop.waitForFinished(10000));
        const QByteArray wmClass = xprop.readAllStandardOutput().trimmed();
        // The property holds two strings: the instance name, here the test executable's file name,
        // and then the class, which must be the desktop entry's id.
        QCOMPARE(wmClass, "WM_CLASS(STRING) = \""
                              + QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8()
                              + "\", \"" + DesktopEntry::id().toUtf8() + '"');
    }

    // A claimed instance is enough here, without application or window, because each start must
    // end with code 2 and leave the signal unsent.
    void wrongLineEndsBeforeAnyHandOver()
    {
        TestProfile profile;
        SingleInstance instance(profile.folders().nimbrelData(), m_runtime.path());
        QCOMPARE(instance.claim(std::nullopt), SingleInstance::Role::primary);
        QSignalSpy requests(&instance, &SingleInstance::activationRequested);
        QCOMPARE(secondStart(profile, {QStringLiteral("file:///etc/passwd")}), 2);
        QCOMPARE(secondStart(profile, {QStringLiteral("--no-such-option")}), 2);
        QByteArray errors;
        // A file named on the command line is refused with the help line.
        QCOMPARE(secondStart(profile, {QCoreApplication::applicationFilePath()}, std::nullopt, &errors), 2);
        QVERIFY2(errors.contains("is a file.") && errors.contains("Try \"nimbrel --help\"."),
                 errors.constData());
        // An address too long to hand over says so.
        const QString tooLong = QStringLiteral("https://chat.example/")
                                + QString(SingleInstance::maxRequestBytes, QLatin1Char('a'));
        // The padding alone fills the limit, so with the 21 characters in front of it the address
        // exceeds it by 21 bytes.
        QCOMPARE(secondStart(profile, {tooLong}, std::nullopt, &errors), 2);
        QVERIFY2(errors.contains("too long to hand over"), errors.constData());
        // Covers all four starts above, since the spy was set up before the first of them.
        QCOMPARE(requests.count(), 0);
    }
};

NIMBREL_WEBENGINE_TEST_MAIN(TestInstance)

#include "tst_instance.moc"
