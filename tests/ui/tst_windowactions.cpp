/*
 * Starts the real application against a local HTTP server and follows its commands through every
 * surface that offers them, with synthetic clicks and keys. startApp builds a new profile and
 * application, and the small accessors then reach everything through m_window or m_app, so nothing
 * else on the window works before it. Tests that count uses call recordAnalytics once the page
 * they need is there, act, and read the held events back by name with recorded. cleanup destroys
 * the application after each test or data row, while the server and its fixed responses serve the
 * whole run.
 */
#include "analytics/analyticsmanager.h"
#include "app/appstate.h"
#include "app/mainwindow.h"
#include "app/mainwindowcontroller.h"
#include "app/nimbrelapp.h"
#include "app/pagetools.h"
#include "app/toolbarview.h"
#include "app/windowactions.h"
#include "browser/browserview.h"
#include "compare/comparemode.h"
#include "downloads/downloadsbutton.h"
#include "pagescript.h"
#include "testapp.h"
#include "testhttpserver.h"
#include "testprofile.h"
#include "webenginetestmain.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>
#include <memory>

namespace {

using Pick = std::function<QAction *(const WindowActions &)>;

// Where a command is offered.
enum Place : unsigned { toolbarButton = 1, toolbarMenu = 2, menuBar = 4 };

// An event without the parameter gives an empty string, so a missing label shows up as an empty
// entry in the compared lists rather than being dropped.
QString analyticsLabel(const AnalyticsEvent &event)
{
    return event.params.value(QStringLiteral("event_label")).toString();
}

} // namespace

// Lets QTest keep a Pick in a data column and QFETCH read it back. The macro has to stand at
// global scope, hence after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Pick)

// The window's commands as the user reaches them: each is one action, whichever of the
// toolbar, its menu, the menu bar, the page's context menu or a key is used, and its state
// shows the same everywhere.
class TestWindowActions : public QObject
{
    Q_OBJECT

    TestHttpServer m_server;
    // Declared before m_app, so it is destroyed after it: the application is built on this profile
    // and must not outlive it. It stays after cleanup until the next startApp replaces it.
    std::unique_ptr<TestProfile> m_profile;
    std::unique_ptr<NimbrelApp> m_app;
    // Borrowed from m_app, and null except between startApp and cleanup.
    MainWindow *m_window = nullptr;

    // These accessors dereference m_window or m_app without a check, so call them only after
    // startApp.
    WindowActions &actions() const { return m_window->actions(); }
    ToolbarView &toolbar() const { return m_window->toolbar(); }
    QWebEngineView &view() const { return m_window->browser(); }
    // The child widget that takes the page's mouse and key events; events sent to the view itself
    // would not reach the page. It is null until the engine has created it.
    QWidget *renderWidget() const { return view().focusProxy(); }
    AppState &state() const { return m_window->appState(); }
    AnalyticsManager &analytics() const { return m_app->analyticsManager(); }

    void startApp()
    {
        m_profile = std::make_unique<TestProfile>();
        m_profile->skipStartQuestions();
        // Chooses /first as the page the application starts on; the tests rely on it when they go
        // Back from /second. The preference and the site list must both be written before
        // makeTestApp reads the profile.
        m_profile->openPreferences()->setString(PreferenceKeys::siteIndex, QStringLiteral("First"));
        m_profile->writeSiteList({{QStringLiteral("First"), m_server.url(QStringLiteral("/first"))},
                                  {QStringLiteral("Second"), m_server.url(QStringLiteral("/second"))}});
        m_app = makeTestApp(*m_profile, m_server);
        QVERIFY(showInFront(*m_app));
        m_window = m_app->mainWindow();
        // The focus proxy appears some time after the window, so wait for it before giving it the
        // focus.
        QTRY_VERIFY(renderWidget());
        renderWidget()->setFocus();
    }

    // True only if a load ends within 20 seconds and reports success. The spy is set up before the
    // page is opened, so that a quick finish is not missed.
    bool loadAndWait(const QString &path)
    {
        QSignalSpy loaded(&view(), &QWebEngineView::loadFinished);
        m_window->controller().open(m_server.url(path), OpenOrigin::dialogLink);
        return loaded.wait(20000) && loaded.first().first().toBool();
    }

