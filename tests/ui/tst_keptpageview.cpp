#include "app/appstate.h"
#include "app/mainwindowcontroller.h"
#include "app/mainwindow.h"
#include "app/nimbrelapp.h"
#include "app/toolbarview.h"
#include "browser/keptpages.h"
#include "browser/keptpageset.h"
#include "browser/browserview.h"
#include "pagescript.h"
#include "platform/freedmemory.h"
#include "processtree.h"
#include "services/siteiconstore.h"
#include "services/siteselectorview.h"
#include "settings/settingsmanager.h"
#include "testapp.h"
#include "testhttpserver.h"
#include "testprofile.h"
#include "webenginetestmain.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

namespace {

// The environment the test process was started with, before the program's own set-up.
QProcessEnvironment &startEnvironment()
{
    static QProcessEnvironment environment;
    return environment;
}

constexpr int serviceCount = 5;

QString serviceName(int index)
{
    return QStringLiteral("S%1").arg(index + 1);
}

QString servicePath(int index)
{
    return QStringLiteral("/s%1").arg(index + 1);
}

// A chat-like page: a draft field at a known place, and a live timer that reports to the
// server, so that a frozen page shows as silence there.
QByteArray servicePage(int index)
{
    const QByteArray n = QByteArray::number(index + 1);
    return "<html><head><title>S" + n
           + "</title><link rel=icon href=/icon.png></head>"
             "<body style='margin:0'><textarea id=draft style='position:absolute;left:0;top:0;width:300px;height:80px'>"
             "</textarea><script>"
           + serverTickScript("'/tick/s" + n + "'") + keyRecorderScript() + "</script></body></html>";
}

QByteArray iconPng()
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(QColor(0x20, 0x90, 0x40));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

// The main window's kept pages on the real engine, against pages of this test's own servers:
// the registration server, and the services on another origin.
class TestKeptPageView : public QObject
{
    Q_OBJECT

    TestHttpServer m_registration;
    TestHttpServer m_services;
    std::unique_ptr<TestProfile> m_profile;
    std::unique_ptr<NimbrelApp> m_app;
    MainWindow *m_window = nullptr;

    BrowserView &browser() const { return m_window->browser(); }
    AppState &state() const { return m_window->appState(); }
    QUrl serviceURL(int index) const { return m_services.url(servicePath(index)); }
    QString serviceKey(int index) const { return BrowserPageKey::forService(serviceURL(index)); }
    QWebEnginePage *servicePageObject(int index) const
    {
        return browser().keptPages().existingPage(serviceKey(index));
    }

    // The application on the current profile, its servers this test's registration server.
    void openWindow()
    {
        m_app = makeTestApp(*m_profile, m_registration);
        m_app->showMainWindow();
        m_window = m_app->mainWindow();
    }

    void startApp(bool firstUse, const QString &savedService = {})
    {
        m_services.clearRequests();
        m_profile = std::make_unique<TestProfile>();
        m_profile->skipStartQuestions(firstUse);
        if (!savedService.isEmpty())
            m_profile->openPreferences()->setString(PreferenceKeys::siteIndex, savedService);
        QList<TestProfile::ListedSite> list;
        for (int i = 0; i < serviceCount; ++i)
            list.append({serviceName(i), serviceURL(i)});
        m_profile->writeSiteList(list);
        openWindow();
        QVERIFY(waitForStartUp(*m_app));
    }

    // Shows the service at `index` as the selector does, and waits for its first load.
    bool openService(int index)
    {
        QSignalSpy loaded(&browser(), &QWebEngineView::loadFinished);
        m_window->toolbar().selector()->showServiceAt(index);
        return loaded.wait(20000) && browser().page() == servicePageObject(index);
    }

