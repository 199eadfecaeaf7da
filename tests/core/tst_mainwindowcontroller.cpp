/*
 * Checks what a MainWindowController decides by driving it through its state, its managers and its
 * own calls, then reading the answers from its getters and from signals caught by QSignalSpy.
 * Before each test a new ManagerStack is started and a controller is built on it; tests that need
 * a given platform, or a second start on the same profile, rebuild one or both. The controller
 * goes before the stack it was built from. Sheets are announced from the event loop, so a test has
 * to wait for presentSheet and then report sheetClosed before the next one can come. Data
 * functions hold the cases, and the test of the same name traces each row through the controller.
 */
#include "app/appstate.h"
#include "app/mainwindowcontroller.h"
#include "browser/webengineversion.h"
#include "managerstack.h"
#include "updates/updatedownload.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <qcorotask.h>

using Sheet = MainWindowController::Sheet;
using UpdateStep = MainWindowController::UpdateStep;

namespace {

// The sheet requests a test can make, as one row of flags.
struct Requests
{
    // The data rows fill these by position, so their order is part of the table: Requests{false,
    // false, true, true, false} asks for consent and settings. Moving a field changes what the
    // rows mean without a compile error.
    bool whatsNew = false;
    bool notifications = false;
    bool consent = false;
    bool settings = false;
    bool about = false;
};

// Writes the four plain flags even when they are false, so a row fully decides them whatever the
// state held before.
void request(AppState &state, const Requests &requests)
{
    // What's New is asked for by the presence of a context, not by a flag: a default-made one
    // already counts as a request, so it must be left unset when the row does not want it.
    if (requests.whatsNew)
        state.setActiveWhatsNew(WhatsNewContext());
    state.setShowNotifications(requests.notifications);
    state.setShowAnalyticsConsent(requests.consent);
    state.setShowSettings(requests.settings);
    state.setShowAbout(requests.about);
}

} // namespace

// Lets a data row carry the struct through addColumn and QFETCH. The macro specialises a Qt
// template, so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Requests)

// The main window's decisions, on the real managers against a local server, without a window.
class TestMainWindowController : public QObject
{
    Q_OBJECT

    std::unique_ptr<ManagerStack> m_stack;
    // Declared after the stack, because members are destroyed in reverse order and the controller
    // must go first.
    std::unique_ptr<MainWindowController> m_controller;

    // Hands the controller the managers of the current stack, so m_stack must be set. Tests also
    // call it to put a second controller on the same stack, which keeps the preferences and the
    // clock of the first.
    MainWindowController::Managers managers()
    {
        // The designated initialisers below must follow the order in which Managers declares its
        // fields, or the code does not compile.
        ManagerStack &s = *m_stack;
        return {.preferences = *s.preferences,
                .analytics = s.analytics,
                .sites = s.sites,
                .updates = s.updates,
                .notifications = s.notifications,
                .settings = s.settings,
                .refresh = s.refresh,
                .http = s.http,
                .folders = s.folders,
                .endpoints = s.endpoints,
                .clock = s.clock};
    }

    // The sheets presented, in order, closing each as soon as it is shown.
    QList<Sheet> presentAndCloseAll()
    {
        // The spy is made after the caller has already placed its requests. That works because
        // presentSheet is emitted from the event loop; an emission made during the request itself
        // would be missed here.
        QList<Sheet> shown;
        QSignalSpy presented(m_controller.get(), &MainWindowController::presentSheet);
        // The loop ends when 200 ms pass without a new sheet, so every call takes at least that
        // long, also when an empty list is expected.
        while (presented.wait(200)) {
            shown << presented.takeFirst().first().value<Sheet>();
            // Without this report the controller would go on treating the sheet as open, and the
            // loop would end after the first one.
            m_controller->sheetClosed();
        }
        return shown;
    }

    // A fresh stack and controller for the application as `platform` describes it.
    bool startAs(const Platform &platform)
    {
        // A test may call this after init() has already built a pair, so the old controller is
        // dropped before its stack is replaced. Spies and references taken from the earlier
        // controller do not carry over.
        m_controller.reset();
        m_stack = std::make_unique<ManagerStack>(platform);
        // Leaves the controller null, so callers wrap the call in QVERIFY to stop there rather
        // than go on and use it.
        if (!m_stack->started())
            return false;
        // Requests for which a test sets no response of its own are answered with an empty JSON
        // object. It is in place before the controller exists.
        m_stack->server.setDefaultResponse(TestHttpServer::json("{}"));
        m_controller = std::make_unique<MainWindowController>(managers());
        return true;
    }

private slots:
    // A failed check in init() makes Qt Test skip the test function, so no test runs on a stack
    // that did not start.
    void init() { QVERIFY(startAs(Platform::current())); }