    // Every event from here on is kept, in order, where the test can read it.
    void recordAnalytics()
    {
        // recorded() reads the list that holding fills, so a test must call this before the uses
        // it wants to count. Calling it after the first page load keeps that load out of the
        // counts.
        analytics().setEnabledDirectly(true);
        analytics().holdUntilConsent();
    }
    // Copies the matching events in the order they were held and removes none, so counts keep
    // growing through a test: menu_open is 1 after the first menu choice and 2 after the second.
    QList<AnalyticsEvent> recorded(const QString &name) const
    {
        QList<AnalyticsEvent> named;
        for (const AnalyticsEvent &event : analytics().heldForConsent()) {
            if (event.name == name)
                named << event;
        }
        return named;
    }

    // What the toolbar's buttons stand for, whoever put them there.
    QList<QAction *> toolbarButtonActions() const
    {
        QList<QAction *> shown;
        // The search goes through nested children too. Buttons without a default action stand for
        // no command and are left out.
        for (const QToolButton *button : toolbar().findChildren<QToolButton *>()) {
            if (button->defaultAction())
                shown << button->defaultAction();
        }
        return shown;
    }
    QList<QAction *> menuBarActions() const
    {
        // Goes one level down: the entries of each top-level menu, with a submenu counted as a
        // single entry. Each item on the bar must have a menu, as it is dereferenced unchecked.
        QList<QAction *> entries;
        for (QAction *menu : m_window->menuBar()->actions())
            entries += menu->menu()->actions();
        return entries;
    }

    // Opens the toolbar's menu with a click, as a user does, and chooses `entry` in it; `whileOpen`
    // runs as soon as a modal dialog the choice opens is shown, which it then closes.
    void chooseInToolbarMenu(QAction *entry, const std::function<void()> &whileModal = {})
    {
        // Queued before the click that opens the menu, because that click may not return until the
        // menu closes. The timer then fires inside the menu's own event loop and makes the choice
        // there.
        QTimer::singleShot(0, this, [entry] {
            QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        });
        if (whileModal) {
            // The dialog may likewise block in a loop of its own, so a timer looks for it every 20
            // ms. The lambda shares ownership of the timer, which therefore survives the return of
            // this function.
            auto poll = std::make_shared<QTimer>();
            connect(poll.get(), &QTimer::timeout, this, [poll, whileModal] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                if (!box)
                    return;
                // Stopped before the callback runs, so that a callback which processes events
                // cannot be entered a second time.
                poll->stop();
                whileModal();
                // Closing the box lets the command that opened it carry on and return.
                box->accept();
            });
            poll->start(20);
        }
        QTest::mouseClick(toolbar().menuButton(), Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        // Started once for all tests; startApp needs its address to write the site list.
        QVERIFY(m_server.start());
        // Answers any path without a response of its own.
        m_server.setDefaultResponse(TestHttpServer::html("<html><body>elsewhere</body></html>"));
        m_server.setResponse(QStringLiteral("/first"),
                             TestHttpServer::html("<html><body>first</body></html>"));
        // The id gives the context menu test an element to find and right-click.
        m_server.setResponse(QStringLiteral("/second"),
                             TestHttpServer::html("<html><body><p id=words style='margin: 40px'>second page"
                                                  "</p></body></html>"));
        TestHttpServer::Response slow = TestHttpServer::html("<html><body>slow</body></html>");
        // Long enough for a busy machine to see the load running before it ends.
        slow.delayMs = 4000;
        m_server.setResponse(QStringLiteral("/slow"), slow);
        m_server.setResponse(QStringLiteral("/api/notifications/pending"),
                             TestHttpServer::json("{\"notifications\":[]}"));
    }

    // QTest runs this after each data row as well, so every row starts with a new application. The
    // window pointer is cleared along with the application it came from.
    void cleanup()
    {
        m_app.reset();
        m_window = nullptr;
    }