    void clickIntoDraft()
    {
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        // The page takes input once its first frame is on screen; until then a click is lost.
        const auto focusedId = [this] {
            return runPageScript(*browser().page(), QStringLiteral("document.activeElement.id")).toString();
        };
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     QWidget *surface = browser().focusProxy();
                                     if (!surface)
                                         return false;
                                     QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(40, 30));
                                     return QTest::qWaitFor(
                                         [&] { return focusedId() == QStringLiteral("draft"); }, 300);
                                 }()),
                                 10000);
    }

    // The answer of the service page at `index` to `script`. A hidden page's renderer runs at a
    // lower priority and, on a busy machine, may take a while to answer.
    QVariant answerOf(int index, const QString &script) const
    {
        QVariant answer;
        for (int attempt = 0; attempt < 3 && !answer.isValid(); ++attempt)
            answer = runPageScript(*servicePageObject(index), script);
        return answer;
    }

    QStringList keysSeen(int index) const
    {
        return answerOf(index, QStringLiteral("keysSeen")).toStringList();
    }

    bool hasFocus(int index) const
    {
        const QVariant focused = answerOf(index, QStringLiteral("document.hasFocus()"));
        return focused.isValid() && focused.toBool();
    }

    bool lacksFocus(int index) const
    {
        const QVariant focused = answerOf(index, QStringLiteral("document.hasFocus()"));
        return focused.isValid() && !focused.toBool();
    }

    // Where a person's next key goes: the widget with the keyboard focus.
    static QWidget *keyboard() { return QApplication::focusWidget(); }

    // Shows the service at `index` the way a person would: "keys" with Control and its digit,
    // "menu" by clicking its entry in the Go menu, "selector" with the arrow keys on the service
    // menu after clicking it.
    void switchTo(const QString &way, int index)
    {
        if (way == QLatin1String("keys")) {
            QVERIFY(keyboard());
            QTest::keyClick(keyboard(), Qt::Key(Qt::Key_1 + index), Qt::ControlModifier);
        } else if (way == QLatin1String("menu")) {
            QMenuBar *bar = m_window->menuBar();
            QAction *goMenu = nullptr;
            for (QAction *entry : bar->actions()) {
                if (entry->text() == QStringLiteral("&Go"))
                    goMenu = entry;
            }
            QVERIFY(goMenu && goMenu->menu());
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(goMenu).center());
            QMenu *menu = goMenu->menu();
            QTRY_VERIFY(menu->isVisible());
            QAction *service = m_window->serviceActions().at(index);
            // A person's pointer travels down the menu to the entry before the click. Newer Qt
            // takes a press on an entry that was never under the pointer for no entry at all,
            // and a pointer that jumped onto it in one move for one that has not moved yet.
            // A move before the menu's window is on the screen reaches nothing, so the pointer
            // travels again until the entry is the menu's active one.
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            const QPoint entry = menu->actionGeometry(service).center();
            QVERIFY(QTest::qWaitFor(
                [&] {
                    for (int step = 1; step <= 8; ++step)
                        QTest::mouseMove(menu, QPoint(entry.x(), entry.y() * step / 8), 20);
                    return menu->activeAction() == service;
                },
                10000));
            QTest::mouseClick(menu, Qt::LeftButton, {}, entry);
        } else {
            QComboBox *selector = m_window->toolbar().selector()->menu();
            const int from = selector->currentIndex();
            QTest::mouseClick(selector, Qt::LeftButton);
            // The click opened the list; Escape closes it and leaves the focus on the menu.
            QTRY_VERIFY(selector->view()->isVisible());
            QTest::keyClick(selector->view(), Qt::Key_Escape);
            QTRY_VERIFY(!selector->view()->isVisible());
            const Qt::Key arrow = index > from ? Qt::Key_Down : Qt::Key_Up;
            for (int step = 0; step < std::abs(index - from); ++step)
                QTest::keyClick(selector, arrow);
        }
        QTRY_COMPARE_WITH_TIMEOUT(browser().page(), servicePageObject(index), 20000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_registration.start());
        QVERIFY(m_services.start());
        m_registration.setDefaultResponse(
            TestHttpServer::html("<html><head><title>register</title></head><body>r</body></html>"));
        answerStartUpRequests(m_registration);
        for (int i = 0; i < serviceCount; ++i) {
            m_services.setResponse(servicePath(i), TestHttpServer::html(servicePage(i)));
            m_services.setResponse(QStringLiteral("/tick") + servicePath(i), TestHttpServer::noContent());
        }
        TestHttpServer::Response icon{200, iconPng(), "image/png", {}, 0, false};
        m_services.setResponse(QStringLiteral("/icon.png"), icon);
    }

    void cleanup()
    {
        m_app.reset();
        m_window = nullptr;
    }

    void aKeptPageComesBackAsItWasWithoutARequest()
    {
        startApp(false, serviceName(0));
        QCOMPARE(browser().page(), servicePageObject(0));
        clickIntoDraft();
        QTest::keyClicks(browser().focusProxy(), QStringLiteral("half a question"));
        QTRY_COMPARE(runPageScript(*browser().page(), QStringLiteral("draft.value")).toString(),
                     QStringLiteral("half a question"));
        runPageScript(*browser().page(),
                      QStringLiteral("window.sameDocument = 42; document.body.style.height = '5000px'; "
                                     "window.scrollTo(0, 700);"));

        QVERIFY(openService(1));
        QTRY_COMPARE(state().title(), serviceName(1));
        QVERIFY(browser().page() != servicePageObject(0));

        QSignalSpy loads(&browser(), &QWebEngineView::loadStarted);
        m_window->toolbar().selector()->showServiceAt(0);
        QTRY_COMPARE(browser().page(), servicePageObject(0));
        QTRY_COMPARE(state().title(), serviceName(0));
        QCOMPARE(runPageScript(*browser().page(), QStringLiteral("draft.value")).toString(),
                 QStringLiteral("half a question"));
        QCOMPARE(runPageScript(*browser().page(), QStringLiteral("window.sameDocument")).toInt(), 42);
        QCOMPARE(runPageScript(*browser().page(), QStringLiteral("window.scrollY")).toInt(), 700);
        QCOMPARE(loads.count(), 0);
        QCOMPARE(m_services.requestCount(servicePath(0)), 1);

        // Home loads the service's start address afresh, in its own page.
        QSignalSpy loaded(&browser(), &QWebEngineView::loadFinished);
        m_window->controller().perform(WebViewAction::goHome);
        QVERIFY(loaded.wait(20000));
        QCOMPARE(browser().page(), servicePageObject(0));
        QCOMPARE(m_services.requestCount(servicePath(0)), 2);
        QCOMPARE(runPageScript(*browser().page(), QStringLiteral("draft.value")).toString(), QString());
    }

    void aHiddenPageIsFrozenAndResumesWhenShown()
    {
        startApp(false, serviceName(0));
        browser().setKeptPagesLimits({KeptPagesLimits::defaultKeepLimit, 400});
        const QString ticks = QStringLiteral("/tick/s1");
        QTRY_VERIFY(m_services.requestCount(ticks) > 2);

        QVERIFY(openService(1));
        QWebEnginePage *hidden = servicePageObject(0);
        QTRY_COMPARE_WITH_TIMEOUT(hidden->lifecycleState(), QWebEnginePage::LifecycleState::Frozen, 5000);
        // The shown page keeps running all the while.
        QCOMPARE(servicePageObject(1)->lifecycleState(), QWebEnginePage::LifecycleState::Active);
        QTest::qWait(200); // a request sent just before the freeze may still be on its way
        const int frozenAt = m_services.requestCount(ticks);
        QTest::qWait(1000);
        QCOMPARE(m_services.requestCount(ticks), frozenAt);
        QVERIFY(m_services.requestCount(QStringLiteral("/tick/s2")) > 5);

        m_window->toolbar().selector()->showServiceAt(0);
        QTRY_COMPARE(hidden->lifecycleState(), QWebEnginePage::LifecycleState::Active);
        QTRY_VERIFY_WITH_TIMEOUT(m_services.requestCount(ticks) > frozenAt + 3, 5000);
        QCOMPARE(m_services.requestCount(servicePath(0)), 1);
    }

    void theLeastRecentlyShownIsDiscardedBeyondTheLimit()
    {
        startApp(false, serviceName(0));
        runPageScript(*browser().page(), QStringLiteral("window.sameDocument = 1"));
        for (int i = 1; i < serviceCount; ++i)
            QVERIFY(openService(i));
        // Five services, four kept: the first one shown gives its memory back.
        QTRY_VERIFY(browser().keptPages().isDiscarded(serviceKey(0)));
        for (int i = 1; i < serviceCount; ++i)
            QVERIFY2(!browser().keptPages().isDiscarded(serviceKey(i)), qPrintable(serviceName(i)));

        // Shown again, it is made anew from its history: a new document at the same address.
        // The next oldest goes.
        QVERIFY(openService(0));
        QCOMPARE(browser().url(), serviceURL(0));
        QTRY_COMPARE(state().title(), serviceName(0));
        QCOMPARE(runPageScript(*browser().page(), QStringLiteral("typeof window.sameDocument")).toString(),
                 QStringLiteral("undefined"));
        QTRY_VERIFY(browser().keptPages().isDiscarded(serviceKey(1)));
        QVERIFY(!browser().keptPages().isDiscarded(serviceKey(0)));

        // A lower limit in the settings applies at once: only the shown page stays.
        AppSettings one = m_app->settingsManager().settings();
        one.KeepServicesOpen = QStringLiteral("1");
        m_app->settingsManager().update(one);
        for (int i = 1; i < serviceCount; ++i)
            QTRY_VERIFY2(browser().keptPages().isDiscarded(serviceKey(i)), qPrintable(serviceName(i)));
        QVERIFY(!browser().keptPages().isDiscarded(serviceKey(0)));
    }

    void controlDigitsShowServicesWithTheFocusInThePage()
    {
        startApp(false, serviceName(0));
        clickIntoDraft();
        QSignalSpy loaded(&browser(), &QWebEngineView::loadFinished);
        QTest::keyClick(browser().focusProxy(), Qt::Key_2, Qt::ControlModifier);
        QVERIFY(loaded.wait(20000));
        QCOMPARE(browser().page(), servicePageObject(1));
        QCOMPARE(state().selectedSiteURL(), serviceURL(1));
        QCOMPARE(m_window->toolbar().selector()->menu()->currentText(), serviceName(1));
        QTRY_VERIFY(browser().isAncestorOf(QApplication::focusWidget())
                    || QApplication::focusWidget() == browser().focusProxy());

        // Control+9 is the last service, and the Go menu names it.
        clickIntoDraft();
        QTest::keyClick(browser().focusProxy(), Qt::Key_9, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(browser().page(), servicePageObject(serviceCount - 1), 20000);
        const QList<QAction *> &go = m_window->serviceActions();
        QCOMPARE(go.at(0)->text(), serviceName(0));
        QVERIFY(go.at(0)->isVisible());
        QVERIFY(!go.at(serviceCount)->isVisible());
    }

    void theKeyboardFollowsThePageShown_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Control and a digit") << QStringLiteral("keys");
        QTest::newRow("the Go menu") << QStringLiteral("menu");
        QTest::newRow("the service menu") << QStringLiteral("selector");
    }

    void theKeyboardFollowsThePageShown()
    {
        QFETCH(QString, way);
        startApp(false, serviceName(0));
        // The hidden page is asked what it got long after it was hidden: it must not be frozen.
        browser().setKeptPagesLimits({KeptPagesLimits::defaultKeepLimit, KeptPagesLimits::maxFreezeDelayMs});
        clickIntoDraft();
        QTest::keyClicks(keyboard(), QStringLiteral("ab"));
        QTRY_COMPARE(runPageScript(*browser().page(), QStringLiteral("draft.value")).toString(),
                     QStringLiteral("ab"));

        switchTo(way, 1);
        QTRY_COMPARE(state().title(), serviceName(1));
        QTRY_VERIFY(keyboard() && browser().isAncestorOf(keyboard()));
        QTRY_VERIFY_WITH_TIMEOUT(hasFocus(1), 30000);
        QVERIFY(lacksFocus(0));
        QVERIFY(waitUntilTakingKeys(*servicePageObject(1)));
        QTest::keyClicks(keyboard(), QStringLiteral("cd"));
        QTest::keyClick(keyboard(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(
            keysSeen(1), (QStringList{QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("Enter")}),
            30000);
        // The hidden page got nothing after the switch: no Tab, no digit, nothing typed.
        QCOMPARE(keysSeen(0), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

        // Shown again, the first page takes the very next keys, on its draft, and got no key of
        // the switch.
        switchTo(way, 0);
        QTRY_VERIFY(keyboard() && browser().isAncestorOf(keyboard()));
        QTest::keyClicks(keyboard(), QStringLiteral("e"));
        QTRY_COMPARE_WITH_TIMEOUT(runPageScript(*browser().page(), QStringLiteral("draft.value")).toString(),
                                  QStringLiteral("abe"), 30000);
        QCOMPARE(keysSeen(0), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("e")}));
        QVERIFY(hasFocus(0));
        QVERIFY(lacksFocus(1));
        QCOMPARE(keysSeen(1),
                 (QStringList{QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("Enter")}));
    }

    void leavingURLModeShowsTheServiceAsItWas()
    {
        startApp(false, serviceName(0));
        clickIntoDraft();
        QTest::keyClicks(keyboard(), QStringLiteral("draft"));
        QTRY_COMPARE(runPageScript(*browser().page(), QStringLiteral("draft.value")).toString(),
                     QStringLiteral("draft"));
        QSignalSpy loads(&browser(), &QWebEngineView::loadStarted);
        // Nothing typed: the page stays as it is.
        QTest::keyClick(keyboard(), Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(state().isURLMode());
        QLineEdit *field = m_window->toolbar().selector()->findChild<QLineEdit *>();
        QTRY_COMPARE(keyboard(), field);
        QTest::keyClick(field, Qt::Key_Escape);
        QTRY_VERIFY(!state().isURLMode());
        QTest::qWait(500); // a load asked for would start within this
        QCOMPARE(loads.count(), 0);
        QCOMPARE(browser().page(), servicePageObject(0));
        QCOMPARE(runPageScript(*browser().page(), QStringLiteral("draft.value")).toString(),
                 QStringLiteral("draft"));
        QCOMPARE(m_services.requestCount(servicePath(0)), 1);

        // An address opened in URL mode: leaving shows the service's kept page again, unloaded.
        QTest::keyClick(keyboard(), Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(state().isURLMode());
        QTRY_COMPARE(keyboard(), field);
        QTest::keyClicks(field, serviceURL(2).toString());
        QSignalSpy typedLoaded(&browser(), &QWebEngineView::loadFinished);
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(typedLoaded.wait(20000));
        QVERIFY(browser().page() != servicePageObject(0));
        QTest::mouseClick(field, Qt::LeftButton);
        QTRY_COMPARE(keyboard(), field);
        QTest::keyClick(field, Qt::Key_Escape);
        QTRY_VERIFY(!state().isURLMode());
        QTRY_COMPARE(browser().page(), servicePageObject(0));
        QCOMPARE(runPageScript(*browser().page(), QStringLiteral("draft.value")).toString(),
                 QStringLiteral("draft"));
        QCOMPARE(m_services.requestCount(servicePath(0)), 1);
    }

    void theRegistrationPageKeepsItsChannelAndOthersGetNone()
    {
        startApp(true);
        QWebEnginePage *registration = browser().keptPages().existingPage(BrowserPageKey::registration);
        QCOMPARE(browser().page(), registration);
        runPageScript(*registration, QStringLiteral("window.chrome.webview.postMessage('success')"));
        QTRY_VERIFY_WITH_TIMEOUT(!state().isFirstUse(), 5000);

        QVERIFY(openService(0));
        QCOMPARE(runPageScript(*browser().page(), QStringLiteral("typeof window.webkit")).toString(),
                 QStringLiteral("undefined"));

        // Back on its own page, the registration page still talks to the application.
        QSignalSpy loaded(&browser(), &QWebEngineView::loadFinished);
        m_window->controller().open(m_app->endpoints().registrationPageURL(), OpenOrigin::toolbar);
        QVERIFY(loaded.wait(20000));
        QCOMPARE(browser().page(), registration);
        runPageScript(*registration,
                      QStringLiteral("window.webkit.messageHandlers.nimbrel.postMessage('Deleted')"));
        QTRY_VERIFY_WITH_TIMEOUT(state().isFirstUse(), 5000);
    }

    void renderersGetTheAllocatorSettingAndOpenedProgramsDoNot()
    {
        startApp(false, serviceName(0));
        QVERIFY(openService(1));
        const auto tunables = FreedMemory::allocatorTunables(startEnvironment());
        if (!tunables)
            QSKIP("started with an allocator threshold of its own, which the helpers keep");
        // Once the engine runs, the environment is again the one the test was started with.
        const QString variable = QString::fromLatin1(FreedMemory::allocatorTunablesVariable);
        QCOMPARE(QProcessEnvironment::systemEnvironment().contains(variable),
                 startEnvironment().contains(variable));
        QCOMPARE(qEnvironmentVariable(FreedMemory::allocatorTunablesVariable),
                 startEnvironment().value(variable));
        const QByteArray expected = QByteArray(FreedMemory::allocatorTunablesVariable) + '=' + *tunables;
        int helpers = 0;
        for (int pid : ProcessTree::descendants(int(QCoreApplication::applicationPid()))) {
            if (!ProcessTree::read(pid, "cmdline").contains("QtWebEngineProcess"))
                continue;
            ++helpers;
            QVERIFY2(ProcessTree::read(pid, "environ").split('\0').contains(expected),
                     qPrintable(QString::number(pid)));
        }
        // The first helper and the renderers it forked for the two pages.
        QVERIFY(helpers >= 3);
    }

    void serviceIconsAreKeptForTheNextStart()
    {
        startApp(false, serviceName(0));
        const QString folder = m_profile->nimbrelData() + QStringLiteral("/icons");
        QTRY_VERIFY_WITH_TIMEOUT(!SiteIconStore(folder).load(serviceKey(0)).isEmpty(), 10000);
        // A service never visited has its letter, drawn in another colour than the icon.
        QComboBox *menu = m_window->toolbar().selector()->menu();
        const auto colourAtCentre = [&menu](int row) {
            return menu->itemIcon(row).pixmap(16, 16).toImage().pixelColor(8, 8);
        };
        const int first = menu->findData(serviceName(0));
        const int second = menu->findData(serviceName(1));
        QTRY_COMPARE(colourAtCentre(first), QColor(0x20, 0x90, 0x40));
        QVERIFY(colourAtCentre(second) != QColor(0x20, 0x90, 0x40));

        // The next start shows the stored icon, once its first page (another service) has
        // loaded, though the service's own page has not been opened and its icon is gone.
        m_services.setResponse(QStringLiteral("/icon.png"), {404, {}, "text/plain", {}, 0, false});
        TestProfile *kept = m_profile.release();
        m_app.reset();
        auto preferences = kept->openPreferences();
        preferences->setString(PreferenceKeys::siteIndex, serviceName(1));
        preferences.reset();
        m_profile.reset(kept);
        openWindow();
        QVERIFY(waitForStartUp(*m_app));
        menu = m_window->toolbar().selector()->menu();
        QCOMPARE(colourAtCentre(menu->findData(serviceName(0))), QColor(0x20, 0x90, 0x40));
        m_services.setResponse(QStringLiteral("/icon.png"), {200, iconPng(), "image/png", {}, 0, false});
    }
};

NIMBREL_WEBENGINE_TEST_MAIN_PREPARED(TestKeptPageView,
                                     [] { startEnvironment() = QProcessEnvironment::systemEnvironment(); })
#include "tst_keptpageview.moc"
