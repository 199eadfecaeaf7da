/*
 * Drives the whole application through its main window against a local HTTP server and checks what
 * the user would notice: titles, addresses, menus, dialogs, downloads and the analytics events
 * sent. Each test fills a fresh profile with whatever preferences, settings or site list it needs
 * and only then creates the application, so that start-up reads the prepared state. The server is
 * shared by the tests, so its responses and its log of requests carry over from one test to the
 * next unless they are replaced or cleared. Loads, alerts and downloads finish in the event loop,
 * so results are awaited with QTRY macros, signal spies and timed waits.
 */
#include "analytics/analyticsmanager.h"
#include "analytics/analyticsurlschemehandler.h"
#include "analytics/analyticspagebridge.h"
#include "analytics/analyticsviewhost.h"
#include "app/appstate.h"
#include "app/mainwindow.h"
#include "app/mainwindowcontroller.h"
#include "app/nimbrelapp.h"
#include "browser/browserconfig.h"
#include "browser/browserview.h"
#include "buildconfig.h"
#include "pagescript.h"
#include "refresh/statusrefreshcoordinator.h"
#include "services/siteselectorview.h"
#include "settings/settingsmanager.h"
#include "testapp.h"
#include "testhttpserver.h"
#include "testprofile.h"
#include "webenginetestmain.h"

#include "services/sitelistmanager.h"
#include "updates/appupdatemanager.h"
#include "updates/updatedownload.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <QWebEngineProfile>
#include <QWebEngineScript>