    // Runs after each test, also after a failed one, and takes the pair down in the order their
    // dependency asks for.
    void cleanup()
    {
        m_controller.reset();
        m_stack.reset();
    }

    // One sheet at a time, in a fixed order whatever order the requests came in; each closing
    // brings the next waiting one.
    void sheetsComeOneAtATimeInOrder_data()
    {
        // The requests go in together and the second column is the exact list of sheets that must
        // come out.
        QTest::addColumn<Requests>("requests");
        QTest::addColumn<QList<Sheet>>("order");
        // Three rows each test one neighbouring pair (settings and about, consent and settings,
        // notifications and consent), which together fix the order of those four. The row with all
        // five then puts What's New in front.
        QTest::newRow("none") << Requests{} << QList<Sheet>{};
        QTest::newRow("about") << Requests{false, false, false, false, true} << QList<Sheet>{Sheet::about};
        QTest::newRow("settings before about")
            << Requests{false, false, false, true, true} << QList<Sheet>{Sheet::settings, Sheet::about};
        QTest::newRow("consent before settings") << Requests{false, false, true, true, false}
                                                 << QList<Sheet>{Sheet::analyticsConsent, Sheet::settings};
        QTest::newRow("notifications before consent")
            << Requests{false, true, true, false, false}
            << QList<Sheet>{Sheet::notifications, Sheet::analyticsConsent};
        QTest::newRow("all") << Requests{true, true, true, true, true}
                             << QList<Sheet>{Sheet::whatsNew, Sheet::notifications, Sheet::analyticsConsent,
                                             Sheet::settings, Sheet::about};
    }

    // Checks the order twice: as the answer of nextSheet for the state alone, then as the sheets
    // really announced.
    void sheetsComeOneAtATimeInOrder()
    {
        QFETCH(Requests, requests);
        QFETCH(QList<Sheet>, order);
        request(m_controller->state(), requests);
        // Asking for the next sheet uses nothing up: the full list, with this same sheet at its
        // head, must still be presented afterwards. With no request the answer is an empty
        // optional rather than a special sheet.
        QCOMPARE(MainWindowController::nextSheet(m_controller->state()),
                 order.isEmpty() ? std::nullopt : std::optional(order.first()));
        QCOMPARE(presentAndCloseAll(), order);
        QCOMPARE(MainWindowController::nextSheet(m_controller->state()),
                 std::nullopt); // every request cleared
    }

    void aRequestWaitsWhileASheetIsShown()
    {
        // Made before the first request, so its count covers both sheets and a second one that
        // came too early would show up in it.
        QSignalSpy presented(m_controller.get(), &MainWindowController::presentSheet);
        m_controller->showAbout();
        QVERIFY(presented.wait(1000));
        m_controller->showSettings(); // comes first in the order, but About is up
        // Gives the event loop time to deliver a wrong second sheet; checking the count at once
        // would pass even if one were queued.
        QTest::qWait(50);
        QCOMPARE(presented.size(), 1);
        QCOMPARE(m_controller->presentedSheet(), std::optional(Sheet::about));
        m_controller->sheetClosed();
        QVERIFY(presented.wait(1000));
        QCOMPARE(presented.last().first().value<Sheet>(), Sheet::settings);
        // A request is cleared by its sheet closing, not by its sheet being shown. About has
        // closed by now, while Settings is up and its flag still stands.
        QVERIFY(!m_controller->state().showAbout());
        QVERIFY(m_controller->state().showSettings()); // until its sheet closes
    }

    // A download's alert is a sheet like the others: while Settings is open it waits, and it
    // comes before a request that waited beside it once Settings closes.
    void downloadAlertWaitsForTheOpenSheet_data()
    {
        // A path on the stack's local server. The second one is answered with 404, so both a good
        // and a failed download are seen to wait for their turn.
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("success");
        QTest::newRow("update ready") << QStringLiteral("/files/Nimbrel-0.76.0.dmg") << true;
        QTest::newRow("download failed") << QStringLiteral("/files/missing.dmg") << false;
    }