    // Each row gives the places that must offer the command, and by omission those that must not.
    // Back has toolbarButton | menuBar, which is 1 | 4 = 5; since 5 & 2 is 0, finding it in the
    // toolbar's menu fails the row.
    void oneActionInEveryPlace_data()
    {
        QTest::addColumn<Pick>("pick");
        QTest::addColumn<unsigned>("places");
        // Taking a Pick converts member function pointers and lambdas to the one type that the
        // column was declared with.
        const auto row = [](const char *name, Pick pick, unsigned places) {
            QTest::newRow(name) << pick << places;
        };
        row("back", &WindowActions::back, toolbarButton | menuBar);
        row("home", &WindowActions::home, toolbarButton | menuBar);
        row("forward", &WindowActions::forward, toolbarButton | menuBar);
        row("reload", &WindowActions::reload, toolbarButton | menuBar);
        row("stop", &WindowActions::stop, toolbarButton | menuBar);
        row("downloads", &WindowActions::showDownloads, toolbarButton);
        row("profile", &WindowActions::profile, toolbarMenu);
        row("list check", &WindowActions::checkForListUpdates, toolbarMenu);
        row("app check", &WindowActions::checkForAppUpdates, toolbarMenu | menuBar);
        row("notifications", &WindowActions::notifications, toolbarMenu);
        row("settings", &WindowActions::settings, toolbarMenu | menuBar);
        row("help", &WindowActions::help, toolbarMenu | menuBar);
        row("about", &WindowActions::about, toolbarMenu | menuBar);
        row("find", &WindowActions::find, menuBar);
        row("zoom in", &WindowActions::zoomIn, menuBar);
        row("save as PDF", &WindowActions::savePageAsPdf, menuBar);
        row("save conversation", &WindowActions::saveConversation, menuBar);
        row("library", &WindowActions::showLibrary, menuBar);
        row("compare", &WindowActions::compare, toolbarButton | menuBar);
        // serviceKey takes a number, so it needs a lambda where the other rows can name the member
        // directly.
        row(
            "first service", [](const WindowActions &a) { return a.serviceKey(1); }, menuBar);
    }

    void oneActionInEveryPlace()
    {
        QFETCH(Pick, pick);
        QFETCH(unsigned, places);
        startApp();
        // The actions belong to this row's window, which is why the table holds a way to pick one
        // and not the action itself.
        QAction *action = pick(actions());
        QVERIFY(action);
        QVERIFY(!action->text().isEmpty());
        const QList<std::pair<unsigned, QList<QAction *>>> surfaces{
            {toolbarButton, toolbarButtonActions()},
            {toolbarMenu, toolbar().menu()->actions()},
            {menuBar, menuBarActions()},
        };
        for (const auto &[place, entries] : surfaces) {
            // Checked in both directions: the action is missing where it should be, or present
            // where it should not.
            QCOMPARE(entries.contains(action), bool(places & place));
            // No other action anywhere in the window stands for the same command.
            for (QAction *other : entries)
                QVERIFY2(other == action || other->isSeparator() || other->text() != action->text(),
                         qPrintable(other->text()));
        }
    }