// Catches addresses the application hands to the desktop for a scheme.
class StoreCatcher : public QObject
{
    Q_OBJECT

public:
    // Keeps the addresses in order of arrival; its size tells a single hand-over from a repeated
    // one.
    QList<QUrl> opened;

public slots:
    // QDesktopServices calls this by name, so it has to stay a slot and its name has to match the
    // "open" passed to setUrlHandler().
    void open(const QUrl &url) { opened << url; }
};

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for its namesake. firstUseOpensTheRegistrationPage() does not clear the
// request log, so it relies on coming before the tests that send events.
class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    // Started once in initTestCase(). It outlives each application, because the applications are
    // locals of the test functions.
    TestHttpServer m_server;

    // Takes the profile by reference; the tests declare the profile before the application, so the
    // application is destroyed first. Tests whose result depends on the system pass a fixed
    // platform instead of the one they run on.
    std::unique_ptr<NimbrelApp> makeApp(const TestProfile &profile, Platform platform = Platform::current())
    {
        return makeTestApp(profile, m_server, std::move(platform));
    }

    // Rebuilds the event names from the request log, in the order received: "/g/collect" with
    // "en=menu_open" in its query gives "menu_open". A request without "en" adds an empty string,
    // so a comparison with an empty list still notices it. The result covers what has arrived
    // since the log was last cleared.
    QStringList collectedEvents() const
    {
        QStringList names;
        for (const auto &request : m_server.requests()) {
            if (request.path == QLatin1String("/g/collect"))
                names << QUrlQuery(request.query).queryItemValue(QStringLiteral("en"));
        }
        return names;
    }

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip all the test functions, which could do nothing without
        // the server.
        QVERIFY(m_server.start());
        m_server.setResponse(
            QStringLiteral("/registration.html"),
            TestHttpServer::html("<html><head><title>Register here</title></head><body>r</body></html>"));
        m_server.setResponse(QStringLiteral("/untitled"),
                             TestHttpServer::html("<html><body>no title</body></html>"));
    }

    // Uses an untouched profile, so the registration page has to come from the defaults. The
    // second half proves an absence: it first waits until the three events are held, then outlasts
    // the delay after which they could be sent.
    void firstUseOpensTheRegistrationPage()
    {
        TestProfile profile;
        auto app = makeApp(profile);
        app->showMainWindow();
        MainWindow *window = app->mainWindow();
        QVERIFY(window);
        QCOMPARE(window->size(), QSize(1024, 768));
        QCOMPARE(window->minimumSize(), QSize(800, 600));

        // Waiting for the title also waits for the page, so the checks of the state and the
        // request log that follow need no waiting of their own.
        QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("Register here"), 30000);
        QCOMPARE(window->appState().title(), QStringLiteral("Register here"));
        QCOMPARE(window->appState().currentURL().path(), QStringLiteral("/registration.html"));

        QVERIFY(m_server.requestCount(QStringLiteral("/registration.html")) >= 1);
        const auto request = m_server.requestsTo(QStringLiteral("/registration.html")).first();
        QCOMPARE(request.query,
                 QStringLiteral("os=linux&version=" NIMBREL_VERSION)); // the build platform names itself
        QCOMPARE(QString::fromLatin1(request.headers.value("user-agent")), browserUserAgent);
        // An off-the-record profile keeps its cookies in memory only, so they would be gone after
        // a restart.
        QVERIFY(!window->browser().page()->profile()->isOffTheRecord());

        // The consent question is not answered yet: the events wait, and nothing leaves (longer
        // than the 2 s after which they would go directly). The analytics page waits too.
        const auto held = [&app] {
            QStringList names;
            for (const AnalyticsEvent &event : app->analyticsManager().heldForConsent())
                names << event.name;
            // Sorted so that the comparison does not depend on the order in which the three events
            // were raised.
            names.sort();
            return names;
        };
        QTRY_COMPARE_WITH_TIMEOUT(held(),
                                  (QStringList{QStringLiteral("app_start"), QStringLiteral("page_view"),
                                               QStringLiteral("ui_created")}),
                                  10000);
        // Nothing signals that an event was not sent, so the test has to let the delay pass, with
        // 500 ms to spare, before it looks at the log.
        QTest::qWait(AnalyticsManager::verificationDelayMs + 500);
        QCOMPARE(collectedEvents(), QStringList());
        QVERIFY(!window->findChild<AnalyticsViewHost *>());
    }

    void aRememberedServiceOpensAfterFirstUse()
    {
        TestProfile profile;
        {
            // The braces end the life of this variable before the application is created on the
            // same profile.
            auto preferences = profile.openPreferences();
            preferences->setBool(PreferenceKeys::firstUse, false);
            preferences->setString(PreferenceKeys::siteIndex, QStringLiteral("Local"));
        }
        // The name has to equal the remembered siteIndex, "Local", for this entry to be the one
        // that opens.
        profile.writeSiteList({{QStringLiteral("Local"), m_server.url(QStringLiteral("/untitled"))}});
        // The test before this one loaded the registration page; without clearing, the count of 0
        // expected at the end could not hold.
        m_server.clearRequests();

        auto app = makeApp(profile);
        app->showMainWindow();
        MainWindow *window = app->mainWindow();
        // Attached straight after the window is shown: a loadFinished emitted before the spy
        // exists would be missed, and the wait would run out.
        QSignalSpy loaded(&window->browser(), &QWebEngineView::loadFinished);
        QVERIFY(loaded.wait(30000));
        QCOMPARE(loaded.first().first().toBool(), true);
        QCOMPARE(window->appState().currentURL(), m_server.url(QStringLiteral("/untitled")));
        // Scripts answer in order: once this one has, the title query made at load is answered too.
        QCOMPARE(
            runPageScript(*window->browser().page(), QStringLiteral("1"), QWebEngineScript::ApplicationWorld),
            QVariant(1));
        // A page without a title leaves the window title empty rather than showing its address.
        QCOMPARE(window->appState().title(), QString());
        QCOMPARE(window->windowTitle(), QString());
        QCOMPARE(m_server.requestCount(QStringLiteral("/registration.html")), 0);
    }

    // A list entry is outside input: one that names a script is never offered, never opened
    // first, and never runs in the page that is showing.
    void aScriptEntryInTheListNeverRuns_data()
    {
        // "firstPath" is where the start has to end up. When the remembered entry is the script
        // itself, it does not count and the registration page opens, as it does on first use.
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QString>("firstPath");
        QTest::newRow("another service remembered") << QStringLiteral("Local") << QStringLiteral("/untitled");
        QTest::newRow("the script remembered")
            << QStringLiteral("Script") << QStringLiteral("/registration.html");
    }

    // The script would fetch "/probe" if it ever ran, so the server's request count is the
    // witness. The test gives it three chances: at start-up, while walking through the menu, and
    // on going Home.
    void aScriptEntryInTheListNeverRuns()
    {
        QFETCH(QString, remembered);
        QFETCH(QString, firstPath);
        TestProfile profile;
        profile.skipStartQuestions();
        profile.openPreferences()->setString(PreferenceKeys::siteIndex, remembered);
        const QString probe = m_server.url(QStringLiteral("/probe")).toString();
        // As a script, the "//" starts a comment that swallows the host, and the encoded line
        // break %0A ends it, so the fetch() would really run. An address that could not run would
        // prove nothing.
        const QUrl script(QStringLiteral("javascript://127.0.0.1/%0Afetch('") + probe + QStringLiteral("')"));
        profile.writeSiteList({{QStringLiteral("Local"), m_server.url(QStringLiteral("/untitled"))},
                               {QStringLiteral("Script"), script}});
        m_server.clearRequests();

        auto app = makeApp(profile);
        app->showMainWindow();
        MainWindow *window = app->mainWindow();
        QTRY_COMPARE_WITH_TIMEOUT(window->appState().currentURL().path(), firstPath, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!window->appState().isLoading(), 10000);

        // The entries are copied before any key is pressed, so they show what was offered at
        // start-up.
        QComboBox *menu = window->findChild<SiteSelectorView *>()->menu();
        QStringList offered;
        for (int i = 0; i < menu->count(); ++i)
            offered << menu->itemText(i);
        // The user walks down the whole menu, then asks for Home.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        window->controller().perform(WebViewAction::goHome);
        // A fetch reaches the server asynchronously; checking the count at once could pass before
        // a request had arrived.
        QTest::qWait(1500);
        QCOMPARE(m_server.requestCount(QStringLiteral("/probe")), 0);
        // Checked after the probe count, so that a script that really ran is reported first. On
        // failure the message lists the whole menu.
        QVERIFY2(!offered.contains(QStringLiteral("Script")), qPrintable(offered.join(QLatin1Char(','))));
        QTRY_COMPARE_WITH_TIMEOUT(window->appState().currentURL().path(), QStringLiteral("/untitled"), 10000);
    }

    // The analytics page and the start-up checks wait for the first page: until its load ends,
    // or five seconds at most while it hangs.
    void backgroundWorkWaitsForTheFirstPage_data()
    {
        // The delays lie on either side of the five-second limit: at 1500 ms the load ends first,
        // at 9000 ms the limit passes first.
        QTest::addColumn<int>("pageDelayMs");
        QTest::addColumn<bool>("startsBeforeTheLoadEnds");
        QTest::newRow("page loads") << 1500 << false;
        QTest::newRow("page hangs") << 9000 << true;
    }

    // Delays the first page on the server and notes when the background work begins relative to
    // loadFinished and to the clock. The order of events and the elapsed time together tell the
    // two triggers apart.
    void backgroundWorkWaitsForTheFirstPage()
    {
        QFETCH(int, pageDelayMs);
        QFETCH(bool, startsBeforeTheLoadEnds);
        TestProfile profile;
        // Kept unchanged so that it can be put back at the end; only the copy gets the delay.
        const TestHttpServer::Response usual = TestHttpServer::html(
            "<html><head><title>Register here</title></head><body>r</body></html>");
        TestHttpServer::Response slow = usual;
        slow.delayMs = pageDelayMs;
        m_server.setResponse(QStringLiteral("/registration.html"), slow);
        // With the consent question unanswered the analytics page would stay away, and started()
        // could not become true.
        profile.openPreferences()->setBool(PreferenceKeys::analyticsConsentShown, true);
        auto app = makeApp(profile);
        app->showMainWindow();
        MainWindow *window = app->mainWindow();
        // Both parts have to be running: the refresh checks and the view that hosts the analytics
        // page, which is looked up as a child of the window.
        const auto started = [&] {
            return app->refreshCoordinator().hasStarted() && window->findChild<AnalyticsViewHost *>();
        };
        // Started after the window is shown, so it reads slightly less than the application's own
        // wait. The bound of 4500 ms leaves half a second for that below the five-second limit.
        QElapsedTimer clock;
        clock.start();
        QSignalSpy loaded(&window->browser(), &QWebEngineView::loadFinished);
        bool startedAtLoadEnd = false;
        // Samples started() at the moment loadFinished is delivered. False here and true later
        // means that the work began after the load ended, not while the page was still loading.
        connect(
            &window->browser(), &QWebEngineView::loadFinished, this, [&] { startedAtLoadEnd = started(); },
            Qt::SingleShotConnection);

        QTRY_VERIFY_WITH_TIMEOUT(started(), 15000);
        if (startsBeforeTheLoadEnds) {
            // The work has started although the page, held back for 9000 ms, has not finished
            // loading.
            QVERIFY(loaded.isEmpty());
            QVERIFY(clock.elapsed() >= 4500);
        } else {
            QCOMPARE(loaded.size(), 1);
            QVERIFY(!startedAtLoadEnd);
            QVERIFY(clock.elapsed() < 4500); // started by the load's end, not by the deadline
        }
        // The server outlives this test, and later tests on a new profile open the same page; they
        // should not inherit the delay.
        m_server.setResponse(QStringLiteral("/registration.html"), usual);
    }

    // Starts with analytics switched off on disk, shows that nothing is sent, then switches it on
    // in the running application and expects exactly one event.
    void analyticsFollowsTheSetting()
    {
        TestProfile profile;
        profile.writeFile(QStringLiteral("data/Kestmoor/Nimbrel/settings/settings.json"),
                          "{\"AllowSiteListUpdates\":\"On\",\"AnalyticsEnabled\":\"Off\","
                          "\"AppTheme\":\"System\",\"DialogTheme\":\"default\"}");
        // With the question already answered, silence can only be put down to the setting, not to
        // events waiting for consent.
        profile.openPreferences()->setBool(PreferenceKeys::analyticsConsentShown, true);
        m_server.clearRequests();
        auto app = makeApp(profile);
        app->showMainWindow();
        // Waits until the bridge is ready, so that the silence checked next is not merely that of
        // a page still loading.
        QTRY_VERIFY_WITH_TIMEOUT(app->analyticsBridge().isReady(), 10000);
        QTest::qWait(AnalyticsManager::verificationDelayMs + 500);
        QCOMPARE(collectedEvents(), QStringList()); // off: no app_start, no ui_created

        // Changes a copy and hands it back whole, so the other settings keep the values read from
        // the file.
        AppSettings on = app->settingsManager().settings();
        on.AnalyticsEnabled = QStringLiteral("On");
        app->settingsManager().update(on); // takes effect without a restart
        app->analyticsManager().trackMenuOpen();
        // The exact match also shows that events from the time when analytics was off are dropped,
        // not sent late.
        QTRY_COMPARE_WITH_TIMEOUT(collectedEvents(), QStringList{QStringLiteral("menu_open")}, 10000);
    }

    // Sends three kinds of update through the same performUpdateAction() and checks where each one
    // ends: in the site list, in the browser view or with the desktop. The platform is fixed to
    // macOS because the last case expects that system's store.
    void updateActions()
    {
        TestProfile profile;
        auto app = makeApp(profile, Platform::forMacOS());
        app->showMainWindow();
        MainWindow *window = app->mainWindow();

        // A waiting list: installed at once.
        WhatsNewContext list;
        list.isSiteListUpdate = list.hasSiteUpdate = true;
        list.pendingSiteData = TestProfile::siteList(
            {{QStringLiteral("Fresh"), QUrl(QStringLiteral("https://f.example/"))}});
        window->controller().performUpdateAction(list);
        // Compared without waiting: the new list has to be in place when performUpdateAction()
        // returns.
        QCOMPARE(app->siteListManager().sites().first().service, QStringLiteral("Fresh"));

        // An address of another kind opens in the browser.
        WhatsNewContext page;
        page.isAppUpdate = page.hasAppUpdate = true;
        page.downloadURL = m_server.url(QStringLiteral("/Nimbrel/mac/"));
        window->controller().performUpdateAction(page);
        // requestedUrl() changes when the navigation is asked for, so the check does not depend on
        // what the server answers for this path.
        QTRY_COMPARE_WITH_TIMEOUT(window->browser().page()->requestedUrl(), *page.downloadURL, 5000);

        // No address: the store's own application is asked to show the product.
        StoreCatcher store;
        QDesktopServices::setUrlHandler(QStringLiteral("macappstore"), &store, "open");
        // Differs from the previous context only in having no address, so the missing address
        // alone decides the different route.
        WhatsNewContext storeUpdate = page;
        storeUpdate.downloadURL.reset();
        window->controller().performUpdateAction(storeUpdate);
        // Removed before the comparisons, because a failing QCOMPARE returns at once and would
        // leave the handler registered.
        QDesktopServices::unsetUrlHandler(QStringLiteral("macappstore"));
        QCOMPARE(store.opened.size(), 1);
        QCOMPARE(store.opened.first(), app->endpoints().storeProductURL());
    }

    // A successful row expects the "ready" text of its platform, a failing one the reason for the
    // failure. The upper-case ".DMG" checks that the case of the extension does not matter.
    void imageDownloadShowsProgressThenItsResult_data()
    {
        QTest::addColumn<Platform>("platform");
        QTest::addColumn<QString>("path");
        QTest::addColumn<std::optional<QString>>("sha256");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("message");
        const QString dmg = QStringLiteral("/files/Nimbrel-0.76.0.DMG");
        const QString deb = QStringLiteral("/files/nimbrel_0.76.0_amd64.deb");
        // An empty optional stands for an update that names no checksum. The macOS rows use it;
        // the Linux rows give one.
        const std::optional<QString> none;
        QTest::newRow("capital DMG")
            << Platform::forMacOS() << dmg << none << true
            << QStringLiteral("Nimbrel will quit so you can drag the new version into Applications.");
        QTest::newRow("404") << Platform::forMacOS() << QStringLiteral("/files/missing.dmg") << none << false
                             << QStringLiteral("Server returned status 404.");
        QTest::newRow("linux: deb") << Platform::forLinux() << deb
                                    << std::optional(QString::fromLatin1(debSha256())) << true
                                    << Platform::forLinux().updateReadyMessage;
        // 64 characters is the length of a SHA-256 in hex, so this row fails on the comparison
        // with the downloaded data and not on the form of the checksum.
        QTest::newRow("linux: wrong sha256")
            << Platform::forLinux() << deb << std::optional(QString(64, QLatin1Char('0'))) << false
            << UpdateDownload::checksumMismatchMessage();
    }

    // Returns a value, so Qt Test does not take it for a test although it stands among the slots.
    // The server's answer and the expected checksum both use this body, so they cannot drift
    // apart.
    static QByteArray debBody() { return QByteArray(512 * 1024, 'b'); }
    static QByteArray debSha256()
    {
        return QCryptographicHash::hash(debBody(), QCryptographicHash::Sha256).toHex();
    }

    // Follows one download from the click to the closed alert. The state is checked at once after
    // the start, the alert is answered from a timer while the test waits for the outcome, and then
    // the alert's texts, the result and the files left on disk are compared.
    void imageDownloadShowsProgressThenItsResult()
    {
        QFETCH(Platform, platform);
        QFETCH(QString, path);
        QFETCH(std::optional<QString>, sha256);
        QFETCH(bool, success);
        QFETCH(QString, message);
        TestHttpServer::Response image{200,  QByteArray(512 * 1024, 'd'), "application/octet-stream", {}, 400,
                                       false};
        m_server.setResponse(QStringLiteral("/files/Nimbrel-0.76.0.DMG"), image);
        m_server.setResponse(QStringLiteral("/files/nimbrel_0.76.0_amd64.deb"),
                             {200, debBody(), "application/vnd.debian.binary-package", {}, 400, false});
        m_server.setResponse(QStringLiteral("/files/missing.dmg"), {404, "no", "text/plain", {}, 0, false});
        TestProfile profile;
        // Created empty, so anything found in it at the end must have come from the download.
        QDir().mkpath(profile.folders().downloads);
        auto app = makeApp(profile, platform);
        app->showMainWindow();
        MainWindow *window = app->mainWindow();

        WhatsNewContext update;
        update.isAppUpdate = update.hasAppUpdate = true;
        update.downloadURL = m_server.url(path);
        update.downloadSha256 = sha256;
        QSignalSpy outcome(&window->controller(), &MainWindowController::downloadOutcomeReady);
        QString alertTitle;
        QStringList alertButtons;
        window->controller().performUpdateAction(update);
        // Checked without waiting: the download has to be marked as running, and the overlay
        // shown, before performUpdateAction() returns.
        QVERIFY(window->controller().isDownloadingUpdate());
        QVERIFY(window->downloadOverlay()->isVisible());
        // Read the alert and close it with its last button ("Later" or "OK").
        std::function<void()> answer;
        // Looks for a modal message box and tries again every 50 ms until there is one. The lambda
        // calls itself through the std::function, and it holds the local variables by reference,
        // so it must not run after the test returns.
        answer = [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) {
                QTimer::singleShot(50, this, answer);
                return;
            }
            alertTitle = box->text();
            // Button texts write a literal ampersand as "&&", since a single one marks a shortcut
            // key: "Quit && Install" is compared as "Quit & Install".
            for (QAbstractButton *button : box->buttons())
                alertButtons << QString(button->text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
            // A wrong message is appended to the title, so the later title comparison fails and
            // prints the text that was actually shown.
            if (box->informativeText() != message)
                alertTitle += QStringLiteral(" / unexpected message: ") + box->informativeText();
            box->buttons().last()->click();
        };
        QTimer::singleShot(50, this, answer);
        QTRY_COMPARE_WITH_TIMEOUT(outcome.count(), 1, 15000);
        QTRY_VERIFY(!alertTitle.isEmpty());
        QVERIFY(!window->controller().isDownloadingUpdate());
        QVERIFY(!window->downloadOverlay()->isVisible());
        const auto result = outcome.first().first().value<UpdateDownloadOutcome>();
        QCOMPARE(result.success, success);
        if (success) {
            QCOMPARE(alertTitle, QStringLiteral("Update Ready to Install"));
            QCOMPARE(alertButtons, (QStringList{QStringLiteral("Quit & Install"), QStringLiteral("Later")}));
            // mid() starts at the last slash and keeps it: "/files/Nimbrel-0.76.0.DMG" gives
            // "/Nimbrel-0.76.0.DMG", which is joined to the folder as it is.
            QCOMPARE(result.file, UpdateDownload::updatesFolder(profile.folders())
                                      + path.mid(path.lastIndexOf(QLatin1Char('/'))));
            QCOMPARE(result.id(), QStringLiteral("ok-") + result.file);
        } else {
            QCOMPARE(alertTitle, QStringLiteral("Download failed"));
            QCOMPARE(alertButtons, QStringList{QStringLiteral("OK")});
            QCOMPARE(result.id(), QStringLiteral("err-") + message);
            QVERIFY(QDir(profile.folders().downloads).isEmpty());
            // Hidden files are listed too, so a partial download left under a dot name would be
            // noticed.
            QCOMPARE(
                QDir(UpdateDownload::updatesFolder(profile.folders())).entryList(QDir::Files | QDir::Hidden),
                QStringList());
        }
    }

    // On Linux a version record without "sha256" offers no package: the alert says why, and
    // nothing is asked of the server.
    void uncheckedPackageIsRefusedAndTheAlertSaysWhy()
    {
        TestProfile profile;
        auto app = makeApp(profile, Platform::forLinux());
        app->showMainWindow();
        QString alertTitle, alertMessage;
        QTimer answer;
        // A repeating timer, started before the update action, so it can also answer an alert that
        // opens during that call. It stops itself before closing the box, so the recorded texts
        // are not overwritten.
        connect(&answer, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            answer.stop();
            alertTitle = box->text();
            alertMessage = box->informativeText();
            box->buttons().last()->click();
        });
        answer.start(50);
        WhatsNewContext update;
        update.isAppUpdate = update.hasAppUpdate = true;
        // downloadSha256 stays unset, which is the case under test. No other test uses this path,
        // so the count of 0 needs no cleared log.
        update.downloadURL = m_server.url(QStringLiteral("/files/unchecked_0.76.0_amd64.deb"));
        app->mainWindow()->controller().performUpdateAction(update);
        QTRY_COMPARE_WITH_TIMEOUT(alertTitle, QStringLiteral("Download failed"), 10000);
        QCOMPARE(alertMessage, UpdateDownload::uncheckedUpdateMessage());
        QCOMPARE(m_server.requestCount(QStringLiteral("/files/unchecked_0.76.0_amd64.deb")), 0);
    }

    // The alert of a download that ends while Settings is open waits for Settings to close,
    // then comes over the window on its own.
    void downloadAlertWaitsForTheOpenSettings()
    {
        m_server.setResponse(QStringLiteral("/files/missing.dmg"), {404, "no", "text/plain", {}, 0, false});
        TestProfile profile;
        auto app = makeApp(profile, Platform::forMacOS());
        app->showMainWindow();
        MainWindow *window = app->mainWindow();
        window->controller().showSettings();
        QTRY_VERIFY(window->openDialog());
        QDialog *settings = window->openDialog();
        QSignalSpy outcome(&window->controller(), &MainWindowController::downloadOutcomeReady);
        WhatsNewContext update;
        update.isAppUpdate = update.hasAppUpdate = true;
        update.downloadURL = m_server.url(QStringLiteral("/files/missing.dmg"));
        window->controller().performUpdateAction(update);
        QTRY_COMPARE_WITH_TIMEOUT(outcome.count(), 1, 10000);
        // The outcome is already there; the pause gives an alert that wrongly does not wait the
        // time to appear before its absence is checked.
        QTest::qWait(300);
        QCOMPARE(window->openDialog(), settings);
        QCOMPARE(QApplication::activeModalWidget(), settings);
        QVERIFY(window->findChildren<QMessageBox *>().isEmpty());

        settings->reject();
        QMessageBox *alert = nullptr;
        // The macro evaluates the expression again on each try, so the assignment leaves the
        // pointer from the successful try in "alert".
        QTRY_VERIFY((alert = qobject_cast<QMessageBox *>(window->openDialog())) != nullptr);
        QCOMPARE(alert->text(), QStringLiteral("Download failed"));
        QCOMPARE(alert->informativeText(), QStringLiteral("Server returned status 404."));
        QVERIFY(alert->isVisible());
        QCOMPARE(alert->windowModality(), Qt::WindowModal);
        alert->buttons().first()->click();
        QTRY_VERIFY(!window->openDialog());
        // Closing the alert also clears the stored outcome, so the same result is not left to be
        // shown again.
        QVERIFY(!window->controller().downloadOutcome());
    }

    // Sets both badges by hand, so no real update check is needed. The first dialog shows that
    // only the badge it belongs to is cleared, the second that a link chosen in it opens after it
    // has closed.
    void closingDialogsClearsBadgesAndOpensTheLink()
    {
        TestProfile profile;
        auto app = makeApp(profile);
        app->showMainWindow();
        MainWindow *window = app->mainWindow();
        app->siteListManager().setHasPendingSiteUpdate(true);
        app->appUpdateManager().setHasPendingAppUpdate(true);
        QVERIFY(window->controller().showSiteUpdateBadge() && window->controller().showAppUpdateBadge());

        WhatsNewContext list;
        // Only the site list flag is set, which is why the application badge has to survive the
        // closing of this dialog.
        list.isSiteListUpdate = true;
        window->appState().setActiveWhatsNew(list);
        QTRY_VERIFY(window->openDialog());
        window->openDialog()->reject(); // the notes were seen, the update not taken
        QTRY_VERIFY(!window->controller().showSiteUpdateBadge());
        QVERIFY(window->controller().showAppUpdateBadge());
        QVERIFY(!window->appState().activeWhatsNew());

        const QUrl link = m_server.url(QStringLiteral("/untitled"));
        window->appState().setShowNotifications(true);
        QTRY_VERIFY(window->openDialog());
        window->controller().openAfterNotifications(link);
        window->openDialog()->reject();
        // Checked directly after reject(), before the event loop runs again: the link may be
        // requested only from a later event.
        QVERIFY(window->browser().page()->requestedUrl() != link); // not while the dialog is still going
        QTRY_COMPARE_WITH_TIMEOUT(window->browser().url(), link, 10000);
    }
};

NIMBREL_WEBENGINE_TEST_MAIN(TestMainWindow)

#include "tst_mainwindow.moc"
