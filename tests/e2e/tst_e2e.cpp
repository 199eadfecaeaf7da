/*
 * Drives the real main window in this process through menu actions, button clicks and scripts run
 * in its web pages, against a development server running as a process of its own. Each test calls
 * startApp() for a fresh profile and then alternates between acting and waiting for a dialog or a
 * state, while cleanup() destroys the application afterwards. What reached the server is judged
 * from its log through serverSaw(). The steps inside a test build on one another, as with the
 * consent that releases the held events and the notification counts that fall from 3 to 1, so they
 * can't be reordered freely.
 */
#include "analytics/analyticsconsentview.h"
#include "analytics/analyticsmanager.h"
#include "analytics/analyticsurlschemehandler.h"
#include "app/appstate.h"
#include "app/mainwindow.h"
#include "app/windowactions.h"
#include "app/mainwindowcontroller.h"
#include "app/nimbrelapp.h"
#include "app/toolbarview.h"
#include "browser/htmlview.h"
#include "browser/browserview.h"
#include "devserverprocess.h"
#include "notifications/notificationsview.h"
#include "notifications/pushdevicemanager.h"
#include "services/sitelistmanager.h"
#include "services/siteselectorview.h"
#include "testapp.h"
#include "testprofile.h"
#include "updates/whatsnewview.h"
#include "webenginetestmain.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>

// The user's roads through the real application, against the local development server.
class TestEndToEnd : public QObject
{
    Q_OBJECT

    DevServerProcess m_server;
    QString m_content;
    QString m_registration;
    // Grows with each serverSaw() call and is not cleared between tests. A check that something is
    // absent therefore has to come before the first time it may be logged.
    QStringList m_serverLog;
    // Declared before m_app so that the application is destroyed first and never outlives the
    // folders it works in.
    std::unique_ptr<TestProfile> m_profile;
    std::unique_ptr<NimbrelApp> m_app;
    // Borrowed from m_app: use it only between startApp() and cleanup().
    MainWindow *m_window = nullptr;

