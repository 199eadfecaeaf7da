#include "analytics/analyticsurlschemehandler.h"
#include "app/appstate.h"
#include "app/mainwindowcontroller.h"
#include "app/mainwindow.h"
#include "app/windowactions.h"
#include "app/nimbrelapp.h"
#include "app/toolbarview.h"
#include "browser/keptpages.h"
#include "browser/keptpageset.h"
#include "browser/loadfailurenotice.h"
#include "browser/webviewcoordinator.h"
#include "browser/browserview.h"
#include "pagescript.h"
#include "platform/refusedport.h"
#include "services/sitelistmanager.h"
#include "settings/aboutview.h"
#include "services/siteselectorview.h"
#include "settings/settingsmanager.h"
#include "testapp.h"
#include "testhttpserver.h"
#include "testprofile.h"
#include "webenginetestmain.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <QUuid>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>

// The main window on the real web engine, against pages of this test's own servers: the
// registration server (this origin may talk to the application) and another origin.
class TestBrowserView : public QObject
{
    Q_OBJECT

    TestHttpServer m_registration;
    TestHttpServer m_other;
    std::unique_ptr<TestProfile> m_profile;
    std::unique_ptr<NimbrelApp> m_app;
    MainWindow *m_window = nullptr;

    QWebEnginePage *page() const { return m_window->browser().page(); }
    AppState &state() const { return m_window->appState(); }
    MainWindowController &controller() const { return m_window->controller(); }

    QVariant js(const QString &script) { return runPageScript(*page(), script); }

    bool loadAndWait(const QUrl &url)
    {
        QSignalSpy loaded(&m_window->browser(), &QWebEngineView::loadFinished);
        controller().open(url, OpenOrigin::dialogLink);
        return loaded.wait(20000) && loaded.first().first().toBool();
    }

    // The addresses of the "page_view" events that reached the collection endpoint.
    QStringList pageViews() const
    {
        QStringList addresses;
        for (const auto &request : m_registration.requestsTo(QStringLiteral("/g/collect"))) {
            const QUrlQuery query(request.query);
            if (query.queryItemValue(QStringLiteral("en")) == QLatin1String("page_view"))
                addresses << query.queryItemValue(QStringLiteral("ep.event_label"), QUrl::FullyDecoded);
        }
        return addresses;
    }

    LoadFailureNotice &notice() const { return m_window->browser().failureNotice(); }

    // A real mouse click, which the engine takes as a user gesture, on the middle of the
    // element `id` of the page shown.
    void clickElement(const QString &id)
    {
        const std::optional<QPoint> at = elementCentre(*page(), id);
        QVERIFY(at);
        QWidget *target = m_window->browser().focusProxy();
        QTest::mouseMove(target, *at);
        QTest::mouseClick(target, Qt::LeftButton, {}, *at);
    }

    // Shows the service at `index` as the selector does and waits for its page's first load.
    bool showService(int index)
    {
        QSignalSpy loaded(&m_window->browser(), &QWebEngineView::loadFinished);
        m_window->toolbar().selector()->showServiceAt(index);
        return loaded.wait(20000);
    }

    void startApp(bool firstUse)
    {
        m_profile = std::make_unique<TestProfile>();
        m_profile->skipStartQuestions(firstUse);
        m_profile->writeSiteList({{QStringLiteral("One"), m_registration.url(QStringLiteral("/one"))},
                                  {QStringLiteral("Two"), m_registration.url(QStringLiteral("/two"))}});
        m_app = makeTestApp(*m_profile, m_registration);
        m_app->showMainWindow();
        m_window = m_app->mainWindow();
        QVERIFY(waitForStartUp(*m_app));
    }