    void enabledStateShowsTheSameEverywhere()
    {
        startApp();
        QAction *back = actions().back();
        QAction *stop = actions().stop();
        // Puts both states in one string, so that a retry looks at the two together and a
        // disagreement prints as, say, "1 0".
        const auto shown = [this](QAction *action, QAbstractButton *button) {
            return QStringLiteral("%1 %2").arg(action->isEnabled()).arg(button->isEnabled());
        };
        // No history yet, nothing loading.
        QCOMPARE(shown(back, toolbar().backButton()), QStringLiteral("0 0"));
        QCOMPARE(shown(stop, toolbar().stopButton()), QStringLiteral("0 0"));

        QVERIFY(loadAndWait(QStringLiteral("/second")));
        // The history state may arrive a little after loadFinished, hence the retry.
        QTRY_COMPARE(shown(back, toolbar().backButton()), QStringLiteral("1 1"));
        QCOMPARE(shown(actions().forward(), toolbar().forwardButton()), QStringLiteral("0 0"));

        // The page's context menu shows the same Back, not the engine's own.
        const std::optional<QPoint> words = elementCentre(*view().page(), QStringLiteral("words"));
        // The position is dereferenced below, so the test ends here if the element was not found.
        QVERIFY(words);
        QTest::mouseMove(renderWidget(), *words);
        QTest::mouseClick(renderWidget(), Qt::RightButton, {}, *words);
        // The menu comes only after the page has answered the right-click, which happens outside
        // this process's control flow, so it is waited for.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMenu *>(QApplication::activePopupWidget()), 10000);
        auto *context = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(context->actions().contains(back));
        QVERIFY(context->actions().contains(actions().reload()));
        QVERIFY(!context->actions().contains(view().page()->action(QWebEnginePage::Back)));
        context->close();

        // While a page loads, and only then, Stop can be used.
        m_window->controller().open(m_server.url(QStringLiteral("/slow")), OpenOrigin::dialogLink);
        // The server holds /slow back for 4 seconds, which leaves time to see Stop enabled; the
        // next wait of up to 20 seconds covers the rest of that delay and the end of the load.
        QTRY_COMPARE_WITH_TIMEOUT(shown(stop, toolbar().stopButton()), QStringLiteral("1 1"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(shown(stop, toolbar().stopButton()), QStringLiteral("0 0"), 20000);
    }

    void keysTriggerTheirCommandOnce_data()
    {
        QTest::addColumn<Pick>("pick");
        // The explicit Pick matters: the type streamed into a row must be the column's type, and a
        // bare member pointer is another one.
        QTest::newRow("find") << Pick(&WindowActions::find);
        QTest::newRow("zoom in") << Pick(&WindowActions::zoomIn);
        QTest::newRow("actual size") << Pick(&WindowActions::actualSize);
        QTest::newRow("reload") << Pick(&WindowActions::reload);
        QTest::newRow("back") << Pick(&WindowActions::back);
        QTest::newRow("second service") << Pick([](const WindowActions &a) { return a.serviceKey(2); });
    }

    void keysTriggerTheirCommandOnce()
    {
        QFETCH(Pick, pick);
        startApp();
        QVERIFY(loadAndWait(QStringLiteral("/second")));
        // A disabled action ignores its shortcut, so the "back" row needs history first.
        QTRY_VERIFY(actions().back()->isEnabled());
        recordAnalytics();
        QAction *action = pick(actions());
        QVERIFY(!action->shortcut().isEmpty());
        QSignalSpy triggered(action, &QAction::triggered);
        // Sends the key where a user reading the page would, so it has to get past the page to the
        // window's action.
        renderWidget()->setFocus();
        QTest::keySequence(renderWidget(), action->shortcut());
        QTRY_COMPARE(triggered.count(), 1);
        // The retry above passes as soon as the count is 1. Waiting and comparing again catches a
        // second trigger from the same key press.
        QTest::qWait(200);
        QCOMPARE(triggered.count(), 1);
        // A key is not a use of the toolbar.
        QCOMPARE(recorded(QStringLiteral("button_click")).size(), 0);
        QCOMPARE(recorded(QStringLiteral("menu_click")).size(), 0);
    }

    // Compare is one checked action: its toolbar button and its key start and end the panes,
    // and the action, the button and the View menu's entry show whether they are up, also
    // when they end for a reason of their own.
    void compareShowsWhetherItIsOnEverywhere()
    {
        startApp();
        QTRY_COMPARE_WITH_TIMEOUT(view().url().path(), QStringLiteral("/first"), 20000);
        recordAnalytics();
        QAction *compare = actions().compare();
        // The toolbar makes this widget for the action, so it is found through the action rather
        // than by name.
        auto *button = qobject_cast<QToolButton *>(toolbar().widgetForAction(compare));
        QVERIFY(button);
        QCOMPARE(compare->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K));
        QVERIFY(compare->toolTip().contains(compare->shortcut().toString(QKeySequence::NativeText)));

        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(m_window->compare().isActive());
        // Read without a retry: the check marks must already agree once the panes report that they
        // are up.
        QVERIFY(compare->isChecked());
        QVERIFY(button->isChecked());

        renderWidget()->setFocus();
        QTest::keySequence(renderWidget(), compare->shortcut());
        QTRY_VERIFY(!m_window->compare().isActive());
        QVERIFY(!compare->isChecked());
        QVERIFY(!button->isChecked());

        compare->trigger();
        QTRY_VERIFY(m_window->compare().isActive());
        // Ends the panes without going through the action. The checks that follow do not wait, so
        // stop() must clear the checked state before it returns.
        m_window->compare().stop();
        QVERIFY(!compare->isChecked());
        QVERIFY(!button->isChecked());
        // Compare is not one of the toolbar's logged commands.
        QCOMPARE(recorded(QStringLiteral("button_click")).size(), 0);
    }

    void toolbarUsesAreLoggedOnceEach()
    {
        startApp();
        QVERIFY(loadAndWait(QStringLiteral("/second")));
        QTRY_VERIFY(toolbar().backButton()->isEnabled());
        recordAnalytics();

        // A button press, with the button's own label (Stop's has always been "Cancel").
        QTest::mouseClick(toolbar().backButton(), Qt::LeftButton);
        QTRY_COMPARE(view().url().path(), QStringLiteral("/first"));
        // Set up before the click, so the end of the reload cannot slip by.
        QSignalSpy reloaded(&view(), &QWebEngineView::loadFinished);
        QTest::mouseClick(toolbar().reloadButton(), Qt::LeftButton);
        QVERIFY(reloaded.wait(20000));
        m_window->controller().open(m_server.url(QStringLiteral("/slow")), OpenOrigin::dialogLink);
        // A click on a disabled button does nothing and would leave no event, so wait until the
        // slow load has enabled Stop.
        QTRY_VERIFY_WITH_TIMEOUT(toolbar().stopButton()->isEnabled(), 10000);
        QTest::mouseClick(toolbar().stopButton(), Qt::LeftButton);
        QStringList labels;
        for (const AnalyticsEvent &event : recorded(QStringLiteral("button_click")))
            labels << analyticsLabel(event);
        QCOMPARE(labels,
                 (QStringList{QStringLiteral("Back"), QStringLiteral("Reload"), QStringLiteral("Cancel")}));

        // The same command from the menu bar is no toolbar use.
        actions().reload()->trigger();
        // Still the three clicks from above: triggering the action directly bypasses the button.
        QCOMPARE(recorded(QStringLiteral("button_click")).size(), 3);

        // A choice in the toolbar's menu is logged before it runs: the notifications alert is
        // up while the choice is already recorded.
        QStringList whileAlertShown;
        // The callback fills the list while the alert is still open, so a label found there proves
        // the event was recorded before the command had finished.
        chooseInToolbarMenu(actions().notifications(), [&] {
            for (const AnalyticsEvent &event : recorded(QStringLiteral("menu_click")))
                whileAlertShown << analyticsLabel(event);
        });
        QTRY_COMPARE(whileAlertShown, QStringList{QStringLiteral("Notifications")});
        QCOMPARE(recorded(QStringLiteral("menu_open")).size(), 1);

        // No callback here: the dialog is found through openDialog() and closed by the test.
        chooseInToolbarMenu(actions().about());
        QTRY_VERIFY(m_window->openDialog());
        m_window->openDialog()->reject();
        // From the menu bar, About is not a toolbar use either.
        actions().about()->trigger();
        QTRY_VERIFY(m_window->openDialog());
        m_window->openDialog()->reject();
        QStringList chosen;
        for (const AnalyticsEvent &event : recorded(QStringLiteral("menu_click")))
            chosen << analyticsLabel(event);
        QCOMPARE(chosen, (QStringList{QStringLiteral("Notifications"), QStringLiteral("About")}));
        // Two choices through the toolbar's menu, two openings; the About triggered directly adds
        // to neither list.
        QCOMPARE(recorded(QStringLiteral("menu_open")).size(), 2);
    }
};

NIMBREL_WEBENGINE_TEST_MAIN(TestWindowActions)
#include "tst_windowactions.moc"