    // Opens Settings, lets a download finish behind it, adds an About request, then closes the
    // sheets one by one and checks what each closing brings.
    void downloadAlertWaitsForTheOpenSheet()
    {
        QFETCH(QString, path);
        QFETCH(bool, success);
        // The files here are disk images, which are downloaded only when the platform is macOS;
        // for Linux the same address would be opened in the browser. This replaces the stack from
        // init(), so the responses and spies are set up after it.
        QVERIFY(startAs(Platform::forMacOS()));
        m_stack->server.setResponse(QStringLiteral("/files/Nimbrel-0.76.0.dmg"),
                                    {200, QByteArray(1024, 'd'), "application/octet-stream", {}, 0, false});
        m_stack->server.setResponse(QStringLiteral("/files/missing.dmg"),
                                    {404, "no", "text/plain", {}, 0, false});
        // mkpath also succeeds when the folder is already there.
        QDir().mkpath(m_stack->folders.downloads);
        QSignalSpy presented(m_controller.get(), &MainWindowController::presentSheet);
        m_controller->showSettings();
        QVERIFY(presented.wait(1000));
        QCOMPARE(m_controller->presentedSheet(), std::optional(Sheet::settings));

        // The outcome is signalled when the download ends, apart from its sheet, which lets the
        // test know that the alert is waiting before it looks at the sheets.
        QSignalSpy outcome(m_controller.get(), &MainWindowController::downloadOutcomeReady);
        WhatsNewContext update;
        update.isAppUpdate = update.hasAppUpdate = true;
        update.downloadURL = m_stack->server.url(path);
        m_controller->performUpdateAction(update);
        QVERIFY(outcome.wait(10000));
        // Placed after the outcome has arrived, so both requests are waiting when Settings closes
        // and the order between them is really put to the test.
        m_controller->showAbout();
        QTest::qWait(100);
        QCOMPARE(presented.size(), 1); // Settings is still the one shown
        // The outcome is already held while its sheet waits. It is an optional, read here without
        // a check, so a controller that stored it only on showing the sheet would break this line.
        QCOMPARE(m_controller->downloadOutcome()->success, success);

        m_controller->sheetClosed();
        QVERIFY(presented.wait(1000));
        QCOMPARE(presented.last().first().value<Sheet>(), Sheet::downloadOutcome);
        // Compares ids, so the sheet must be about the very outcome that was signalled and not
        // another with the same result.
        QCOMPARE(m_controller->downloadOutcome()->id(),
                 outcome.first().first().value<UpdateDownloadOutcome>().id());
        // Closing the alert does two things, both checked below: it lets About through and drops
        // the stored outcome, which would otherwise bring the alert back.
        m_controller->sheetClosed();
        QVERIFY(presented.wait(1000));
        QCOMPARE(presented.last().first().value<Sheet>(), Sheet::about);
        QVERIFY(!m_controller->downloadOutcome());
    }

    // An engine older than the services expect is said once, after the consent question and
    // once the first page has settled (its sheet would hold that page up), and never again
    // once its notice has closed; a current engine is not mentioned.
    void olderEngineIsSaidOnce_data()
    {
        // The Chromium version decides the case: 102 counts as older than expected and 122 does
        // not, so the limit lies somewhere between the two.
        QTest::addColumn<QString>("chromium");
        QTest::addColumn<QList<Sheet>>("afterFirstPage");
        QTest::newRow("Qt 6.4's engine")
            << QStringLiteral("102.0.5005.177") << QList<Sheet>{Sheet::olderEngine};
        QTest::newRow("Qt 6.8's engine") << QStringLiteral("122.0.6261.171") << QList<Sheet>{};
    }

    // Plays two starts on one profile. In the first the notice must wait for the consent sheet and
    // the first page; in the second it must stay away.
    void olderEngineIsSaidOnce()
    {
        QFETCH(QString, chromium);
        QFETCH(QList<Sheet>, afterFirstPage);
        // The first value is the same in both rows, so a difference in the result can come only
        // from the Chromium version.
        const WebEngineVersion engine{QStringLiteral("6.x"), chromium};
        // Makes the profile one that has not had the notice yet. The preferences belong to the
        // stack, so what the first controller records there is still found by the second.
        m_stack->preferences->setBool(PreferenceKeys::olderEngineNoticeShown, false);
        m_controller->state().setShowAnalyticsConsent(true);
        m_controller->noteRunningEngine(engine);
        // Consent is shown and closed, and still nothing follows within the wait: the notice is
        // held back because the first page has not ended.
        QCOMPARE(presentAndCloseAll(), QList<Sheet>{Sheet::analyticsConsent});
        m_controller->firstPageLoadEnded();
        QCOMPARE(presentAndCloseAll(), afterFirstPage);
        // The next start on the same profile.
        m_controller = std::make_unique<MainWindowController>(managers());
        // The same two calls that were enough to bring the notice before, without a consent
        // request in the way. An empty list therefore means that it was remembered as shown.
        m_controller->noteRunningEngine(engine);
        m_controller->firstPageLoadEnded();
        QCOMPARE(presentAndCloseAll(), QList<Sheet>{});
    }