    // Answers the next modal dialog that opens by pressing the button with `text`,
    // after typing `typed` into its text field when it has one. Looks for it until it comes.
    void answerNextDialog(const QString &text, const QString &typed = {})
    {
        auto *poll = new QTimer(this);
        poll->start(50);
        connect(poll, &QTimer::timeout, this, [poll, text, typed] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            poll->stop();
            poll->deleteLater();
            if (auto *field = dialog->findChild<QLineEdit *>(); field && !typed.isEmpty())
                field->setText(typed);
            for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
                if (button->text() == text) {
                    button->click();
                    return;
                }
            }
        });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_registration.start());
        QVERIFY(m_other.start());
        const QByteArray plain =
            "<html><head><title>page</title></head><body><a id=l target=_blank href=/two>new window</a></body></html>";
        m_registration.setDefaultResponse(TestHttpServer::html(plain));
        answerStartUpRequests(m_registration);
        m_other.setDefaultResponse(TestHttpServer::html(
            "<html><head><script>window.chrome = {webview: {mine: true}};</script></head><body>other</body></html>"));
    }

    void cleanup()
    {
        m_app.reset();
        m_window = nullptr;
    }

    void registrationPageMessages()
    {
        startApp(true);
        QVERIFY(state().isFirstUse());
        QCOMPARE(js(QStringLiteral("typeof window.chrome.webview.postMessage")).toString(),
                 QStringLiteral("function"));
        js(QStringLiteral("window.chrome.webview.postMessage('  SUCCESS \\n')"));
        QTRY_VERIFY_WITH_TIMEOUT(!state().isFirstUse(), 5000);

        m_registration.clearRequests();
        js(QStringLiteral(
            "window.chrome.webview.postMessage(JSON.stringify({type: 'binddevice', bindingToken: '  tok-77 '}))"));
        QTRY_VERIFY_WITH_TIMEOUT(m_registration.requestCount(QStringLiteral("/api/devices/bind")) == 1, 5000);
        const auto bind = m_registration.requestsTo(QStringLiteral("/api/devices/bind")).first();
        QVERIFY(bind.body.contains("\"bindingToken\":\"tok-77\""));

        js(QStringLiteral("window.webkit.messageHandlers.nimbrel.postMessage({action: 'Profile_Deleted'})"));
        QTRY_VERIFY_WITH_TIMEOUT(state().isFirstUse(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->browser().url().path(), QStringLiteral("/registration.html"),
                                  10000);
    }

    // The page that hands over the binding token may come without any cache header; the
    // token still reaches no file of the browser profile, whatever the engine writes there.
    void bindingTokenReachesNoFileOfTheProfile()
    {
        const QByteArray token = "tok-" + QUuid::createUuid().toByteArray(QUuid::Id128);
        m_registration.setResponse(QStringLiteral("/registration.html"),
                                   TestHttpServer::html("<html><body><script>var bindingToken = '" + token
                                                        + "';</script>register</body></html>"));
        startApp(true);
        m_registration.setResponse(QStringLiteral("/registration.html"), TestHttpServer::html("<p>page</p>"));
        QVERIFY(js(QStringLiteral("typeof bindingToken")).toString() == QStringLiteral("string"));
        js(QStringLiteral(
            "window.chrome.webview.postMessage({type: 'binddevice', bindingToken: bindingToken})"));
        QTRY_VERIFY_WITH_TIMEOUT(m_registration.requestCount(QStringLiteral("/api/devices/bind")) >= 1, 5000);
        // Another page in between, so that the engine is done with the first.
        QVERIFY(loadAndWait(m_registration.url(QStringLiteral("/one"))));

        const QStringList folders{page()->profile()->persistentStoragePath(), page()->profile()->cachePath()};
        m_app.reset(); // the profile goes too, and the engine writes out what it keeps
        m_window = nullptr;
        QTest::qWait(500);
        int files = 0;
        for (const QString &folder : folders) {
            QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                ++files;
                QVERIFY2(!TestProfile::readFile(file).contains(token), qPrintable(file));
            }
        }
        QVERIFY(files > 0); // the profile does keep files: cookies, local storage
    }

    void otherOriginsCannotTalk()
    {
        startApp(true);
        // Same host, other port: the page gets no channel, and what it posts goes nowhere.
        QVERIFY(loadAndWait(m_other.url(QStringLiteral("/same-host"))));
        QCOMPARE(js(QStringLiteral("typeof window.webkit")).toString(), QStringLiteral("undefined"));
        QCOMPARE(js(QStringLiteral("typeof window.chrome.webview.postMessage")).toString(),
                 QStringLiteral("undefined"));
        js(QStringLiteral("window.postMessage({__nimbrelScriptMessage: 'nimbrel', body: 'success'}, '*')"));
        QTest::qWait(500);
        QVERIFY(state().isFirstUse());

        // Another host: the page's own window.chrome.webview stays as it made it.
        const QUrl otherHost(QStringLiteral("http://localhost:%1/other").arg(m_other.port()));
        QVERIFY(loadAndWait(otherHost));
        QCOMPARE(js(QStringLiteral("JSON.stringify(window.chrome.webview)")).toString(),
                 QStringLiteral("{\"mine\":true}"));
    }

    void deletedInTheAddress()
    {
        startApp(false);
        QVERIFY(loadAndWait(
            QUrl(QStringLiteral("http://localhost:%1/registration.html?state=Deleted").arg(m_other.port()))));
        QTest::qWait(300);
        QVERIFY(!state().isFirstUse()); // not the registration host

        QVERIFY(loadAndWait(m_registration.url(QStringLiteral("/account#deleted"))));
        QTRY_VERIFY_WITH_TIMEOUT(state().isFirstUse(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->browser().url().path(), QStringLiteral("/registration.html"),
                                  10000);
    }

    // A request is a call that carries its address, carried out as it comes: the same address
    // asked for again while the page is still on its way there is loaded again, not taken for
    // the request before it. (Two loads asked within one turn the engine itself merges into
    // one navigation, so the second ask comes once the first has reached the server.)
    void theSameAddressAskedForTwiceLoadsTwice()
    {
        startApp(false);
        QVERIFY(loadAndWait(m_registration.url(QStringLiteral("/page1"))));
        TestHttpServer::Response slow = TestHttpServer::html("<title>again</title>");
        slow.delayMs = 1500;
        m_registration.setResponse(QStringLiteral("/again"), slow);
        const QUrl again = m_registration.url(QStringLiteral("/again"));
        QSignalSpy finished(&m_window->browser(), &QWebEngineView::loadFinished);
        controller().open(again, OpenOrigin::dialogLink);
        QTRY_COMPARE_WITH_TIMEOUT(m_registration.requestCount(QStringLiteral("/again")), 1, 10000);
        controller().open(again, OpenOrigin::dialogLink);
        QTRY_COMPARE_WITH_TIMEOUT(m_registration.requestCount(QStringLiteral("/again")), 2, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty() && finished.last().first().toBool(), 10000);
        QCOMPARE(m_window->browser().url(), again);
        // The engine may report the title a moment after the load has finished.
        QTRY_COMPARE(state().title(), QStringLiteral("again"));
    }

    // Each way of asking for a page ends with that page shown: the service menu, the URL bar,
    // a dialog's link, an address handed over by another start, Control+digit. (A desktop
    // notice's click, the remaining way, is followed through the desktop's notification
    // service in the page-capabilities and background tests.)
    void aRequestFromEachOriginReachesThePageShown_data()
    {
        QTest::addColumn<QString>("origin");
        for (const char *origin : {"service menu", "URL bar", "dialog link", "command line", "Control+digit"})
            QTest::newRow(origin) << QString::fromLatin1(origin);
    }

    void aRequestFromEachOriginReachesThePageShown()
    {
        QFETCH(QString, origin);
        startApp(false);
        QVERIFY(showService(0));
        QCOMPARE(m_window->browser().url().path(), QStringLiteral("/one"));
        // Window shortcuts answer in the active window only, as the user's keys reach it.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        QWidget *keys = m_window->browser().focusProxy();
        const QUrl typed = m_registration.url(QStringLiteral("/typed"));
        QUrl expected = m_registration.url(QStringLiteral("/two"));
        if (origin == QLatin1String("service menu")) {
            QComboBox *menu = m_window->toolbar().selector()->menu();
            menu->setFocus();
            QTest::keyClick(menu, Qt::Key_Down); // from One to Two
        } else if (origin == QLatin1String("URL bar")) {
            QTest::keyClick(keys, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
            QLineEdit *field = m_window->toolbar().selector()->urlField();
            QTRY_VERIFY(field->hasFocus());
            QTest::keyClicks(field, typed.toString());
            QTest::keyClick(field, Qt::Key_Return);
            expected = typed;
        } else if (origin == QLatin1String("dialog link")) {
            controller().showAbout();
            QTRY_VERIFY(m_window->openDialog());
            auto *about = qobject_cast<AboutView *>(m_window->openDialog());
            QVERIFY(about);
            QTest::mouseClick(about->button(QStringLiteral("Privacy Policy")), Qt::LeftButton);
            expected = m_app->endpoints().privacyPolicyURL();
        } else if (origin == QLatin1String("command line")) {
            m_app->activate(typed);
            expected = typed;
        } else {
            QTest::keyClick(keys, Qt::Key_2, Qt::ControlModifier);
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_window->browser().url(), expected, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!state().isLoading(), 10000);
        QCOMPARE(m_window->browser().url(), expected);
    }

    // Commands are carried out in the order they were asked for, within one turn too.
    void commandsAreCarriedOutInTheOrderAsked_data()
    {
        QTest::addColumn<bool>("homeFirst");
        QTest::addColumn<QString>("shownPath");
        // Home after first use with no service chosen: the help page.
        QTest::newRow("Home, then an address") << true << QStringLiteral("/page2");
        QTest::newRow("an address, then Home") << false << Platform::current().helpPagePath;
    }

    void commandsAreCarriedOutInTheOrderAsked()
    {
        QFETCH(bool, homeFirst);
        QFETCH(QString, shownPath);
        startApp(false);
        QVERIFY(loadAndWait(m_registration.url(QStringLiteral("/page1"))));
        const QUrl page2 = m_registration.url(QStringLiteral("/page2"));
        if (homeFirst)
            controller().perform(WebViewAction::goHome);
        controller().open(page2, OpenOrigin::dialogLink);
        if (!homeFirst)
            controller().perform(WebViewAction::goHome);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->browser().url().path(), shownPath, 10000);
        QTest::qWait(300);
        QCOMPARE(m_window->browser().url().path(), shownPath); // and it stays
    }

    void themeIsAppliedOncePerChange()
    {
        startApp(false);
        AppSettings settings = m_app->settingsManager().settings();
        settings.AppTheme = QStringLiteral("Dark");
        m_app->settingsManager().update(settings);
        QTRY_COMPARE(js(QStringLiteral("document.documentElement.style.colorScheme")).toString(),
                     QStringLiteral("dark"));
        js(QStringLiteral("document.documentElement.style.colorScheme = 'light'"));
        m_window->browser().setAppTheme(QStringLiteral("Dark")); // same value: nothing is applied again
        QCOMPARE(js(QStringLiteral("document.documentElement.style.colorScheme")).toString(),
                 QStringLiteral("light"));
        QVERIFY(loadAndWait(m_registration.url(QStringLiteral("/next"))));
        QTRY_COMPARE(js(QStringLiteral("document.documentElement.style.colorScheme")).toString(),
                     QStringLiteral("dark"));
    }

    void scriptPanels()
    {
        startApp(false);
        answerNextDialog(QStringLiteral("Cancel"));
        QCOMPARE(js(QStringLiteral("confirm('Sure?')")).toBool(), false);
        answerNextDialog(QStringLiteral("OK"));
        QCOMPARE(js(QStringLiteral("confirm('Sure?')")).toBool(), true);
        answerNextDialog(QStringLiteral("Cancel"), QStringLiteral("typed"));
        QCOMPARE(js(QStringLiteral("String(prompt('Name?', 'x'))")).toString(), QStringLiteral("null"));
        answerNextDialog(QStringLiteral("OK"), QStringLiteral("typed"));
        QCOMPARE(js(QStringLiteral("prompt('Name?', 'x')")).toString(), QStringLiteral("typed"));
        answerNextDialog(QStringLiteral("OK"));
        QCOMPARE(js(QStringLiteral("alert('Hi'); 'after'")).toString(), QStringLiteral("after"));
    }

    void newWindowLinksStayInTheView()
    {
        startApp(false);
        QVERIFY(loadAndWait(m_registration.url(QStringLiteral("/links"))));
        // A script's click opens no new window, not even in the same view: it is no gesture.
        js(QStringLiteral("document.getElementById('l').click()"));
        QTest::qWait(500);
        QCOMPARE(m_window->browser().url().path(), QStringLiteral("/links"));
        clickElement(QStringLiteral("l"));
        QTRY_COMPARE_WITH_TIMEOUT(m_window->browser().url().path(), QStringLiteral("/two"), 10000);
        QTRY_VERIFY(state().canGoBack());
        QVERIFY(m_window->toolbar().backButton()->isEnabled());
        m_window->toolbar().backButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_window->browser().url().path(), QStringLiteral("/links"), 10000);
    }

    void aFailedOrStoppedLoadIsNotAFinishedOne()
    {
        startApp(false);
        QVERIFY(loadAndWait(m_registration.url(QStringLiteral("/before"))));
        QTRY_COMPARE(state().title(), QStringLiteral("page"));

        // Refused, on the registration host and with "deleted" in its query: no "deleted"
        // check, no title of an error page, only a state sync.
        const RefusedPort refusing;
        QVERIFY(refusing.isValid());
        const QUrl refused = refusing.url(QStringLiteral("/account?state=deleted"));
        QVERIFY(!loadAndWait(refused));
        QTest::qWait(500);
        QVERIFY(!state().isFirstUse());
        QVERIFY(!state().isLoading());
        QCOMPARE(state().title(), QStringLiteral("page"));
        QCOMPARE(js(QStringLiteral("document.title")).toString(),
                 QStringLiteral("page")); // no engine error page

        // Stop pressed during a slow load: stopped, not finished, and no failure either.
        TestHttpServer::Response slow = TestHttpServer::html("<title>slow</title>");
        slow.delayMs = 5000;
        m_registration.setResponse(QStringLiteral("/slow"), slow);
        QSignalSpy loaded(&m_window->browser(), &QWebEngineView::loadFinished);
        controller().open(m_registration.url(QStringLiteral("/slow")), OpenOrigin::dialogLink);
        QAbstractButton *stop = m_window->toolbar().stopButton();
        QTRY_VERIFY_WITH_TIMEOUT(
            stop->isEnabled() && m_registration.requestCount(QStringLiteral("/slow")) == 1, 5000);
        QTest::mouseClick(stop, Qt::LeftButton);
        QVERIFY(loaded.wait(3000));
        QCOMPARE(loaded.first().first().toBool(), false);
        QTRY_VERIFY(!state().isLoading());
        QVERIFY(!notice().isVisible());

        // A finished load is counted; the refused and the stopped ones were not.
        const QUrl after = m_registration.url(QStringLiteral("/after"));
        QVERIFY(loadAndWait(after));
        QTRY_VERIFY_WITH_TIMEOUT(pageViews().contains(after.toString()), 10000);
        QVERIFY(pageViews().filter(QStringLiteral("/account")).isEmpty());
        QVERIFY(pageViews().filter(QStringLiteral("/slow")).isEmpty());
    }

    void aFailedLoadShowsANoticeWithTryAgain()
    {
        startApp(false);
        QVERIFY(loadAndWait(m_registration.url(QStringLiteral("/before"))));
        QVERIFY(!notice().isVisible());

        const RefusedPort refusing;
        QVERIFY(refusing.isValid());
        const QUrl refused = refusing.url(QStringLiteral("/refused"));
        QVERIFY(!loadAndWait(refused));
        QTRY_VERIFY(notice().isVisible());
        QCOMPARE(notice().address(), refused);
        QCOMPARE(notice().reason(), QStringLiteral("The server refused the connection."));
        QCOMPARE(notice().geometry(), m_window->browser().rect()); // in place of the page

        // Another failure replaces the notice's content; once the address answers, "Try
        // Again" opens it and the notice goes.
        TestHttpServer::Response dropped;
        dropped.dropConnection = true;
        const QUrl flaky = m_registration.url(QStringLiteral("/flaky"));
        m_registration.setResponse(flaky.path(), dropped);
        QVERIFY(!loadAndWait(flaky));
        QTRY_COMPARE(notice().address(), flaky);
        QCOMPARE(notice().reason(), QStringLiteral("The server closed the connection without answering."));
        m_registration.setResponse(flaky.path(), TestHttpServer::html("<title>flaky</title>"));
        QSignalSpy loaded(&m_window->browser(), &QWebEngineView::loadFinished);
        QTest::mouseClick(notice().tryAgainButton(), Qt::LeftButton);
        QVERIFY(loaded.wait(10000));
        QVERIFY(loaded.first().first().toBool());
        QVERIFY(!notice().isVisible());
        QCOMPARE(m_window->browser().url(), flaky);

        // The toolbar works as before: Back leaves a notice as it leaves a page.
        QVERIFY(!loadAndWait(refused));
        QTRY_VERIFY(notice().isVisible());
        QTRY_VERIFY(m_window->toolbar().backButton()->isEnabled());
        QTest::mouseClick(m_window->toolbar().backButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->browser().url().path(), QStringLiteral("/before"), 10000);
        QTRY_VERIFY(!notice().isVisible());
    }

    void aFailureNoticeStaysWithItsPage()
    {
        startApp(false);
        QVERIFY(showService(0));
        QWebEnginePage *failing = page();
        const RefusedPort refusing;
        QVERIFY(refusing.isValid());
        const QUrl refused = refusing.url(QStringLiteral("/refused"));
        QVERIFY(!loadAndWait(refused));
        QTRY_VERIFY(notice().isVisible());

        // Another service: its page, without the notice.
        QVERIFY(showService(1));
        QVERIFY(page() != failing);
        QVERIFY(!notice().isVisible());

        // Back on the page that failed: its notice again, and Try Again still opens its address.
        m_window->toolbar().selector()->showServiceAt(0);
        QTRY_COMPARE(page(), failing);
        QTRY_VERIFY(notice().isVisible());
        QCOMPARE(notice().address(), refused);
        QCOMPARE(notice().reason(), QStringLiteral("The server refused the connection."));
        QSignalSpy retried(&m_window->browser(), &QWebEngineView::loadStarted);
        QTest::mouseClick(notice().tryAgainButton(), Qt::LeftButton);
        QVERIFY(retried.wait(10000));
        QCOMPARE(page(), failing);

        // A page whose load ended well shows no notice when it comes back.
        m_window->toolbar().selector()->showServiceAt(1);
        QTRY_VERIFY(page() != failing);
        QVERIFY(!notice().isVisible());
    }

    void aLoadWithoutAnswerTimesOut()
    {
        startApp(false);
        m_window->browser().coordinator().setLoadTimeout(std::chrono::seconds(2));
        TestHttpServer::Response silent = TestHttpServer::html("<title>late</title>");
        // Accepts, and answers only long after the load has given up; not so long that the
        // held connection outlives the test and delays the next one.
        silent.delayMs = 8000;
        m_registration.setResponse(QStringLiteral("/silent"), silent);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!loadAndWait(m_registration.url(QStringLiteral("/silent"))));
        QVERIFY2(clock.elapsed() >= 1900 && clock.elapsed() < 10000,
                 qPrintable(QString::number(clock.elapsed())));
        QTRY_VERIFY(notice().isVisible());
        QCOMPARE(notice().reason(), QStringLiteral("No answer for 2 seconds."));
        QTRY_VERIFY(!state().isLoading());
    }

    void aShownPageIsNotCoveredForAPartThatNeverComes()
    {
        startApp(false);
        m_window->browser().coordinator().setLoadTimeout(std::chrono::seconds(2));
        TestHttpServer::Response stalled = TestHttpServer::html("");
        stalled.delayMs = 8000;
        m_registration.setResponse(QStringLiteral("/stalled.png"), stalled);
        m_registration.setResponse(
            QStringLiteral("/shown"),
            TestHttpServer::html("<html><head><title>shown</title></head><body>content<img src=/stalled.png>"
                                 "</body></html>"));
        controller().open(m_registration.url(QStringLiteral("/shown")), OpenOrigin::dialogLink);
        QTRY_COMPARE_WITH_TIMEOUT(m_registration.requestCount(QStringLiteral("/stalled.png")), 1, 10000);
        QTRY_COMPARE(state().title(), QStringLiteral("shown"));
        // Well past the timeout: the page is still there, still waiting for its image.
        QTest::qWait(4000);
        QVERIFY(!notice().isVisible());
        QCOMPARE(js(QStringLiteral("document.body.textContent")).toString(), QStringLiteral("content"));
    }

    void aFormAimedAtANewWindowPostsInTheView_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("its submit button") << QStringLiteral("send");
        QTest::newRow("script calling submit()") << QStringLiteral("bySubmit");
        QTest::newRow("script calling requestSubmit()") << QStringLiteral("byRequestSubmit");
    }

    void aFormAimedAtANewWindowPostsInTheView()
    {
        QFETCH(QString, button);
        startApp(false);
        m_registration.setResponse(
            QStringLiteral("/form"),
            TestHttpServer::html(
                "<html><head><title>form</title></head><body><form id=f method=post action=/posted target=_blank>"
                "<input name=words value='kept words'><button id=send style='width:200px;height:60px'>Send</button>"
                "</form><button id=bySubmit style='width:200px;height:60px' onclick='f.submit()'>submit()</button>"
                "<button id=byRequestSubmit style='width:200px;height:60px' onclick='f.requestSubmit()'>"
                "requestSubmit()</button></body></html>"));
        QVERIFY(loadAndWait(m_registration.url(QStringLiteral("/form"))));
        m_registration.clearRequests();
        clickElement(button);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->browser().url().path(), QStringLiteral("/posted"), 10000);
        const auto posted = m_registration.requestsTo(QStringLiteral("/posted"));
        QCOMPARE(posted.size(), 1);
        QCOMPARE(posted.first().method, QByteArray("POST"));
        QCOMPARE(posted.first().body, QByteArray("words=kept+words"));
        QCOMPARE(js(QStringLiteral("document.querySelector('form') === null")).toBool(),
                 true); // the answer is shown
        // The form's page stays in the history, as a link's does, its target as the page set it.
        QTRY_VERIFY(state().canGoBack());
        QTest::mouseClick(m_window->toolbar().backButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->browser().url().path(), QStringLiteral("/form"), 10000);
    }

    void aPageThatAnsweredAFormIsNotPostedAgain()
    {
        startApp(false);
        m_window->browser().setKeptPagesLimits({1, KeptPagesLimits::defaultFreezeDelayMs});
        QVERIFY(showService(0));
        m_registration.setResponse(
            QStringLiteral("/form"),
            TestHttpServer::html(
                "<html><head><title>form</title></head><body><form method=post action=/posted>"
                "<input name=words value=once><button id=send style='width:200px;height:60px'>"
                "Send</button></form></body></html>"));
        QVERIFY(loadAndWait(m_registration.url(QStringLiteral("/form"))));
        QWebEnginePage *first = page();
        clickElement(QStringLiteral("send"));
        QTRY_COMPARE_WITH_TIMEOUT(m_window->browser().url().path(), QStringLiteral("/posted"), 10000);
        QTRY_VERIFY(!state().isLoading());

        // Another service: with one page kept, the form's answer gives its memory back.
        QVERIFY(showService(1));
        QTRY_VERIFY(m_window->browser().keptPages().isDiscarded(
            BrowserPageKey::forService(m_registration.url(QStringLiteral("/one")))));
        QVERIFY(page() != first);

        // Shown again, it says what happened, and sends the form nowhere.
        m_registration.clearRequests();
        m_window->toolbar().selector()->showServiceAt(0);
        QTRY_VERIFY_WITH_TIMEOUT(notice().isVisible(), 10000);
        QCOMPARE(notice().reason(),
                 QStringLiteral("This page was the answer to a form. Try Again opens its address without "
                                "sending the form again."));
        QCOMPARE(notice().address().path(), QStringLiteral("/posted"));
        QVERIFY(m_registration.requestsTo(QStringLiteral("/posted")).isEmpty());
        QSignalSpy retried(&m_window->browser(), &QWebEngineView::loadFinished);
        QTest::mouseClick(notice().tryAgainButton(), Qt::LeftButton);
        QVERIFY(retried.wait(10000));
        const auto again = m_registration.requestsTo(QStringLiteral("/posted"));
        QCOMPARE(again.size(), 1);
        QCOMPARE(again.first().method, QByteArray("GET"));
        QVERIFY(!notice().isVisible());
    }

    void shortcutTogglesURLMode()
    {
        startApp(false);
        auto *field = new QLineEdit(m_window);
        field->show();
        field->setFocus();
        QTest::keyClick(field, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(state().isURLMode());
        QCOMPARE(field->text(), QString()); // consumed before the field saw it
        QTest::keyClick(field, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
        QTest::keyClick(field, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier);
        QTest::keyClick(field, Qt::Key_U, Qt::ControlModifier);
        QVERIFY(state().isURLMode());
        QTest::keyClick(field, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!state().isURLMode());

        state().setFirstUse(true); // during first use the shortcut does nothing
        QTest::keyClick(field, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!state().isURLMode());
    }

    void toolbarEnablingAndLabels()
    {
        startApp(false);
        ToolbarView &toolbar = m_window->toolbar();
        QTRY_VERIFY(!state().isLoading());
        QVERIFY(toolbar.homeButton()->isEnabled());
        QVERIFY(toolbar.reloadButton()->isEnabled());
        QVERIFY(!toolbar.stopButton()->isEnabled());
        QVERIFY(!toolbar.forwardButton()->isEnabled());

        AppSettings settings = m_app->settingsManager().settings();
        settings.AllowSiteListUpdates = QStringLiteral("Off");
        m_app->settingsManager().update(settings);
        QVERIFY(!m_window->actions().checkForListUpdates()->isEnabled());
        QVERIFY(m_window->actions().checkForAppUpdates()->isEnabled());

        settings.AllowSiteListUpdates = QStringLiteral("On");
        m_app->settingsManager().update(settings);
        TestHttpServer::Response slow = TestHttpServer::json("[]");
        slow.delayMs = 800;
        m_registration.setResponse(QStringLiteral("/Nimbrel/sites/sites.json"), slow);
        toolbar.runListUpdateCheck();
        QAction *listItem = m_window->actions().checkForListUpdates();
        QCOMPARE(listItem->text(), QStringLiteral("Checking\u2026"));
        QVERIFY(!listItem->isEnabled());
        QVERIFY(m_window->actions().checkForAppUpdates()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(state().activeWhatsNew().has_value(),
                                 10000); // a list differing from ours: an update
        QVERIFY(state().activeWhatsNew()->hasSiteUpdate);
        QCOMPARE(listItem->text(), QStringLiteral("Check for List Updates"));

        toolbar.setBadges(false, false, false);
        QVERIFY(!toolbar.menuButton()->hasRedDot());
        toolbar.setBadges(false, true, false);
        QVERIFY(toolbar.menuButton()->hasRedDot());
        QCOMPARE(m_window->actions().checkForAppUpdates()->text(),
                 QStringLiteral("Check for App Updates \u25CF"));

        answerNextDialog(QStringLiteral("OK"));
        toolbar.setBadges(false, false, false);
        m_window->actions().notifications()->trigger(); // no unread: an alert, no dialog
        QVERIFY(!state().showNotifications());
    }

    void selectorAndURLMode()
    {
        startApp(false);
        SiteSelectorView *selector = m_window->toolbar().selector();
        QVERIFY(selector->menu()->isEnabled());
        QCOMPARE(selector->menu()->itemText(0), QStringLiteral("Select a service\u2026"));
        selector->menu()->setCurrentIndex(2);
        emit selector->menu()->activated(2); // the user picks "Two"
        QCOMPARE(selector->selectedSiteID(), std::optional(QStringLiteral("Two")));
        QCOMPARE(m_app->preferences().stringValue(PreferenceKeys::siteIndex),
                 std::optional(QStringLiteral("Two")));
        QTRY_COMPARE_WITH_TIMEOUT(m_window->browser().url().path(), QStringLiteral("/two"), 10000);
        QCOMPARE(selector->menu()->itemText(0), QStringLiteral("One")); // the placeholder is gone

        state().setIsURLMode(true);
        QVERIFY(selector->isEditingURL());
        QTest::keyClicks(selector->urlField(),
                         QStringLiteral(" localhost:%1/typed ").arg(m_registration.port()));
        QCOMPARE(state().urlModeBarText(), QStringLiteral(" localhost:%1/typed ").arg(m_registration.port()));
        QTest::keyClick(selector->urlField(), Qt::Key_Return);
        QTRY_COMPARE(page()->requestedUrl().toString(),
                     QStringLiteral("https://localhost:%1/typed").arg(m_registration.port()));

        QTest::keyClick(selector->urlField(), Qt::Key_Escape); // back to the service chosen before
        QVERIFY(!state().isURLMode());
        QCOMPARE(selector->selectedSiteID(), std::optional(QStringLiteral("Two")));
        QTRY_COMPARE_WITH_TIMEOUT(m_window->browser().url().path(), QStringLiteral("/two"), 10000);

        state().setFirstUse(true);
        QVERIFY(!selector->menu()->isEnabled());
        QVERIFY(!selector->selectedSiteID().has_value());
        QCOMPARE(selector->menu()->itemText(0), QStringLiteral("Select a service\u2026"));
    }
};

NIMBREL_WEBENGINE_TEST_MAIN(TestBrowserView)

#include "tst_browserview.moc"