    void startApp()
    {
        m_profile = std::make_unique<TestProfile>();
        QDir().mkpath(m_profile->folders().downloads);
        m_app = makeTestApp(*m_profile, localServerSettings(m_content, m_registration));
        m_app->showMainWindow();
        m_window = m_app->mainWindow();
        QTRY_COMPARE_WITH_TIMEOUT(m_window->browser().url().path(), QStringLiteral("/registration.html"),
                                  20000);
        // The address alone is not enough, as it can change before the page is ready; scripts that
        // look up elements need the finished page.
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->appState().isLoading(), 20000);
    }

    template<typename Dialog>
    Dialog *waitForDialog()
    {
        // The lambda keeps its last match here. A dialog of another class casts to null and the
        // wait goes on, so after 15 s the caller gets nullptr and must check for it.
        Dialog *found = nullptr;
        if (!QTest::qWaitFor(
                [&] { return (found = qobject_cast<Dialog *>(m_window->openDialog())) != nullptr; }, 15000))
            return nullptr;
        return found;
    }

    bool serverSaw(const QString &fragment)
    {
        m_serverLog += QString::fromUtf8(m_server.readLog()).split(QLatin1Char('\n'));
        return std::any_of(m_serverLog.cbegin(), m_serverLog.cend(),
                           [&](const QString &line) { return line.contains(fragment); });
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_server.start(QStringLiteral(NIMBREL_DEVSERVER)), qPrintable(m_server.firstLine()));
        m_content = m_server.content();
        m_registration = m_server.registration();
    }

    void cleanup() { m_app.reset(); }

    void cleanupTestCase() { m_server.stop(); }

    void firstUseToFirstNotification()
    {
        startApp();
        AppState &state = m_window->appState();
        QVERIFY(state.isFirstUse());
        QVERIFY(!m_window->toolbar().selector()->menu()->isEnabled());

        // The script runs asynchronously in the page's process, so its effect has to be waited for
        // and can't be checked on the next line.
        m_window->browser().page()->runJavaScript(
            QStringLiteral("document.getElementById('register').click()"));
        auto *consent = waitForDialog<AnalyticsConsentView>();
        QVERIFY(consent);
        QVERIFY(!state.isFirstUse());
        // Nothing has left before the answer, though the run has started, the window was made
        // and pages were viewed; longer than the 2 s after which events would go directly.
        QTest::qWait(3000);
        QVERIFY(!serverSaw(QStringLiteral("/g/collect")));
        const QList<AnalyticsEvent> held = m_app->analyticsManager().heldForConsent();
        // A lower bound, since further events may be held as well; the order is checked only for
        // the first.
        QVERIFY(held.size() >= 3);
        QCOMPARE(held.first().name, QStringLiteral("app_start"));
        QVERIFY(std::any_of(held.cbegin(), held.cend(),
                            [](const AnalyticsEvent &e) { return e.name == QLatin1String("page_view"); }));
        consent->enableButton()->click();
        // Held in order, sent after "Enable" (directly, as the tag library is out of reach here).
        QTRY_VERIFY_WITH_TIMEOUT(serverSaw(QStringLiteral("en=app_start")), 20000);
        QVERIFY(m_app->analyticsManager().heldForConsent().isEmpty());

        // The page handed over its token: bound, and the notifications arrive.
        QTRY_VERIFY_WITH_TIMEOUT(m_window->controller().showNotificationBadge(), 15000);
        QVERIFY(serverSaw(QStringLiteral("POST /api/devices/bind -> 200")));
        QVERIFY(m_window->toolbar().menuButton()->hasRedDot());
        // The starting count for what follows: closing the first notification leaves 2, and
        // following the link in another leaves 1.
        QCOMPARE(m_app->pushDeviceManager().pending().size(), 3);

        m_window->actions().notifications()->trigger();
        auto *notifications = waitForDialog<NotificationsView>();
        QVERIFY(notifications);
        notifications->select(m_app->pushDeviceManager().pending().at(0));
        notifications->button(QStringLiteral("Close"))->click(); // mark read
        QTRY_COMPARE_WITH_TIMEOUT(m_app->pushDeviceManager().pending().size(), 2, 10000);
        QVERIFY(serverSaw(QStringLiteral("POST /api/notifications/ack -> 200")));

        // The notification with a link: chosen in the dialog, opened after it has closed.
        const auto withLink = std::find_if(
            m_app->pushDeviceManager().pending().cbegin(), m_app->pushDeviceManager().pending().cend(),
            [](const PendingNotification &n) { return n.body.contains(QLatin1String("id=\"help\"")); });
        // The iterator points into the manager's pending list, so it is used for the selection
        // before the click below makes that list shrink.
        QVERIFY(withLink != m_app->pushDeviceManager().pending().cend());
        notifications->select(*withLink);
        // Gives the body view time to load the chosen notification; before that, the script would
        // find no element with the id "help".
        QTest::qWait(1500);
        // Set up before the click, or a dialog that closes quickly would be missed.
        QSignalSpy closed(notifications, &QDialog::finished);
        notifications->bodyView()->page()->runJavaScript(
            QStringLiteral("document.getElementById('help').click()"));
        QVERIFY(closed.wait(10000));
        QTRY_COMPARE_WITH_TIMEOUT(m_window->browser().url().path(),
                                  QStringLiteral("/Nimbrel/help/mac/help_mac_v0.75.xx.html"), 15000);
        // Closing by way of the link also marks the notification as read, so one of the two is
        // left.
        QCOMPARE(m_app->pushDeviceManager().pending().size(), 1);
    }

    void applicationAndListUpdates()
    {
        startApp();

        m_window->actions().checkForAppUpdates()->trigger();
        auto *notes = waitForDialog<WhatsNewView>();
        QVERIFY(notes);
        QCOMPARE(notes->pageTitle(), QStringLiteral("What's New \u2013 Nimbrel"));
        QCOMPARE(notes->buttons().last()->text(), QStringLiteral("Update"));
        QSignalSpy outcome(&m_window->controller(), &MainWindowController::downloadOutcomeReady);
        QString alert;
        QTimer poll;
        // A timer answers the message box because the box is modal and may hold up the code that
        // opened it; timers still fire in a nested event loop. The text is saved first, as the
        // click closes the box.
        connect(&poll, &QTimer::timeout, this, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                alert = box->text();
                box->buttons().last()->click(); // "Later"
            }
        });
        poll.start(100);
        notes->buttons().last()->click();
        // Checked straight after the click with no wait, so the download state and the overlay
        // must be set synchronously.
        QVERIFY(m_window->controller().isDownloadingUpdate());
        QVERIFY(m_window->downloadOverlay()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(alert, QStringLiteral("Update Ready to Install"), 20000);
        poll.stop();
        const auto result = outcome.first().first().value<UpdateDownloadOutcome>();
        QVERIFY(QFileInfo(result.file).size() > 4 * 1024 * 1024);

        // The list: installed from the dialog, shown in the selector, the old one kept.
        m_app->siteListManager().applyPendingSiteData(
            *PackageResources::forRunningApplication().read(QStringLiteral("sites"), QStringLiteral("json")));
        // The notes dialog of the application check has the same class as the list's, so
        // waitForDialog() would return the old one if it were still open.
        QTRY_VERIFY(!m_window->openDialog());
        m_window->actions().checkForListUpdates()->trigger();
        auto *list = waitForDialog<WhatsNewView>();
        QVERIFY(list);
        QCOMPARE(list->pageTitle(), QStringLiteral("What's New \u2013 Service List"));
        list->buttons().last()->click();
        // findText() gives -1 until the selector has been rebuilt with the new entry.
        QTRY_VERIFY_WITH_TIMEOUT(
            m_window->toolbar().selector()->menu()->findText(QStringLiteral("Local Help")) >= 0, 5000);
        const QString backup = QFileInfo(m_app->siteListManager().cachedSitesURL())
                                   .dir()
                                   .filePath(QStringLiteral("sites.json.bak"));
        QVERIFY(QFileInfo::exists(backup));
        // The entry that came with the new list must be missing here, which shows that the backup
        // holds the previous list and not a copy of the new one.
        QVERIFY(!TestProfile::readFile(backup).contains("Local Help"));
        QVERIFY(!m_window->controller().showSiteUpdateBadge());
    }
};

NIMBREL_WEBENGINE_TEST_MAIN(TestEndToEnd)

#include "tst_e2e.moc"