    // Seeing a waiting update's notes clears its badge once the sheet closes, taken or not.
    void closingWhatsNewClearsTheBadgeOfWhatItShowed_data()
    {
        // Both badges are lit in every row; the flags say only which update the notes are about.
        // The last row makes sure that closing unrelated notes clears neither.
        QTest::addColumn<bool>("siteList");
        QTest::addColumn<bool>("app");
        QTest::newRow("list notes") << true << false;
        QTest::newRow("app notes") << false << true;
        QTest::newRow("neither") << false << false;
    }

    // Lights both badges, shows notes marked as the row says, and compares the badges before and
    // after the sheet closes.
    void closingWhatsNewClearsTheBadgeOfWhatItShowed()
    {
        QFETCH(bool, siteList);
        QFETCH(bool, app);
        QSignalSpy badges(m_controller.get(), &MainWindowController::badgesChanged);
        m_stack->sites.setHasPendingSiteUpdate(true);
        m_stack->updates.setHasPendingAppUpdate(true);
        QVERIFY(m_controller->showSiteUpdateBadge() && m_controller->showAppUpdateBadge());
        // One change for each badge that was lit.
        QCOMPARE(badges.size(), 2);

        WhatsNewContext notes;
        notes.isSiteListUpdate = siteList;
        notes.isAppUpdate = app;
        m_controller->state().setActiveWhatsNew(notes);
        // Made after the request, which is early enough because the sheet is announced from the
        // event loop and not inside setActiveWhatsNew.
        QSignalSpy presented(m_controller.get(), &MainWindowController::presentSheet);
        QVERIFY(presented.wait(1000));
        QVERIFY(m_controller->showSiteUpdateBadge()); // not while the sheet is up
        m_controller->sheetClosed();
        // For the list notes this expects the site badge off and the app badge still on; each flag
        // may clear its own badge and not the other.
        QCOMPARE(m_controller->showSiteUpdateBadge(), !siteList);
        QCOMPARE(m_controller->showAppUpdateBadge(), !app);
        QVERIFY(!m_controller->state().activeWhatsNew());
    }

    void notificationBadgeFollowsWhatIsPending()
    {
        // One pending notification, so the refresh below must report 1.
        m_stack->server.setResponse(
            QStringLiteral("/api/notifications/pending"),
            TestHttpServer::json("{\"notifications\":[{\"recipientId\":3,\"title\":\"t\",\"body\":\"b\"}]}"));
        QVERIFY(!m_controller->showNotificationBadge());
        // waitFor runs the event loop until the coroutine is done. The reply comes through that
        // same loop, so a plain blocking wait would never see it.
        QCOMPARE(QCoro::waitFor(m_stack->notifications.refreshPending()), 1);
        QVERIFY(m_controller->showNotificationBadge());
        QCoro::waitFor(m_stack->notifications.acknowledgeAll());
        QVERIFY(!m_controller->showNotificationBadge());
    }

    // A link chosen in the notifications sheet opens once the sheet is gone, not before.
    void notificationLinkOpensAfterTheSheetCloses()
    {
        const QUrl link(QStringLiteral("https://in.example/page"));
        QSignalSpy presented(m_controller.get(), &MainWindowController::presentSheet);
        QSignalSpy opened(m_controller.get(), &MainWindowController::openRequested);
        m_controller->showNotifications();
        QVERIFY(presented.wait(1000));
        // The link is only handed over here. The controller keeps it until the sheet is reported
        // closed.
        m_controller->openAfterNotifications(link);
        QVERIFY(opened.isEmpty()); // not while the sheet is up
        m_controller->sheetClosed();
        // The request is cleared within sheetClosed(), while the opening comes a turn later; that
        // is why the wait below can still catch it.
        QVERIFY(!m_controller->state().showNotifications());
        QVERIFY(opened.isEmpty()); // nor in the turn of its closing
        QVERIFY(opened.wait(1000));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().first().toUrl(), link);

