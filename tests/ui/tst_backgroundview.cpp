#include "app/mainwindow.h"
#include "app/desktopentry.h"
#include "app/nimbrelapp.h"
#include "app/toolbarview.h"
#include "background/pageactivitywatcher.h"
#include "background/servicebadges.h"
#include "background/trayicon.h"
#include "browser/keptpages.h"
#include "browser/keptpageset.h"
#include "browser/browserview.h"
#include "desktopstandins.h"
#include "pagescript.h"
#include "services/siteselectorview.h"
#include "sessionbus.h"
#include "settings/settingsmanager.h"
#include "settings/settingsview.h"
#include "testapp.h"
#include "testhttpserver.h"
#include "testprofile.h"
#include "theme/thememanager.h"
#include "webenginetestmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

void prepareEnvironment()
{
    if (!startOwnSessionBus()) {
        std::fprintf(stderr, "no dbus-daemon: the tray and the notifications cannot be tested\n");
        std::exit(1);
    }
}

QByteArray testPage(const char *name)
{
    QFile file(QStringLiteral(NIMBREL_TEST_PAGES "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The streamed answer: this many parts, this far apart; long enough to outlast the freeze
// delay the tests set, so that a page taken for idle would be frozen in the middle of it, with
// seconds to spare for a page that gets its first part late on a loaded machine.
constexpr int answerParts = 24;
constexpr int partIntervalMs = 500;
constexpr qint64 freezeDelayMs = 4000;

QList<QByteArray> eventStream()
{
    QList<QByteArray> chunks;
    for (int i = 1; i <= answerParts; ++i)
        chunks.append("data: word" + QByteArray::number(i) + "\n\n");
    chunks.append("event: done\ndata: end\n\n");
    return chunks;
}

QList<QByteArray> bodyStream()
{
    QList<QByteArray> chunks;
    for (int i = 1; i <= answerParts; ++i)
        chunks.append("word" + QByteArray::number(i) + " ");
    return chunks;
}

} // namespace

// Services at work while out of sight, on the real engine against the test's own streaming
// pages, with the desktop's notification service and tray host on the test's own bus: a
// hidden answer keeps its page running and is announced once when it ends; clocks are not;
// Do Not Disturb and mute hold the notices; the tray lists the services and quits; closing
// hides with the background setting; the autostart entry follows its setting.
class TestBackgroundView : public QObject
{
    Q_OBJECT

    TestHttpServer m_server;
    QWebSocketServer m_sockets{QStringLiteral("answers"), QWebSocketServer::NonSecureMode};
    NotificationServer m_notifications;
    StatusNotifierWatcher m_watcher;
    std::unique_ptr<TestProfile> m_profile;
    std::unique_ptr<NimbrelApp> m_app;
    MainWindow *m_window = nullptr;

    KeptPageSet &kept() const { return m_window->browser().keptPages(); }
    SiteSelectorView &selector() const { return *m_window->toolbar().selector(); }
    QUrl answerURL(const QString &via) const
    {
        return m_server.url(QStringLiteral("/answer?via=%1&port=%2").arg(via).arg(m_sockets.serverPort()));
    }
    QString keyOf(const QUrl &url) const { return BrowserPageKey::forService(url); }

    // The app showing "Answers" (at `first`) with "Other" behind it, hidden pages frozen after
    // a few seconds.
    void startApp(const QUrl &first)
    {
        m_app.reset();
        m_profile = std::make_unique<TestProfile>();
        m_profile->startOn({{QStringLiteral("Answers"), first},
                            {QStringLiteral("Other"), m_server.url(QStringLiteral("/other"))}});
        m_app = makeTestApp(*m_profile, m_server);
        QVERIFY(showInFront(*m_app));
        m_window = m_app->mainWindow();
        m_window->browser().setKeptPagesLimits({KeptPagesLimits::defaultKeepLimit, freezeDelayMs});
        m_notifications.shown.clear();
    }

    // Starts the answer in the page shown, leaves the page scrolled down, and shows "Other".
    void askAndLeave(QWebEnginePage *page)
    {
        QCOMPARE(runPageScript(*page, QStringLiteral("window.scrollTo(0, 700); start(); true")).toBool(),
                 true);
        QTRY_VERIFY_WITH_TIMEOUT(runPageScript(*page, QStringLiteral("received")).toInt() > 0, 10000);
        selector().showServiceAt(1);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->browser().url().path(), QStringLiteral("/other"), 20000);
    }

    void setSettings(const std::function<void(AppSettings &)> &change)
    {
        AppSettings settings = m_app->settingsManager().settings();
        change(settings);
        m_app->settingsManager().update(settings);
    }

    QString lastTrayItem() const { return m_watcher.items().value(m_watcher.items().size() - 1); }

    static QStringList labels(const QList<TrayMenuEntry> &entries)
    {
        QStringList out;
        for (const TrayMenuEntry &entry : entries)
            out << entry.label;
        return out;
    }

    static std::optional<TrayMenuEntry> entryLabelled(const QList<TrayMenuEntry> &entries,
                                                      const QString &label)
    {
        for (const TrayMenuEntry &entry : entries) {
            if (entry.label == label)
                return entry;
        }
        return std::nullopt;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        QVERIFY(m_notifications.start());
        QVERIFY(m_watcher.start());
        QVERIFY(m_sockets.listen(QHostAddress::LocalHost, 0));
        connect(&m_sockets, &QWebSocketServer::newConnection, this, [this] {
            QWebSocket *socket = m_sockets.nextPendingConnection();
            auto *timer = new QTimer(socket);
            timer->start(partIntervalMs);
            connect(timer, &QTimer::timeout, socket, [socket, timer, sent = 0]() mutable {
                if (++sent > answerParts) {
                    timer->stop();
                    socket->close();
                    return;
                }
                socket->sendTextMessage(QStringLiteral("word%1").arg(sent));
            });
            connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
        });
        QVERIFY(!testPage("answer.html").isEmpty());
        m_server.setResponse(QStringLiteral("/answer"), TestHttpServer::html(testPage("answer.html")));
        m_server.setResponse(QStringLiteral("/clock"), TestHttpServer::html(testPage("clock.html")));
        m_server.setResponse(
            QStringLiteral("/other"),
            TestHttpServer::html("<html><head><title>Other</title></head><body>other</body></html>"));
        TestHttpServer::Response events{200, {}, "text/event-stream", {}, 0, false};
        events.chunks = eventStream();
        events.chunkIntervalMs = partIntervalMs;
        m_server.setResponse(QStringLiteral("/events"), events);
        TestHttpServer::Response body{200, {}, "text/plain; charset=utf-8", {}, 0, false};
        body.chunks = bodyStream();
        body.chunkIntervalMs = partIntervalMs;
        m_server.setResponse(QStringLiteral("/stream"), body);
        answerStartUpRequests(m_server);
    }

    void cleanup()
    {
        m_app.reset();
        m_window = nullptr;
    }

    void hiddenAnswerIsAnnouncedOnce_data()
    {
        QTest::addColumn<QString>("via");
        QTest::newRow("server-sent events") << QStringLiteral("sse");
        QTest::newRow("streamed fetch") << QStringLiteral("fetch");
        QTest::newRow("web socket") << QStringLiteral("socket");
    }

    void hiddenAnswerIsAnnouncedOnce()
    {
        QFETCH(QString, via);
        const QUrl address = answerURL(via);
        startApp(address);
        QPointer<QWebEnginePage> answers = m_window->browser().page();
        askAndLeave(answers);

        // Past the freeze delay and still streaming: the page runs on.
        QTest::qWait(int(freezeDelayMs) + 1500);
        QVERIFY(answers);
        QCOMPARE(answers->lifecycleState(), QWebEnginePage::LifecycleState::Active);
        QVERIFY2(!runPageScript(*answers, QStringLiteral("finished")).toBool(),
                 "the answer ended before the freeze delay had passed: nothing was shown");
        QVERIFY(m_notifications.shown.isEmpty());

        QTRY_COMPARE_WITH_TIMEOUT(m_notifications.shown.size(), 1, 20000);
        const NotificationServer::Shown notice = m_notifications.shown.first();
        QCOMPARE(notice.summary, QStringLiteral("Answers: the answer is ready"));
        QCOMPARE(notice.hints.value(QStringLiteral("desktop-entry")).toString(), DesktopEntry::id());
        QVERIFY(notice.hints.contains(QStringLiteral("image-data")));
        QVERIFY(notice.actions.contains(QStringLiteral("default")));
        // The dot beside the selector and on the service's entry.
        QVERIFY(selector().activityDot()->isVisible());
        QVERIFY(m_window->badges().badge(keyOf(address)).answerReady);
        // Its work done, the hidden page rests.
        QTRY_COMPARE_WITH_TIMEOUT(answers->lifecycleState(), QWebEnginePage::LifecycleState::Frozen, 10000);
        QTest::qWait(2000);
        QCOMPARE(m_notifications.shown.size(), 1);

        m_notifications.click(notice.id);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->browser().url().path(), QStringLiteral("/answer"), 10000);
        QCOMPARE(m_window->browser().page(), answers.data());
        QCOMPARE(selector().menu()->currentText(), QStringLiteral("Answers"));
        QTRY_VERIFY_WITH_TIMEOUT(m_window->isActiveWindow(), 10000);
        QCOMPARE(runPageScript(*answers, QStringLiteral("window.scrollY")).toInt(), 700);
        QTRY_VERIFY(!selector().activityDot()->isVisible());
        QVERIFY(!m_window->badges().badge(keyOf(address)).isShown());
        // The whole answer arrived: nothing was held up while the page was hidden.
        QVERIFY(runPageScript(*answers, QStringLiteral("answer.textContent"))
                    .toString()
                    .contains(QStringLiteral("word%1").arg(answerParts)));
    }

    // The page begins its answer in the last moment before it falls due to be frozen, after
    // the watcher last looked at it: it is looked at again before it is frozen, and runs on.
    void anAnswerBegunAsThePageFallsDueKeepsItRunning()
    {
        startApp(answerURL(QStringLiteral("fetch")));
        QPointer<QWebEnginePage> answers = m_window->browser().page();
        QSignalSpy lifecycle(answers.data(), &QWebEnginePage::lifecycleStateChanged);
        selector().showServiceAt(1);
        // Started once the page is hidden: it falls due no later than this says.
        QElapsedTimer hidden;
        hidden.start();
        QTRY_COMPARE_WITH_TIMEOUT(m_window->browser().url().path(), QStringLiteral("/other"), 20000);
        QCOMPARE(answers->lifecycleState(), QWebEnginePage::LifecycleState::Active);
        // Waits until the page has been hidden for `ms` (not at all once it has).
        const auto waitUntil = [&hidden](qint64 ms) {
            QTest::qWait(int(std::max<qint64>(0, ms - hidden.elapsed())));
        };

        // The question written into the page, and its answer asked for, 0.3 s before the
        // freeze: within the second between two of the watcher's looks at an idle page. What
        // is sent to the page before it falls due runs there before anything sent after.
        const qint64 askAt = freezeDelayMs - 300;
        // On a machine too busy to keep to the moments, the case cannot be set up: it proves
        // nothing either way.
        if (hidden.elapsed() >= askAt)
            QSKIP("the other page took too long to show to ask before the page fell due");
        waitUntil(askAt);
        if (hidden.elapsed() >= freezeDelayMs - 100)
            QSKIP("the test woke too late to ask before the page fell due");
        QCOMPARE(
            runPageScript(*answers, QStringLiteral("add('What is an answer? '); start(); true")).toBool(),
            true);

        waitUntil(freezeDelayMs + 1500);
        QCOMPARE(answers->lifecycleState(), QWebEnginePage::LifecycleState::Active);
        QCOMPARE(lifecycle.count(), 0);
        // And the answer comes in.
        QTRY_VERIFY_WITH_TIMEOUT(runPageScript(*answers, QStringLiteral("received")).toInt() > 2, 10000);
        QCOMPARE(lifecycle.count(), 0);
    }

    // The user watches the answer to its end: nothing to tell.
    void answerWatchedToItsEndIsNotAnnounced()
    {
        startApp(answerURL(QStringLiteral("sse")));
        QWebEnginePage *answers = m_window->browser().page();
        QVERIFY(runPageScript(*answers, QStringLiteral("start(); true")).toBool());
        QTRY_VERIFY_WITH_TIMEOUT(runPageScript(*answers, QStringLiteral("finished")).toBool(), 20000);
        QTest::qWait(5000);
        QVERIFY(m_notifications.shown.isEmpty());
        QVERIFY(!selector().activityDot()->isVisible());
    }

    void aClockIsNoAnswer()
    {
        startApp(m_server.url(QStringLiteral("/clock")));
        QPointer<QWebEnginePage> clock = m_window->browser().page();
        QTRY_VERIFY(runPageScript(*clock, QStringLiteral("ticks")).toInt() > 2);
        selector().showServiceAt(1);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->browser().url().path(), QStringLiteral("/other"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(clock->lifecycleState(), QWebEnginePage::LifecycleState::Frozen,
                                  int(freezeDelayMs) + 5000);
        QTest::qWait(2000);
        QVERIFY(m_notifications.shown.isEmpty());
        QVERIFY(!selector().activityDot()->isVisible());
    }

    void heldNoticesStillSetTheDot_data()
    {
        QTest::addColumn<bool>("doNotDisturb");
        QTest::newRow("do not disturb") << true;
        QTest::newRow("service muted") << false;
    }

    void heldNoticesStillSetTheDot()
    {
        QFETCH(bool, doNotDisturb);
        const QUrl address = answerURL(QStringLiteral("fetch"));
        startApp(address);
        if (doNotDisturb) {
            setSettings([](AppSettings &s) { s.DoNotDisturb = QStringLiteral("On"); });
        } else {
            // The selector's context menu, opened with the mouse, its entry chosen with the
            // keys. Pointer moves reach a menu as the X server's moves, some time later and
            // not at all to Qt 6.8's popups under the virtual display; a click then lands on
            // no current entry and closes the menu without choosing.
            QComboBox *menu = selector().menu();
            QTest::mouseClick(menu, Qt::RightButton, {}, menu->rect().center());
            QMenu *context = nullptr;
            QTRY_VERIFY((context = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
            QAction *mute = context->findChild<QAction *>(QStringLiteral("muteService"));
            QVERIFY(mute);
            QVERIFY(QTest::qWaitForWindowExposed(context));
            QTest::keyClick(context, Qt::Key_Down);
            QTRY_COMPARE(context->activeAction(), mute);
            QTest::keyClick(context, Qt::Key_Return);
            QTRY_VERIFY(!QApplication::activePopupWidget());
            QCOMPARE(m_profile->openPreferences()->stringListValue(PreferenceKeys::mutedServices),
                     QStringList{keyOf(address)});
        }
        askAndLeave(m_window->browser().page());
        QTRY_VERIFY_WITH_TIMEOUT(m_window->badges().badge(keyOf(address)).answerReady, 30000);
        QVERIFY(selector().activityDot()->isVisible());
        QTest::qWait(1500);
        QVERIFY(m_notifications.shown.isEmpty());
    }

    void trayListsTheServicesAndSetsDoNotDisturb()
    {
        startApp(m_server.url(QStringLiteral("/other?first")));
        QVERIFY(TrayIcon::isAvailable());
        QVERIFY(m_app->tray());
        QTRY_VERIFY_WITH_TIMEOUT(!m_watcher.items().isEmpty(), 10000);
        const QString item = lastTrayItem();
        QList<TrayMenuEntry> menu;
        QTRY_VERIFY_WITH_TIMEOUT(!(menu = trayMenu(item)).isEmpty(), 10000);
        QCOMPARE(labels(menu),
                 (QStringList{QStringLiteral("Answers"), QStringLiteral("Other"),
                              QStringLiteral("Hide Nimbrel"), QStringLiteral("Do Not Disturb"),
                              QStringLiteral("Do Not Disturb for 1 Hour"), QStringLiteral("Quit Nimbrel")}));

        const auto dnd = entryLabelled(menu, QStringLiteral("Do Not Disturb"));
        QVERIFY(dnd && !dnd->checked);
        clickTrayMenuEntry(item, dnd->id);
        QTRY_COMPARE(m_app->settingsManager().settings().DoNotDisturb, std::optional(QStringLiteral("On")));
        QTRY_VERIFY(entryLabelled(trayMenu(item), QStringLiteral("Do Not Disturb"))
                        .value_or(TrayMenuEntry())
                        .checked);

        // A service chosen in the tray shows in front.
        const auto other = entryLabelled(trayMenu(item), QStringLiteral("Other"));
        QVERIFY(other);
        clickTrayMenuEntry(item, other->id);
        QTRY_COMPARE_WITH_TIMEOUT(selector().menu()->currentText(), QStringLiteral("Other"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(kept().shownKey(), keyOf(m_server.url(QStringLiteral("/other"))), 10000);

        // With something new, the service's entry carries its count.
        m_window->badges().notificationArrived(keyOf(m_server.url(QStringLiteral("/other?first"))));
        QTRY_VERIFY_WITH_TIMEOUT(labels(trayMenu(item)).contains(QStringLiteral("Answers (1)")), 15000);
    }

    void closingHidesWithTheBackgroundSetting()
    {
        startApp(m_server.url(QStringLiteral("/other?first")));
        // Off, as it starts: closing quits, as it always did.
        QVERIFY(QGuiApplication::quitOnLastWindowClosed());

        setSettings([](AppSettings &s) { s.KeepRunningInBackground = QStringLiteral("On"); });
        QVERIFY(!QGuiApplication::quitOnLastWindowClosed());
        QVERIFY(!m_window->close());
        QVERIFY(!m_window->isVisible());
        QVERIFY(m_app->mainWindow());

        // The tray brings it back.
        QTRY_VERIFY_WITH_TIMEOUT(!m_watcher.items().isEmpty(), 10000);
        const QString item = lastTrayItem();
        std::optional<TrayMenuEntry> show;
        QTRY_VERIFY_WITH_TIMEOUT((show = entryLabelled(trayMenu(item), QStringLiteral("Show Nimbrel"))),
                                 10000);
        clickTrayMenuEntry(item, show->id);
        QTRY_VERIFY_WITH_TIMEOUT(m_window->isVisible(), 10000);

        setSettings([](AppSettings &s) { s.KeepRunningInBackground = QStringLiteral("Off"); });
        QVERIFY(QGuiApplication::quitOnLastWindowClosed());
    }

    void startsHiddenWithTheTray()
    {
        m_app.reset();
        m_profile = std::make_unique<TestProfile>();
        m_profile->skipStartQuestions();
        m_profile->writeSiteList({{QStringLiteral("Other"), m_server.url(QStringLiteral("/other"))}});
        m_app = makeTestApp(*m_profile, m_server);
        m_app->startHidden();
        m_window = m_app->mainWindow();
        QVERIFY(m_window);
        QVERIFY(m_app->tray() && m_app->tray()->isVisible());
        QTest::qWait(500);
        QVERIFY(!m_window->isVisible());
    }

    // The program itself, started hidden as at login: its tray item registers and lists the
    // services, and its Quit ends the process.
    void quitFromTheTrayEndsTheProcess()
    {
        TestProfile profile;
        profile.skipStartQuestions();
        profile.writeSiteList({{QStringLiteral("Other"), m_server.url(QStringLiteral("/other"))}});
        QTemporaryDir home;
        const QString config = home.filePath(QStringLiteral("config"));
        QVERIFY(QDir().mkpath(config + QStringLiteral("/Kestmoor")));
        QVERIFY(QFile::copy(profile.preferencesFile(), config + QStringLiteral("/Kestmoor/Nimbrel.conf")));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), profile.folders().applicationSupport);
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        const BuildSettings servers = localServerSettings(m_server.base());
        environment.insert(QStringLiteral("NIMBREL_CONTENT_SERVER"), servers.contentServer);
        environment.insert(QStringLiteral("NIMBREL_REGISTRATION_SERVER"), servers.registrationServer);
        environment.insert(QStringLiteral("NIMBREL_STORE_LOOKUP_SERVER"), servers.storeLookupServer);
        environment.insert(QStringLiteral("NIMBREL_GA4_ENDPOINT"), servers.ga4Endpoint);
        const qsizetype before = m_watcher.items().size();
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(NIMBREL_APP), {QStringLiteral("--hidden")});
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(m_watcher.items().size() > before, 30000);
        const QString item = lastTrayItem();
        QList<TrayMenuEntry> menu;
        QTRY_VERIFY_WITH_TIMEOUT(labels(menu = trayMenu(item)).contains(QStringLiteral("Other")), 20000);
        QVERIFY(labels(menu).contains(QStringLiteral("Show Nimbrel"))); // started hidden
        const auto quit = entryLabelled(menu, QStringLiteral("Quit Nimbrel"));
        QVERIFY(quit);
        clickTrayMenuEntry(item, quit->id);
        QTRY_COMPARE_WITH_TIMEOUT(program.state(), QProcess::NotRunning, 30000);
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    void autostartEntryFollowsTheSetting()
    {
        startApp(m_server.url(QStringLiteral("/other?first")));
        const QString entry = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                              + QStringLiteral("/autostart/") + DesktopEntry::id()
                              + QStringLiteral(".desktop");
        QFile::remove(entry);
        const auto confirm = [this](bool tick) {
            SettingsView view(m_app->settingsManager(), m_app->analyticsManager(),
                              m_app->themeManager().dialogColors(QStringLiteral("default")), {}, nullptr);
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            auto *box = view.findChild<QCheckBox *>(QStringLiteral("startAtLogin"));
            QVERIFY(box);
            if (box->isChecked() != tick)
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
            QCOMPARE(box->isChecked(), tick);
            for (QPushButton *button : view.findChildren<QPushButton *>()) {
                if (button->text() == QLatin1String("OK"))
                    QTest::mouseClick(button, Qt::LeftButton);
            }
        };
        confirm(true);
        QTRY_VERIFY(QFile::exists(entry));
        QCOMPARE(m_app->settingsManager().settings().StartAtLogin, std::optional(QStringLiteral("On")));
        const QByteArray text = TestProfile::readFile(entry);
        QVERIFY(text.contains("Exec="));
        QVERIFY(text.contains(" --hidden\n"));
        confirm(false);
        QTRY_VERIFY(!QFile::exists(entry));

        // A file in the way of the autostart folder: the entry cannot be written, and the
        // setting goes back to what the desktop will do.
        const QString folder = QFileInfo(entry).absolutePath();
        QVERIFY(QDir(folder).removeRecursively());
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("autostart entry .* could not be written")));
        confirm(true);
        QTRY_COMPARE(m_app->settingsManager().settings().StartAtLogin, std::optional(QStringLiteral("Off")));
        QVERIFY(QFile::remove(folder));
    }
};

NIMBREL_WEBENGINE_TEST_MAIN_PREPARED(TestBackgroundView, prepareEnvironment)
#include "tst_backgroundview.moc"