        // The link went with that sheet: the next one closing opens nothing.
        m_controller->showNotifications();
        QVERIFY(presented.wait(1000));
        m_controller->sheetClosed();
        // Time for a wrongly kept link to open again. The count stays at the one from the first
        // sheet.
        QTest::qWait(50);
        QCOMPARE(opened.size(), 1);
    }

    // An address given to the program opens in URL mode, showing it in the bar, once first use
    // is over; during first use the registration page stays and nothing is asked of the browser.
    void givenAddressOpensInURLModeAfterFirstUse()
    {
        AppState &state = m_controller->state();
        QSignalSpy opened(m_controller.get(), &MainWindowController::openRequested);
        const QUrl address(QStringLiteral("https://chat.example/c/1"));
        // A new state starts in first use, so the address is refused: the call returns false, the
        // mode stays off and no signal goes out.
        QVERIFY(!m_controller->openInURLMode(address, OpenOrigin::commandLine));
        QVERIFY(!state.isURLMode());
        QVERIFY(opened.isEmpty());

        state.setFirstUse(false);
        // Whoever enters URL mode empties the bar first (the selector does): the address
        // must still be there afterwards, and in URL mode by the time the browser is asked.
        connect(&state, &AppState::isURLModeChanged, this, [&state] { state.setUrlModeBarText(QString()); });
        // Recorded inside the signal's handler, because a check after the call returns could not
        // tell whether the mode was switched before or after the browser was asked.
        bool urlModeWhenAsked = false;
        connect(m_controller.get(), &MainWindowController::openRequested, this,
                [&] { urlModeWhenAsked = state.isURLMode(); });
        QVERIFY(m_controller->openInURLMode(address, OpenOrigin::commandLine));
        QVERIFY(state.isURLMode());
        QVERIFY(urlModeWhenAsked);
        QCOMPARE(state.urlModeBarText(), address.toString());

        const QUrl next(QStringLiteral("https://other.example/"));
        // The mode does not change this time, yet the bar and the browser must both follow the new
        // address.
        QVERIFY(m_controller->openInURLMode(next, OpenOrigin::commandLine)); // already in URL mode
        QCOMPARE(state.urlModeBarText(), next.toString());
        // The attempt refused during first use is not among these two. The first argument of the
        // signal is the address, the second its origin.
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened.at(0).at(0).toUrl(), address);
        QCOMPARE(opened.at(1).at(0).toUrl(), next);
        QCOMPARE(opened.at(1).at(1).value<OpenOrigin>(), OpenOrigin::commandLine);
    }

    // A table of contexts and the single step each must lead to. The same address can give
    // different steps on the two platforms, so the platform is a column too.
    void updateStepFollowsTheContext_data()
    {
        QTest::addColumn<bool>("siteList");
        QTest::addColumn<bool>("siteData");
        QTest::addColumn<bool>("app");
        QTest::addColumn<QString>("download");
        QTest::addColumn<UpdateStep>("step");
        QTest::addColumn<bool>("onLinux"); // else macOS
        QTest::newRow("list with data")
            << true << true << false << QString() << UpdateStep::installSiteList << false;
        // A list update that brings no data has nothing to install, so no step is offered.
        QTest::newRow("list without data")
            << true << false << false << QString() << UpdateStep::none << false;
        QTest::newRow("nothing") << false << false << false << QString() << UpdateStep::none << false;
        // An app update without an address falls back to the store.
        QTest::newRow("app, no address")
            << false << false << true << QString() << UpdateStep::openStore << false;
        QTest::newRow("image") << false << false << true << QStringLiteral("https://c.example/N-1.dmg")
                               << UpdateStep::downloadUpdate << false;
        QTest::newRow("image, capitals")
            << false << false << true << QStringLiteral("https://c.example/N-1.DMG")
            << UpdateStep::downloadUpdate << false;
        // The file type is read from the path alone. Here the path is /get and the .dmg stands in
        // the query, so the address is opened as a page.
        QTest::newRow("image name in the query only")
            << false << false << true << QStringLiteral("https://c.example/get?f=N.dmg")
            << UpdateStep::openInBrowser << false;
        QTest::newRow("page") << false << false << true << QStringLiteral("https://c.example/mac/")
                              << UpdateStep::openInBrowser << false;
        // A file is downloaded only where it fits the platform: a .deb on macOS goes to the
        // browser, as does a .dmg on Linux in a later row.
        QTest::newRow("package on macOS")
            << false << false << true << QStringLiteral("https://c.example/n_1_amd64.deb")
            << UpdateStep::openInBrowser << false;
        QTest::newRow("linux: package")
            << false << false << true << QStringLiteral("https://c.example/n_1_amd64.DEB")
            << UpdateStep::downloadUpdate << true;
        QTest::newRow("linux: image") << false << false << true << QStringLiteral("https://c.example/N-1.dmg")
                                      << UpdateStep::openInBrowser << true;
        QTest::newRow("linux: list") << true << true << false << QString() << UpdateStep::installSiteList
                                     << true;
    }

    // Builds a context from the row and asks updateStepFor, a static function that needs no
    // controller. The platform is passed in, so the rows for both systems run on either one.
    void updateStepFollowsTheContext()
    {
        QFETCH(bool, siteList);
        QFETCH(bool, siteData);
        QFETCH(bool, app);
        QFETCH(QString, download);
        QFETCH(UpdateStep, step);
        QFETCH(bool, onLinux);
        WhatsNewContext context;
        context.isSiteListUpdate = context.hasSiteUpdate = siteList;
        if (siteData)
            context.pendingSiteData = QByteArray("[]");
        context.isAppUpdate = context.hasAppUpdate = app;
        // The address stays unset when the row has none. An unset address is what leads to the
        // store, so an empty QUrl must not be put in its place.
        if (!download.isEmpty())
            context.downloadURL = QUrl(download);
        QCOMPARE(MainWindowController::updateStepFor(context,
                                                     onLinux ? Platform::forLinux() : Platform::forMacOS()),
                 step);
    }

    // Takes the list, page and store steps through performUpdateAction in turn. Each result is
    // checked right after the call, so these steps must finish, or send their signal, before it
    // returns.
    void updateActionCarriesOutItsStep()
    {
        QVERIFY(startAs(Platform::forMacOS()));
        WhatsNewContext list;
        list.isSiteListUpdate = list.hasSiteUpdate = true;
        list.pendingSiteData = QByteArray(
            "[{\"service\":\"Fresh\",\"url\":\"https://f.example/\",\"description\":\"\"}]");
        m_controller->performUpdateAction(list);
        // The installed data replaces what was listed before: its one service must now be the
        // first.
        QCOMPARE(m_stack->sites.sites().first().service, QStringLiteral("Fresh"));

        WhatsNewContext page;
        page.isAppUpdate = page.hasAppUpdate = true;
        page.downloadURL = QUrl(QStringLiteral("https://c.example/mac/"));
        QSignalSpy opened(m_controller.get(), &MainWindowController::openRequested);
        m_controller->performUpdateAction(page);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().first().toUrl(), *page.downloadURL);

        QSignalSpy external(m_controller.get(), &MainWindowController::openExternally);
        // The same update with its address removed. It must leave by openExternally, a different
        // signal from the openRequested used for the page.
        WhatsNewContext store = page;
        store.downloadURL.reset();
        m_controller->performUpdateAction(store);
        QCOMPARE(external.size(), 1);
        QCOMPARE(external.first().first().toUrl(), m_stack->endpoints.storeProductURL());
    }

    void imageDownloadReportsItsOutcome_data()
    {
        QTest::addColumn<bool>("onLinux"); // else macOS
        QTest::addColumn<QString>("path");
        QTest::addColumn<std::optional<QString>>("sha256");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("message");
        // The SHA-256, in hex, of 64 KiB of the letter d, which is exactly the body the test
        // serves. Change the size or the letter in one place and the checksum rows fail until the
        // other follows.
        const QString body = QString::fromLatin1(
            QCryptographicHash::hash(QByteArray(64 * 1024, 'd'), QCryptographicHash::Sha256).toHex());
        // An update without a checksum is accepted as it arrives; the later rows add one to
        // compare.
        QTest::newRow("image") << false << QStringLiteral("/files/Nimbrel-0.76.0.dmg")
                               << std::optional<QString>() << true << QString();
        QTest::newRow("404") << false << QStringLiteral("/files/missing.dmg") << std::optional<QString>()
                             << false << QStringLiteral("Server returned status 404.");
        QTest::newRow("image with its checksum") << false << QStringLiteral("/files/Nimbrel-0.76.0.dmg")
                                                 << std::optional(body) << true << QString();
        QTest::newRow("linux: package with its checksum")
            << true << QStringLiteral("/files/nimbrel_0.76.0_amd64.deb") << std::optional(body) << true
            << QString();
        // 64 hex digits, so the value has the right form for a SHA-256 and the download fails on
        // the comparison itself.
        QTest::newRow("linux: wrong checksum") << true << QStringLiteral("/files/nimbrel_0.76.0_amd64.deb")
                                               << std::optional(QString(64, QLatin1Char('e'))) << false
                                               << UpdateDownload::checksumMismatchMessage();
    }

    // Runs one download from start to end and checks the busy flag, the reported outcome and what
    // is left on disk.
    void imageDownloadReportsItsOutcome()
    {
        QFETCH(bool, onLinux);
        QFETCH(QString, path);
        QFETCH(std::optional<QString>, sha256);
        QFETCH(bool, success);
        QFETCH(QString, message);
        QVERIFY(startAs(onLinux ? Platform::forLinux() : Platform::forMacOS()));
        for (const char *file : {"/files/Nimbrel-0.76.0.dmg", "/files/nimbrel_0.76.0_amd64.deb"})
            m_stack->server.setResponse(
                QLatin1String(file),
                {200, QByteArray(64 * 1024, 'd'), "application/octet-stream", {}, 200, false});
        m_stack->server.setResponse(QStringLiteral("/files/missing.dmg"),
                                    {404, "no", "text/plain", {}, 0, false});
        // Made beforehand so that the emptiness check at the end looks at a folder that exists.
        QDir().mkpath(m_stack->folders.downloads);
        WhatsNewContext update;
        update.isAppUpdate = update.hasAppUpdate = true;
        update.downloadURL = m_stack->server.url(path);
        update.downloadSha256 = sha256;
        QSignalSpy outcome(m_controller.get(), &MainWindowController::downloadOutcomeReady);
        QSignalSpy downloading(m_controller.get(), &MainWindowController::isDownloadingUpdateChanged);
        m_controller->performUpdateAction(update);
        // The flag is already up when the call returns, although the download goes on in the event
        // loop.
        QVERIFY(m_controller->isDownloadingUpdate());
        QVERIFY(outcome.wait(10000));
        QVERIFY(!m_controller->isDownloadingUpdate());
        // Two changes in all, one on and one off, whether the download succeeds or fails.
        QCOMPARE(downloading.size(), 2);
        const auto result = outcome.first().first().value<UpdateDownloadOutcome>();
        QCOMPARE(result.success, success);
        QCOMPARE(result.message, message);
        const QString updates = UpdateDownload::updatesFolder(m_stack->folders);
        // The name is cut from the last slash on. In a path under /files/ that is index 6, so the
        // slash is kept and joins the name to the folder.
        if (success)
            QCOMPARE(result.file, updates + path.mid(path.lastIndexOf(QLatin1Char('/'))));
        else
            QCOMPARE(QDir(updates).entryList(QDir::Files | QDir::Hidden), QStringList());
        // Whatever the outcome, the update goes to its own folder and the downloads folder stays
        // empty.
        QVERIFY(QDir(m_stack->folders.downloads).isEmpty());
    }

    // Where the update file is opened rather than handed to an installer, "Quit & Install"
    // asks the window to open it and quit; no installer is asked.
    void quitAndInstallOpensTheImageOnMacOS()
    {
        QVERIFY(startAs(Platform::forMacOS()));
        QSignalSpy open(m_controller.get(), &MainWindowController::openUpdateFileAndQuit);
        QSignalSpy notInstalled(m_controller.get(), &MainWindowController::updateNotInstalled);
        // The test does not create this file: the path must reach the signal unchanged, and within
        // the call.
        m_controller->quitAndInstall(QStringLiteral("/x/Updates/Nimbrel-0.76.0.dmg"));
        QCOMPARE(open.size(), 1);
        QCOMPARE(open.first().first().toString(), QStringLiteral("/x/Updates/Nimbrel-0.76.0.dmg"));
        // Leaves time for a late report of a failed install, which would mean that an installer
        // had been asked after all.
        QTest::qWait(100);
        QCOMPARE(notInstalled.size(), 0);
    }

    // The background work starts one turn after the first page's load ends, once; a page
    // that never finishes holds it back five seconds at most. The deadline runs on the stack's
    // hand-moved clock.
    void backgroundWorkWaitsForTheFirstPage_data()
    {
        // How many times the page reports its end. With 0 the deadline alone has to start the
        // work.
        QTest::addColumn<int>("loadEnds");
        QTest::newRow("load ends") << 1;
        QTest::newRow("load ends twice") << 2;
        QTest::newRow("load hangs") << 0;
    }

    void backgroundWorkWaitsForTheFirstPage()
    {
        QFETCH(int, loadEnds);
        // The clock is moved in seconds as a double, so the chrono constant is converted once
        // here.
        const double deadline =
            std::chrono::duration<double>(MainWindowController::firstLoadDeadline).count();
        // Dropped first on purpose: assigning the new controller directly would build it while the
        // old one was still alive on the same clock.
        m_controller.reset();
        m_controller = std::make_unique<MainWindowController>(managers()); // the deadline runs from here
        QSignalSpy settled(m_controller.get(), &MainWindowController::firstPageSettled);
        // Starts as true, the failing value, so the check below also fails if the handler never
        // ran.
        bool startedAtSignal = true;
        connect(m_controller.get(), &MainWindowController::firstPageSettled, this,
                [&] { startedAtSignal = m_stack->refresh.hasStarted(); });
        for (int i = 0; i < loadEnds; ++i)
            m_controller->firstPageLoadEnded();
        QVERIFY(settled.isEmpty()); // not in the turn of the load's end
        QVERIFY(!m_stack->refresh.hasStarted());
        if (loadEnds == 0) {
            // With the five-second deadline this moves to 4.9 s, and the next step of 0.1 s
            // reaches it. Events are processed in between so that an early signal could be seen.
            m_stack->clock.advance(deadline - 0.1);
            QCoreApplication::processEvents();
            QVERIFY(settled.isEmpty()); // not before the deadline
            m_stack->clock.advance(0.1);
        }
        // The signal comes from the event loop, so the check is repeated until it has arrived or
        // the time runs out.
        QTRY_COMPARE(settled.size(), 1);
        QVERIFY(!startedAtSignal); // the analytics page is built before the checks start
        QVERIFY(m_stack->refresh.hasStarted());
        // In the rows where the load ended, the clock has not moved until now, so this is the
        // first time the deadline passes. Neither it nor another load end may settle the page
        // again.
        m_controller->firstPageLoadEnded();
        m_stack->clock.advance(deadline); // and the deadline
        QTest::qWait(20);
        QCOMPARE(settled.size(), 1);
    }

    // The same call is ignored in first use and switches the mode both ways after it.
    void urlModeTogglesOnlyAfterFirstUse()
    {
        AppState &state = m_controller->state();
        QVERIFY(state.isFirstUse());
        m_controller->toggleURLMode();
        QVERIFY(!state.isURLMode());
        state.setFirstUse(false);
        m_controller->toggleURLMode();
        QVERIFY(state.isURLMode());
        m_controller->toggleURLMode();
        QVERIFY(!state.isURLMode());
    }

    void firstPageDuringFirstUseIsTheRegistrationPage()
    {
        QCOMPARE(m_controller->firstPageAddress(), m_stack->endpoints.registrationPageURL());
    }

    // A notification's click shows its service: nothing changes while that site is shown;
    // from another site, the listed service of the notification's origin opens.
    void notificationClickShowsItsService()
    {
        // The position in this list is the answer serviceToShowFor gives: One is 0 and Two is 1.
        m_stack->sites.applyPendingSiteData(
            "[{\"service\":\"One\",\"url\":\"https://one.example/chat\",\"description\":\"\"},"
            "{\"service\":\"Two\",\"url\":\"https://two.example:8443/app\",\"description\":\"\"}]");
        QCOMPARE(m_stack->sites.sites().size(), 2);
        AppState &state = m_controller->state();
        // The page shown lies deeper than the listed address but has the same origin, so a click
        // from that origin changes nothing.
        state.setCurrentURL(QUrl(QStringLiteral("https://two.example:8443/app/thread/7")));
        QCOMPARE(m_controller->serviceToShowFor(QUrl(QStringLiteral("https://two.example:8443"))),
                 std::nullopt);
        // QUrl lowers the case of the host, so ONE.example matches the listed one.example.
        QCOMPARE(m_controller->serviceToShowFor(QUrl(QStringLiteral("https://ONE.example/"))),
                 std::optional(0));
        // Without a port https means 443, and the listed service is on 8443, so the origins
        // differ.
        QCOMPARE(m_controller->serviceToShowFor(QUrl(QStringLiteral("https://two.example"))),
                 std::nullopt); // another port
        // Now another site is shown, and the origin that gave no answer before leads to index 1.
        state.setCurrentURL(QUrl(QStringLiteral("https://one.example/chat")));
        QCOMPARE(m_controller->serviceToShowFor(QUrl(QStringLiteral("https://two.example:8443"))),
                 std::optional(1));
        QCOMPARE(m_controller->serviceToShowFor(QUrl(QStringLiteral("https://unlisted.example"))),
                 std::nullopt);
    }
};

// Supplies main() with a QCoreApplication, so no display is needed but the event loop that the
// waits depend on is there. The moc output is included below because the Q_OBJECT class is defined
// in a source file.
QTEST_GUILESS_MAIN(TestMainWindowController)
#include "tst_mainwindowcontroller.moc"
