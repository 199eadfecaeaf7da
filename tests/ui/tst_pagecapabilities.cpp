#include "app/appstate.h"
#include "app/mainwindow.h"
#include "app/windowactions.h"
#include "app/nimbrelapp.h"
#include "app/pagetools.h"
#include "downloads/downloadcoordinator.h"
#include "downloads/downloadlistmodel.h"
#include "app/toolbarview.h"
#include "browser/acceptlanguage.h"
#include "browser/fullscreencontroller.h"
#include "browser/keptpages.h"
#include "browser/pagecapabilities.h"
#include "browser/popupblockedbar.h"
#include "browser/popupwindow.h"
#include "permissions/captureindicator.h"
#include "browser/browserview.h"
#include "capabilitiestest.h"
#include "desktopstandins.h"
#include "pagescript.h"
#include "permissions/newerenginerequests.h"
#include "permissions/permissionprompt.h"
#include "permissions/sitepermissionbroker.h"
#include "permissions/sitepermissionstore.h"
#include "permissions/useractivation.h"
#include "services/siteselectorview.h"
#include "sessionbus.h"
#include "testapp.h"
#include "testhttpserver.h"
#include "testprofile.h"
#include "webenginetestmain.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDBusMetaType>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineSettings>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Passed to the test main at the end of the file as its preparing step. The settings travel
// through environment variables, which the locale code and the engine read as they start, so
// setting them from initTestCase would come too late for the engine's flags.
void prepareEnvironment()
{
    if (!startOwnSessionBus()) {
        std::fprintf(stderr, "no dbus-daemon: notifications cannot be tested\n");
        std::exit(1);
    }
    // The user's languages, as the locale gives them to every program.
    qputenv("LANGUAGE", "de_AT:fr");
    // LC_ALL outranks the other locale variables, so the result does not depend on the machine the
    // test runs on. languagesAreSent relies on these values: its header has to begin with
    // "de-AT,de;q=0.9".
    qputenv("LC_ALL", "de_AT.UTF-8");
    // A camera and microphone that exist under the virtual display; asking still goes through
    // the application's prompt.
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --use-fake-device-for-media-stream";
    // The flag is appended to whatever the caller already put in the variable, with a space
    // between, so flags given from outside, for example by a build machine, stay in force.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

// The test's pages, from tests/ui/pages.
QByteArray testPage(const char *name)
{
    // A file that cannot be opened gives an empty array and no error here. For capabilities.html,
    // which nearly all tests stand on, initTestCase checks for that and fails.
    QFile file(QStringLiteral(NIMBREL_TEST_PAGES "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// What service pages may do, on the real engine against the test's own pages: the clipboard,
// permissions with the prompt and the remembered decisions, full screen, pop-ups,
// notifications, files and the languages.
class TestPageCapabilities : public CapabilitiesTest
{
    Q_OBJECT

    TestHttpServer m_other; // a second service, of another origin
    // Lives as long as the test object, not one test: cleanup leaves it alone, so files made in it
    // outlast an application restart within a test. QTemporaryDir removes the folder when it is
    // destroyed.
    QTemporaryDir m_files;

    // A real click in the middle of the page's element `id`.
    void click(const QString &id)
    {
        // The position is looked up anew for each click because the page's layout may have
        // changed. An element that is not found gives no value and fails the test here. A failed
        // check in this helper only returns from the helper; the calling test goes on to its next
        // line.
        const std::optional<QPoint> at = elementCentre(*page(), id);
        QVERIFY(at);
        // The event goes to the view's focus proxy, the widget of the engine that takes input. It
        // therefore reaches the page as the user's input and counts as a gesture, which a click()
        // called from script does not.
        QWidget *target = m_window->browser().focusProxy();
        QVERIFY(target);
        QTest::mouseClick(target, Qt::LeftButton, {}, *at);
    }

    // Answers the next prompt with `button` of it from a timer: a download's prompt is
    // awaited inside the engine's signal, where the test's own code does not run. The
    // question it asked lands in `question`. The timer goes once it has answered.
    QTimer *answerNextPrompt(bool allow, QString *question)
    {
        // Polls every 50 ms until a prompt is on the screen. The caller gets the timer back so
        // that it can delete it when no question came; `question` has to live until the timer has
        // fired or is gone. The test object as parent is the last resort for the clean-up.
        auto *poll = new QTimer(this);
        poll->start(50);
        connect(poll, &QTimer::timeout, this, [this, poll, allow, question] {
            PermissionPrompt *prompt = capabilities().permissions().prompt();
            if (!prompt || !prompt->isVisible())
                return;
            poll->stop();
            poll->deleteLater();
            *question = prompt->question()->text() + QLatin1Char('|') + prompt->allowButton()->text()
                        + QLatin1Char('|') + prompt->denyButton()->text()
                        + (prompt->rememberBox()->isVisible() ? QStringLiteral("|remember") : QString());
            QTest::mouseClick(allow ? prompt->allowButton() : prompt->denyButton(), Qt::LeftButton);
        });
        return poll;
    }

    // Chooses Share in our screen picker, with the engine's first screen chosen.
    void shareTheFirstScreenInThePicker()
    {
        // The picker is looked up by object name and as a plain QDialog, so this file needs no
        // header of the picker and builds with engines that do not have one. The assignment sits
        // inside the condition because the macro evaluates it again on each try until the dialog
        // exists and is visible.
        QDialog *picker = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((picker = m_window->findChild<QDialog *>(QStringLiteral("screenPicker")))
                                     && picker->isVisible(),
                                 10000);
        QPushButton *share = nullptr;
        // The button is found by its label, so a changed label ends in the check below and not in
        // a click on some other button.
        for (QPushButton *button : picker->findChildren<QPushButton *>()) {
            if (button->text() == QStringLiteral("Share"))
                share = button;
        }
        QVERIFY(share);
        // The list of screens comes from the engine after the dialog is up. Clicking a button that
        // is still disabled would do nothing and leave the test waiting for a permission prompt.
        QTRY_VERIFY_WITH_TIMEOUT(share->isEnabled(), 5000);
        QTest::mouseClick(share, Qt::LeftButton);
    }

    // Counts the prompts on the screen under the whole window, where the broker's prompt() gives
    // one. The tests use it to prove that two never show together and that none is left over;
    // hidden ones do not count.
    int visiblePrompts() const
    {
        int n = 0;
        for (PermissionPrompt *p : m_window->findChildren<PermissionPrompt *>())
            n += p->isVisible() ? 1 : 0;
        return n;
    }

    // Answers the next dialog with a file dialog in it by choosing `files` in it.
    void chooseInNextFileDialog(const QStringList &files, QString *shownFolder)
    {
        // The dialog is modal and may keep the code that opened it waiting, so a timer fills it
        // in. Call this before the click that opens the dialog. `shownFolder` has to outlive the
        // timer, while `files` is copied into it.
        auto *poll = new QTimer(this);
        poll->start(50);
        connect(poll, &QTimer::timeout, this, [poll, files, shownFolder] {
            // Until the dialog is the active modal widget the timer simply tries again in 50 ms.
            // This finds Qt's own QFileDialog, whose name field is an ordinary child widget that
            // can be filled in.
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // The folder is noted before setDirectory below changes it, so the caller learns where
            // the application opened the dialog and not where the files are.
            poll->stop();
            poll->deleteLater();
            *shownFolder = dialog->directory().absolutePath();
            // QFileDialog reads several names from its one field as quoted names with spaces
            // between: a.txt and b.txt become "a.txt" "b.txt", each in its quotes. Bare names are
            // enough because the directory is set to that of the first file, so all files have to
            // lie in one folder.
            QStringList quoted;
            for (const QString &file : files)
                quoted << QLatin1Char('"') + QFileInfo(file).fileName() + QLatin1Char('"');
            dialog->setDirectory(QFileInfo(files.first()).absolutePath());
            if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                name->setText(quoted.join(QLatin1Char(' ')));
            // accept() is protected in QFileDialog but is a slot, so it can be called by name
            // through the meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        });
    }

private slots:
    void initTestCase()
    {
        // QSignalSpy records arguments as QVariant and needs the pointer type registered to keep
        // the popupOpened signal's argument.
        qRegisterMetaType<PopupWindow *>();
        // The servers have to listen before url() is used below, since the addresses carry the
        // port they were given.
        QVERIFY(m_server.start());
        QVERIFY(m_other.start());
        // The order counts: the tests switch services by position, with showServiceAt(0) for
        // "Caps" and showServiceAt(1) for "Other". The names appear in the capture indicator and
        // in the notification titles that are compared.
        m_services = {{QStringLiteral("Caps"), m_server.url(QStringLiteral("/caps"))},
                      {QStringLiteral("Other"), m_other.url(QStringLiteral("/other"))}};
        // A default response answers paths that have none of their own, so /caps with any query
        // and /other need no entry. The key recorder put into both pages is what keysSeenBy reads
        // later.
        m_other.setDefaultResponse(TestHttpServer::html(
            withKeyRecorder("<html><head><title>other</title></head><body>other</body></html>")));
        m_server.setDefaultResponse(TestHttpServer::html(withKeyRecorder(testPage("capabilities.html"))));
        m_server.setResponse(QStringLiteral("/signin"), TestHttpServer::html(testPage("signin.html")));
        // The framed pages come from the second server, which gives them another origin than the
        // page around them. Served from the first one, they would ask in the name of the service
        // itself and the frame tests would prove nothing.
        m_other.setResponse(QStringLiteral("/frame"), TestHttpServer::html(testPage("clipboardframe.html")));
        m_other.setResponse(QStringLiteral("/dlframe"), TestHttpServer::html(testPage("downloadframe.html")));
        TestHttpServer::Response file{200, "a file", "application/octet-stream", {}, 0, false};
        // "attachment" makes the engine treat the answer as a download instead of showing it, and
        // the file name given here is the one the download list is checked for.
        file.headers.insert("Content-Disposition", "attachment; filename=\"file.txt\"");
        m_server.setResponse(QStringLiteral("/file.txt"), file);
        // Half of it comes, then nothing for a minute: a download that keeps running.
        TestHttpServer::Response slow{200, QByteArray(300000, 'x'), "application/octet-stream", {}, 0, false};
        slow.headers.insert("Content-Disposition", "attachment; filename=\"slow.bin\"");
        // 120000 of the 300000 bytes are sent, then the connection stays open for 60000 ms. That
        // is far longer than quitWithARunningDownloadAsks takes, so the download can neither
        // finish nor fail in the middle of it.
        slow.cutOffAfter = 120000;
        slow.closeAfterCutOffMs = 60000;
        m_server.setResponse(QStringLiteral("/slow.bin"), slow);
        answerStartUpRequests(m_server);
        // The picture is encoded in memory, so the tests need no image file. The buffer has to be
        // open for writing before save() can put the PNG into it.
        QImage icon(16, 16, QImage::Format_RGBA8888);
        icon.fill(Qt::red);
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        icon.save(&png, "PNG");
        m_server.setResponse(QStringLiteral("/icon.png"), {200, png.data(), "image/png", {}, 0, false});

        QVERIFY(m_notifications.start());
        QVERIFY(m_files.isValid());
        // An unreadable page would be served as an empty document, and the tests would then fail
        // one after another on elements they cannot find. Failing here names the real cause.
        QVERIFY(!testPage("capabilities.html").isEmpty());
    }

    // Qt Test runs this after each test and each data row, also after a failed one. The window
    // belongs to the application, so the pointer is cleared with it and cannot be used after the
    // window is gone.
    void cleanup()
    {
        m_app.reset();
        m_window = nullptr;
    }

    void copyButtonAndPaste()
    {
        startApp();
        // A known text goes in first, so a copy that reports "ok" but changes nothing cannot pass.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        click(QStringLiteral("copy"));
        QTRY_COMPARE_WITH_TIMEOUT(outcome(QStringLiteral("copy")), QStringLiteral("ok"), 10000);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("copied by the page"));

        // Pasting by the keyboard needs no permission: it is the user's own act.
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted by the user"));
        // The click puts the focus into the field, without which Ctrl+V would have no target in
        // the page.
        click(QStringLiteral("paste"));
        QTest::keyClick(m_window->browser().focusProxy(), Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(js(QStringLiteral("document.getElementById('paste').value")).toString(),
                                  QStringLiteral("pasted by the user"), 10000);
        // Neither the copy on a click nor the paste by keyboard may leave a decision behind: both
        // have to work without the permission store.
        QVERIFY(store().decisions().isEmpty());
    }

    // Reading the clipboard from script is asked for like the other permissions.
    void clipboardReadIsAsked()
    {
        startApp();
        // Set before the read is asked for, so the last part of the test can tell that the page
        // got this very text and not just an empty success.
        QGuiApplication::clipboard()->setText(QStringLiteral("private text"));
        click(QStringLiteral("read"));
        PermissionPrompt *prompt = waitForPrompt();
        QVERIFY(prompt);
        QCOMPARE(prompt->question()->text(),
                 promptHost(QUrl(origin()))
                     + QStringLiteral(" wants to see text and images copied to the clipboard"));
        // outcome() gives the text "undefined" while the page has no result yet. Here it shows
        // that the read waits for the user and was not answered while the prompt is up.
        QCOMPARE(outcome(QStringLiteral("read")), QStringLiteral("undefined"));
        QTest::mouseClick(prompt->denyButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(outcome(QStringLiteral("read")), QStringLiteral("NotAllowedError"), 10000);
        QCOMPARE(store().decision(origin(), SitePermission::clipboardRead), std::optional(false));
        // Denied and remembered: the next read fails at once, also after the page has tried to
        // answer for the application.
        js(QStringLiteral(
            "for (let i = 0; i < 3; ++i) window.postMessage({__nimbrelClipboardReadAnswer: '1', allowed: true}, '*');"
            "console.debug('\u2063nimbrel-clipboard-read x 1.1 ' + location.origin); delete outcome.read"));
        // The result was deleted in the same script as the forged messages. That it is still
        // missing shows that the messages neither finished a read nor started one; the click that
        // follows is the real next read.
        QCOMPARE(outcome(QStringLiteral("read")), QStringLiteral("undefined"));
        click(QStringLiteral("read"));
        QTRY_COMPARE_WITH_TIMEOUT(outcome(QStringLiteral("read")), QStringLiteral("NotAllowedError"), 10000);
        // The refusal came from the stored decision, so no prompt may be up. The result is then
        // deleted, as otherwise the old NotAllowedError could be taken for the answer to the next
        // read.
        QVERIFY(!capabilities().permissions().prompt());
        js(QStringLiteral("delete outcome.read"));

        // Forgetting the decision puts the site back to "not asked yet", so the same click that
        // was just refused silently brings the prompt again, this time to be allowed.
        store().forget(origin(), SitePermission::clipboardRead);
        click(QStringLiteral("read"));
        prompt = waitForPrompt();
        QVERIFY(prompt);
        QTest::mouseClick(prompt->allowButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(outcome(QStringLiteral("read")), QStringLiteral("read:private text"),
                                  10000);
        QCOMPARE(store().decision(origin(), SitePermission::clipboardRead), std::optional(true));
    }

    void prompts_data()
    {
        // `kind` is both the word the page's ask() takes and the key its result is stored under.
        // `pageSees` differs by kind: an allowed notification request reads "granted", an allowed
        // camera or microphone "allowed". `stored` without a value means that no decision may be
        // kept.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("answer"); // a button of the prompt, or Escape
        QTest::addColumn<bool>("remember");
        QTest::addColumn<QString>("pageSees");
        QTest::addColumn<std::optional<bool>>("stored");
        // In the questions below %1 stands for the site, which prompts() fills in at run time
        // because the server's port is not known here.
        const QString host = QStringLiteral("127.0.0.1:%1");
        QTest::newRow("notifications allowed") << "notifications"
                                               << "%1 wants to show notifications"
                                               << "Allow" << true << "granted" << std::optional(true);
        QTest::newRow("notifications denied") << "notifications"
                                              << "%1 wants to show notifications"
                                              << "Don't Allow" << true << "denied" << std::optional(false);
        QTest::newRow("microphone allowed, not remembered")
            << "microphone"
            << "%1 wants to use your microphone"
            << "Allow" << false << "allowed" << std::optional<bool>();
        QTest::newRow("camera denied") << "camera"
                                       << "%1 wants to use your camera"
                                       << "Don't Allow" << true << "denied" << std::optional(false);
        QTest::newRow("both allowed") << "camera-and-microphone"
                                      << "%1 wants to use your camera and microphone"
                                      << "Allow" << true << "allowed" << std::optional(true);
        // The box stays ticked in this row and the next, yet nothing is stored: closing the prompt
        // refuses this one request and is not a decision that "remember" could keep.
        QTest::newRow("closed denies") << "microphone"
                                       << "%1 wants to use your microphone"
                                       << "close" << true << "denied" << std::optional<bool>();
        QTest::newRow("Escape denies") << "notifications"
                                       << "%1 wants to show notifications"
                                       << "Escape" << true << "denied" << std::optional<bool>();
    }

    // One row is one request from ask() to the stored result. For "microphone allowed, not
    // remembered" the box is unticked and Allow clicked; the page then reads "allowed", while both
    // the running store and the file hold no decision.
    void prompts()
    {
        QFETCH(QString, kind);
        QFETCH(QString, question);
        QFETCH(QString, answer);
        QFETCH(bool, remember);
        QFETCH(QString, pageSees);
        QFETCH(std::optional<bool>, stored);
        startApp();
        js(QStringLiteral("ask('%1')").arg(kind));
        PermissionPrompt *prompt = waitForPrompt();
        QVERIFY(prompt);
        QCOMPARE(prompt->question()->text(), question.arg(promptHost(QUrl(origin()))));
        QVERIFY(prompt->rememberBox()->isChecked());
        QCOMPARE(outcome(kind), QStringLiteral("undefined")); // waiting for the user
        // The box starts ticked, so only a row that does not want the answer remembered has to
        // click it. It is checked again below, so a click that missed the box fails here and not
        // later as a wrongly stored decision.
        if (!remember) {
            // On the box itself: the check box is as wide as the card, its text is not.
            QTest::mouseClick(prompt->rememberBox(), Qt::LeftButton, {},
                              QPoint(8, prompt->rememberBox()->height() / 2));
            QVERIFY(!prompt->rememberBox()->isChecked());
        }
        if (answer == QLatin1String("Allow"))
            QTest::mouseClick(prompt->allowButton(), Qt::LeftButton);
        else if (answer == QLatin1String("Don't Allow"))
            QTest::mouseClick(prompt->denyButton(), Qt::LeftButton);
        else if (answer == QLatin1String("close"))
            QTest::mouseClick(prompt->closeButton(), Qt::LeftButton);
        else
            QTest::keyClick(prompt, Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(outcome(kind), pageSees, 10000);
        // The page may have its answer before the prompt has left the screen, so this is waited
        // for and not compared once.
        QTRY_COMPARE(visiblePrompts(), 0);
        // The result is dereferenced unchecked, so each `kind` in the table has to be a key that
        // permissionFromKey knows.
        const SitePermission permission = *permissionFromKey(kind);
        // Closed unanswered, this once: the page reads that it may ask again.
        if (answer == QLatin1String("Escape"))
            QTRY_COMPARE_WITH_TIMEOUT(js(QStringLiteral("Notification.permission")).toString(),
                                      QStringLiteral("default"), 10000);
        QCOMPARE(store().decision(origin(), permission), stored);
        // A second store opened on the same file shows what was written to disk. The line before
        // sees only the running application's memory, which would also match if nothing had been
        // saved.
        QCOMPARE(SitePermissionStore(SitePermissionStore::fileIn(m_profile->folders()))
                     .decision(origin(), permission),
                 stored);
    }

    // Requests the engine takes only after a click of the user's.
    void requestsAfterAGesture_data()
    {
        // `button` is the id of the element to click and `kind` the key of the permission and of
        // the page's result. They differ: a click on "share" is recorded as "screen-sharing".
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("allow");
        QTest::newRow("pointer lock allowed") << "lock"
                                              << "pointer-lock" << true;
        QTest::newRow("pointer lock denied") << "lock"
                                             << "pointer-lock" << false;
        QTest::newRow("screen sharing allowed") << "share"
                                                << "screen-sharing" << true;
        QTest::newRow("screen sharing denied") << "share"
                                               << "screen-sharing" << false;
    }

    void requestsAfterAGesture()
    {
        QFETCH(QString, button);
        QFETCH(QString, kind);
        QFETCH(bool, allow);
        startApp();
        click(button);
        const SitePermission permission = *permissionFromKey(kind);
        if (permission == SitePermission::screenSharing && NewerEngineRequests::available())
            shareTheFirstScreenInThePicker(); // newer engines ask what to share first
        // A failed check inside the helper returns only from the helper. Without this test the
        // function would go on and wait for a prompt that cannot come, hiding the first failure
        // behind a second.
        if (QTest::currentTestFailed())
            return;
        PermissionPrompt *prompt = waitForPrompt();
        QVERIFY(prompt);
        QCOMPARE(prompt->question()->text(), permissionQuestion(QUrl(origin()), permission));
        // The screen is asked for every time: nothing to remember.
        const bool kept = permission != SitePermission::screenSharing;
        QCOMPARE(prompt->rememberBox()->isVisible(), kept);
        QTest::mouseClick(allow ? prompt->allowButton() : prompt->denyButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(outcome(kind), allow ? QStringLiteral("allowed") : QStringLiteral("denied"),
                                  10000);
        // For pointer lock the answer itself has to be stored, so a refusal is stored as false and
        // not as nothing. For screen sharing no value is stored whichever button was clicked.
        QCOMPARE(store().decision(origin(), permission), kept ? std::optional(allow) : std::nullopt);
    }

    // What a page tries as it loads, without a click: a screen capture is refused without a
    // prompt, and a pop-up is blocked with a bar that can allow the origin's pop-ups.
    void loadTimeAttemptsAreRefused()
    {
        startApp();
        // The spy is made before the load so that a pop-up opened while the page loads cannot be
        // missed. Its count runs through the whole test: 1 after the bar's button, 2 after the
        // second load.
        QSignalSpy opened(&capabilities(), &PageCapabilities::popupOpened);
        m_window->browser().load(m_server.url(QStringLiteral("/caps?onload")));
        QTRY_COMPARE_WITH_TIMEOUT(outcome(QStringLiteral("screen-sharing")), QStringLiteral("denied"), 10000);
        QVERIFY(!capabilities().permissions().prompt());
        QCOMPARE(visiblePrompts(), 0);
        QVERIFY(!m_window->findChild<QDialog *>(QStringLiteral("screenPicker"))); // not even which screen
        // The bar is asked for by view. It may not exist until something has been blocked, hence
        // the null check in the wait.
        PopupBlockedBar *bar = capabilities().blockedBar(&m_window->browser());
        QTRY_VERIFY_WITH_TIMEOUT(bar && bar->isVisible(), 10000);
        QVERIFY(capabilities().popups().isEmpty());
        QCOMPARE(bar->message()->text(), QStringLiteral("Pop-up blocked"));
        const QString host = promptHost(QUrl(origin()));
        QCOMPARE(bar->allowButton()->text(), QStringLiteral("Allow pop-ups from ") + host);
        QCOMPARE(store().decision(origin(), SitePermission::screenSharing), std::nullopt);

        // Allowed from the bar: kept with the site permissions, and what was blocked opens.
        QTest::mouseClick(bar->allowButton(), Qt::LeftButton);
        // No new click in the page is needed: the button both stores the decision and opens the
        // address that had been held back.
        QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 10000);
        QCOMPARE(capabilities().popups().size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(capabilities().popups().first()->originLine()->text(), origin(), 10000);
        QVERIFY(!bar->isVisible());
        QCOMPARE(store().decision(origin(), SitePermission::popups), std::optional(true));
        // Now the origin's load-time pop-up opens without a click.
        m_window->browser().load(m_server.url(QStringLiteral("/caps?onload")));
        QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 2, 10000);
        QVERIFY(!bar->isVisible());
    }

    // One click, one pop-up; it shows where it is, and the second of the click is blocked.
    void aClickOpensOnePopupWithItsOrigin()
    {
        startApp();
        QSignalSpy opened(&capabilities(), &PageCapabilities::popupOpened);
        click(QStringLiteral("twopopups"));
        QVERIFY(opened.wait(10000));
        // A second pop-up would come a little after the first. The pause gives it time to appear,
        // so the count of 1 below means that it was blocked and not merely late.
        QTest::qWait(500);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(capabilities().popups().size(), 1);
        PopupWindow *popup = capabilities().popups().first();
        QTRY_COMPARE_WITH_TIMEOUT(popup->originLine()->text(), origin(), 10000);
        QVERIFY(popup->originLine()->isReadOnly());
        QVERIFY(popup->originLine()->isVisible());
        QCOMPARE(popup->securityState(), QStringLiteral("Not secure")); // plain http
        PopupBlockedBar *bar = capabilities().blockedBar(&m_window->browser());
        QVERIFY(bar && bar->isVisible());
        // A script's click is no gesture.
        js(QStringLiteral("document.getElementById('twopopups').click()"));
        // Again time for a pop-up that must not come. The count stays at 1, so the script's click
        // opened nothing, although the same button pressed with the mouse did.
        QTest::qWait(500);
        QCOMPARE(opened.size(), 1);
    }

    // Asked every time, only on a click; while it runs the toolbar says so, and Stop ends it.
    void screenCaptureIndicatorAndStop()
    {
        startApp();
        CaptureIndicator &indicator = capabilities().captureIndicator();
        QVERIFY(!indicator.isVisible());
        click(QStringLiteral("share"));
        if (NewerEngineRequests::available())
            shareTheFirstScreenInThePicker(); // newer engines ask what to share first
        PermissionPrompt *prompt = waitForPrompt();
        QVERIFY(prompt);
        QVERIFY(!prompt->rememberBox()->isVisible());
        QTest::mouseClick(prompt->allowButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(outcome(QStringLiteral("screen-sharing")), QStringLiteral("allowed"),
                                  10000);
        // The page has its stream before the toolbar hears of the capture, so the indicator is
        // waited for, while the track count can be read at once.
        QTRY_VERIFY(indicator.isVisible());
        QCOMPARE(indicator.text(), QStringLiteral("Caps \u00b7 Screen sharing"));
        QCOMPARE(js(QStringLiteral("liveTracks()")).toInt(), 1);

        // The next capture is asked for again.
        click(QStringLiteral("share"));
        if (NewerEngineRequests::available())
            shareTheFirstScreenInThePicker();
        prompt = waitForPrompt();
        QVERIFY(prompt);
        QTest::mouseClick(prompt->denyButton(), Qt::LeftButton);
        // Refusing the second capture has to leave the first one running. The indicator text
        // compared further down still names the screen sharing that was allowed before.
        QTRY_COMPARE_WITH_TIMEOUT(outcome(QStringLiteral("screen-sharing")), QStringLiteral("denied"), 10000);

        // A hidden service's capture is still shown; Stop ends its track.
        js(QStringLiteral("ask('microphone')"));
        prompt = waitForPrompt();
        QVERIFY(prompt);
        QTest::mouseClick(prompt->allowButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(
            indicator.text(), QStringLiteral("Caps \u00b7 Screen sharing, Caps \u00b7 Microphone"), 10000);
        // One track from the screen and one from the microphone. Both have to be live before Stop
        // is clicked, or the later count of 0 would prove less.
        QTRY_COMPARE_WITH_TIMEOUT(js(QStringLiteral("liveTracks()")).toInt(), 2, 10000);
        // page() follows the service on show, so after the switch it would give the other page.
        // The QPointer keeps hold of the first page and turns null should that page be deleted,
        // which is checked after Stop.
        QPointer<QWebEnginePage> caps = page();
        m_window->toolbar().selector()->showServiceAt(1);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->browser().url().path(), QStringLiteral("/other"), 20000);
        QVERIFY(indicator.isVisible());
        QTest::mouseClick(indicator.stopButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!indicator.isVisible(), 10000);
        QVERIFY(caps);
        QTRY_COMPARE_WITH_TIMEOUT(runPageScript(*caps, QStringLiteral("liveTracks()")).toInt(), 0, 5000);
        // The page collects its streams in an array, and a reload would have emptied it. Two
        // entries with no live track mean that the tracks were ended in place.
        QCOMPARE(runPageScript(*caps, QStringLiteral("streams.length")).toInt(), 2); // stopped, not reloaded
    }

    // Writes a refusal for the camera alone straight into the store, then asks for both devices at
    // once. One refused part refuses the whole request without a prompt, although nothing has been
    // decided about the microphone.
    void combinedRequestFollowsItsParts()
    {
        startApp();
        store().remember(origin(), SitePermission::camera, false);
        js(QStringLiteral("ask('camera-and-microphone')"));
        QTRY_COMPARE_WITH_TIMEOUT(outcome(QStringLiteral("camera-and-microphone")), QStringLiteral("denied"),
                                  10000);
        QVERIFY(!capabilities().permissions().prompt());
        QCOMPARE(visiblePrompts(), 0);
    }

    // A prompt is asked over its own page only: it waits while another service is shown, and
    // goes with a reload of its page.
    void promptLivesWithItsPage()
    {
        startApp();
        js(QStringLiteral("ask('microphone')"));
        QVERIFY(waitForPrompt());
        // Held on to because page() gives the other service's page after the switch, while the
        // waiting request belongs to this one.
        QPointer<QWebEnginePage> caps = page();
        m_window->toolbar().selector()->showServiceAt(1);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->browser().url().path(), QStringLiteral("/other"), 20000);
        QTRY_COMPARE(visiblePrompts(), 0);
        QCOMPARE(runPageScript(*caps, QStringLiteral("String(outcome.microphone)")).toString(),
                 QStringLiteral("undefined")); // still waiting for the user
        m_window->toolbar().selector()->showServiceAt(0);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->browser().url().path(), QStringLiteral("/caps"), 20000);
        // The same request is put before the user again. The page did not call ask() a second
        // time, so the request has outlived being hidden.
        PermissionPrompt *prompt = waitForPrompt();
        QVERIFY(prompt);
        QCOMPARE(prompt->question()->text(), permissionQuestion(QUrl(origin()), SitePermission::microphone));

        page()->triggerAction(QWebEnginePage::Reload);
        QTRY_COMPARE_WITH_TIMEOUT(visiblePrompts(), 0, 10000);
        QVERIFY(!capabilities().permissions().prompt());
        // Losing the prompt to a reload is no answer by the user, so nothing may be stored and the
        // site can ask again.
        QCOMPARE(store().decision(origin(), SitePermission::microphone), std::nullopt);
    }

    // Three prompts closed with Escape use up the site's chances for that permission, and the
    // fourth request is refused without one. The refusal is not a stored decision, and it counts
    // for the camera alone: the microphone still gets its prompt.
    void threeDismissalsStopTheAsking()
    {
        startApp();
        for (int i = 0; i < 3; ++i) {
            js(QStringLiteral("ask('camera')"));
            PermissionPrompt *prompt = waitForPrompt();
            QVERIFY(prompt);
            QTest::keyClick(prompt, Qt::Key_Escape);
            QTRY_COMPARE_WITH_TIMEOUT(outcome(QStringLiteral("camera")), QStringLiteral("denied"), 10000);
        }
        js(QStringLiteral("ask('camera')"));
        QTRY_COMPARE_WITH_TIMEOUT(outcome(QStringLiteral("camera")), QStringLiteral("denied"), 10000);
        QVERIFY(!capabilities().permissions().prompt());
        QCOMPARE(store().decision(origin(), SitePermission::camera), std::nullopt);
        // Another permission is asked as before.
        js(QStringLiteral("ask('microphone')"));
        QVERIFY(waitForPrompt());
    }

    // A frame of another origin asks in its own name, and its answer is kept for it.
    void frameAsksInItsOwnName()
    {
        startApp();
        QGuiApplication::clipboard()->setText(QStringLiteral("private text"));
        // The framed document, not the one shown before it (which has the same, empty frame):
        // the page's load finishes once its frame's has.
        QSignalSpy loaded(page(), &QWebEnginePage::loadFinished);
        m_window->browser().load(
            m_server.url(QStringLiteral("/caps?framed=") + m_other.url(QStringLiteral("/frame")).toString()));
        // The spy may hold more than one finished load, so any successful one among them will do.
        // The check that follows makes sure it was the framed address that is now shown.
        QTRY_VERIFY_WITH_TIMEOUT(
            std::any_of(loaded.cbegin(), loaded.cend(),
                        [](const QList<QVariant> &finished) { return finished.at(0).toBool(); }),
            10000);
        QVERIFY(js(QStringLiteral("location.search.includes('framed')"
                                  " && document.getElementById('frame').getBoundingClientRect().width > 0"))
                    .toBool());
        QTest::qWait(500);
        click(QStringLiteral("frame"));
        PermissionPrompt *prompt = waitForPrompt();
        QVERIFY(prompt);
        // The server's base address is the frame's origin, used both for the question and as the
        // key in the store.
        const QString frame = m_other.base();
        QCOMPARE(prompt->question()->text(), permissionQuestion(QUrl(frame), SitePermission::clipboardRead));
        QTest::mouseClick(prompt->allowButton(), Qt::LeftButton);
        // The frame's answer arrives under "signin", the same key that the sign-in pop-up's
        // message is recorded under; the "frame-read:" in front tells the two apart.
        QTRY_COMPARE_WITH_TIMEOUT(outcome(QStringLiteral("signin")),
                                  QStringLiteral("frame-read:private text"), 10000);
        QCOMPARE(store().decision(frame, SitePermission::clipboardRead), std::optional(true));
        // The permission belongs to the frame's origin alone. If it were also kept for the page
        // around it, the service would gain a right that the user gave to another site.
        QCOMPARE(store().decision(origin(), SitePermission::clipboardRead), std::nullopt);
        // The service itself is still asked.
        click(QStringLiteral("read"));
        QVERIFY(waitForPrompt());
    }

    // A click's download is saved; one without a gesture, or a frame's of another origin, is
    // asked for in its own name; a second on one click asks for "multiple downloads".
    void downloadsNeedAGesture()
    {
        startApp();
        DownloadListModel &list = m_app->downloads().list();
        // Saved on the click's own gesture, so no answering timer is set. A prompt that came all
        // the same would stay up and be counted two lines further down.
        click(QStringLiteral("dl"));
        QTRY_COMPARE_WITH_TIMEOUT(list.rowCount(), 1, 10000);
        QCOMPARE(list.items().first().fileName, QStringLiteral("file.txt"));
        QCOMPARE(visiblePrompts(), 0);

        QString asked;
        // Armed before the load, as the prompt comes up while the page is loading and holds up the
        // engine's signal until it is answered.
        answerNextPrompt(false, &asked);
        m_window->browser().load(m_server.url(QStringLiteral("/caps?downloadonload")));
        const QString host = promptHost(QUrl(origin()));
        QTRY_COMPARE_WITH_TIMEOUT(asked, host + QStringLiteral(" wants to download onload.txt|Save|Cancel"),
                                  10000);
        // Time for a file that was wrongly saved after the refusal to show up in the list; the
        // count has to stay at 1.
        QTest::qWait(500);
        QCOMPARE(list.rowCount(), 1);

        // `asked` still holds the last question at this point. The text expected next names
        // another host and another file, so the wait cannot end on the old one.
        answerNextPrompt(true, &asked);
        m_window->browser().load(m_server.url(QStringLiteral("/caps?framed=")
                                              + m_other.url(QStringLiteral("/dlframe")).toString()));
        QTRY_COMPARE_WITH_TIMEOUT(asked,
                                  promptHost(QUrl(m_other.base()))
                                      + QStringLiteral(" wants to download framed.txt|Save|Cancel"),
                                  10000);
        QTRY_COMPARE_WITH_TIMEOUT(list.rowCount(), 2, 10000);
        // The newest download is first in the list, so first() is the one just added.
        QCOMPARE(list.items().first().fileName, QStringLiteral("framed.txt"));

        answerNextPrompt(false, &asked);
        click(QStringLiteral("twodl"));
        QTRY_COMPARE_WITH_TIMEOUT(
            asked, host + QStringLiteral(" wants to download multiple files|Allow|Don't Allow|remember"),
            10000);
        // The click pays for one file only: first.txt is saved, the second waits for the question
        // and is refused. The count goes from 2 to 3 and has to stay there after the pause.
        QTRY_COMPARE_WITH_TIMEOUT(list.rowCount(), 3, 10000);
        QTest::qWait(500);
        QCOMPARE(list.rowCount(), 3);
        QCOMPARE(list.items().first().fileName, QStringLiteral("first.txt"));
        QCOMPARE(store().decision(origin(), SitePermission::multipleDownloads), std::optional(false));
        // Kept: the next click's second download is refused without a prompt.
        asked.clear();
        click(QStringLiteral("twodl"));
        QTRY_COMPARE_WITH_TIMEOUT(list.rowCount(), 4, 10000);
        QTest::qWait(500);
        // From 3 to 4: the new click saves its first file again, and the stored refusal stops the
        // second. No timer is armed this time, so a prompt would remain visible and fail the next
        // check.
        QCOMPARE(list.rowCount(), 4);
        QCOMPARE(visiblePrompts(), 0);
    }

    // A link's file whose server answers only after the click's gesture has run out is still
    // the click's: saved unasked, also when the server sent the link on first. A navigation
    // that the page's script began on its own is asked for.
    void lateFileKeepsItsClick_data()
    {
        // `path` is the address given to the link, and `clicked` tells whether the mouse or the
        // page's script follows it. The last row uses the same late file as the first, so only the
        // missing click can make the difference.
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("clicked");
        QTest::newRow("answered late") << QStringLiteral("/late.bin") << true;
        QTest::newRow("sent on, answered late") << QStringLiteral("/moved") << true;
        QTest::newRow("the script's own") << QStringLiteral("/late.bin") << false;
    }

    void lateFileKeepsItsClick()
    {
        QFETCH(QString, path);
        QFETCH(bool, clicked);
        TestHttpServer::Response late{200, "came late", "application/octet-stream", {}, 0, false};
        late.headers.insert("Content-Disposition", "attachment; filename=\"late.bin\"");
        // The answer starts 1500 ms after a gesture has run out, counted from the constant the
        // application itself uses. The delay grows with it should the constant change.
        late.delayMs = int(UserActivation::lifespanMs) + 1500;
        m_server.setResponse(QStringLiteral("/late.bin"), late);
        m_server.setResponse(QStringLiteral("/moved"), TestHttpServer::redirect("/late.bin"));
        // The log is shared by all tests and rows; emptied here, the count at the end covers this
        // row alone.
        m_server.clearRequests();
        startApp();
        DownloadListModel &list = m_app->downloads().list();
        // A question, should one come, is refused and kept here.
        QString asked;
        // The timer deletes itself once it has answered, which the QPointer notices. The guard
        // below then deletes nothing; if no question came, it removes the timer, which would
        // otherwise write to `asked` after this function has ended and answer a prompt of the next
        // test.
        const QPointer<QTimer> answering = answerNextPrompt(false, &asked);
        const auto stopAnswering = qScopeGuard([&answering] { delete answering.data(); });
        js(QStringLiteral("document.getElementById('dl').href = '%1'").arg(path));
        if (clicked)
            click(QStringLiteral("dl"));
        else
            js(QStringLiteral("location.href = document.getElementById('dl').href"));
        if (clicked) {
            QTRY_COMPARE_WITH_TIMEOUT(list.rowCount(), 1, 20000);
            QCOMPARE(list.items().first().fileName, QStringLiteral("late.bin"));
            QCOMPARE(asked, QString());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(
                asked, promptHost(QUrl(origin())) + QStringLiteral(" wants to download late.bin|Save|Cancel"),
                20000);
            // The question was refused, so the file may not be listed, although the server had
            // already begun to answer.
            QCOMPARE(list.rowCount(), 0);
        }
        // One request in each row, also after the redirect from /moved and after a question: the
        // answer that was waited for is the one that is used, and the file is not fetched a second
        // time.
        QCOMPARE(m_server.requestCount(QStringLiteral("/late.bin")), 1);
    }

    void quitWithARunningDownloadAsks()
    {
        startApp();
        click(QStringLiteral("slow"));
        QTRY_VERIFY_WITH_TIMEOUT(m_app->downloads().hasRunningDownloads(), 10000);
        QString asked;
        // Set up before the quit is triggered, because the question runs its own event loop and
        // trigger() comes back only once it is answered. The lambda runs inside that loop, which
        // is also why it may write to the local `asked`.
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            asked = box->text();
            for (QAbstractButton *button : box->buttons()) {
                if (button->text() == QLatin1String("Cancel"))
                    button->click();
            }
        });
        QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
        m_window->actions().quit()->trigger();
        QCOMPARE(asked, QStringLiteral("A download is still running. Quit anyway?"));
        // A quit that was merely put in the queue would happen now. The spy and the still visible
        // window show that Cancel stopped it.
        QTest::qWait(200);
        QCOMPARE(quitting.size(), 0);
        QVERIFY(m_window->isVisible());
        // Closing the window ends the application too: asked the same.
        asked.clear();
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            asked = box->text();
            for (QAbstractButton *button : box->buttons()) {
                if (button->text() == QLatin1String("Cancel"))
                    button->click();
            }
        });
        // close() returns false when the window refuses the close event, which is what Cancel has
        // to bring about here as well.
        QVERIFY(!m_window->close());
        QCOMPARE(asked, QStringLiteral("A download is still running. Quit anyway?"));
        QVERIFY(m_window->isVisible());
        // Ends the held-back download, so the application is taken down by cleanup without one
        // still running.
        m_app->downloads().cancel(m_app->downloads().list().items().first().id);
    }

    // Only the refusal is tried, which needs no source of positions on the machine. The wording is
    // compared with permissionQuestion(), while prompts() checks the literal texts of other kinds.
    void locationIsAsked()
    {
        startApp();
        js(QStringLiteral("ask('location')"));
        PermissionPrompt *prompt = waitForPrompt();
        QVERIFY(prompt);
        QCOMPARE(prompt->question()->text(), permissionQuestion(QUrl(origin()), SitePermission::location));
        QTest::mouseClick(prompt->denyButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(outcome(QStringLiteral("location")), QStringLiteral("denied"), 10000);
    }

    // What the page reads of its notification permission follows the remembered decision:
    // "granted" right after a restart, "default" again once removed in Settings.
    void pageReadsTheRememberedNotificationPermission()
    {
        startApp();
        js(QStringLiteral("ask('notifications')"));
        PermissionPrompt *prompt = waitForPrompt();
        QVERIFY(prompt);
        QTest::mouseClick(prompt->allowButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(outcome(QStringLiteral("notifications")), QStringLiteral("granted"), 10000);

        // Starts the application again with what the last run stored. The page has not called
        // ask() in this run, so "granted" can only come from the remembered decision.
        startApp(true);
        QTRY_COMPARE_WITH_TIMEOUT(js(QStringLiteral("Notification.permission")).toString(),
                                  QStringLiteral("granted"), 10000);
        store().forget(origin(), SitePermission::notifications);
        // The page is not reloaded in between: removing the decision has to reach the page that is
        // already open.
        QTRY_COMPARE_WITH_TIMEOUT(js(QStringLiteral("Notification.permission")).toString(),
                                  QStringLiteral("default"), 10000);
        js(QStringLiteral("ask('notifications')"));
        QVERIFY(waitForPrompt());
    }

    void requestsWaitInTurn()
    {
        startApp();
        // Both requests are made in one script, so the second is there before the first can be
        // answered.
        js(QStringLiteral("ask('microphone'); ask('notifications')"));
        // The engine decides which comes first; the other waits for it to be answered.
        PermissionPrompt *first = waitForPrompt();
        QVERIFY(first);
        // The end of the question tells the two kinds apart, and everything after this is written
        // in terms of the first and second kind so that the test holds for either order.
        const bool microphoneFirst = first->question()->text().endsWith(QLatin1String("use your microphone"));
        const QString firstKind = microphoneFirst ? QStringLiteral("microphone")
                                                  : QStringLiteral("notifications");
        const QString secondKind = microphoneFirst ? QStringLiteral("notifications")
                                                   : QStringLiteral("microphone");
        // Time for a second prompt to appear beside the first, which it must not do.
        QTest::qWait(300);
        QCOMPARE(visiblePrompts(), 1);
        QCOMPARE(outcome(secondKind), QStringLiteral("undefined"));
        QTest::mouseClick(first->denyButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(outcome(firstKind), QStringLiteral("denied"), 10000);

        // Waits for a prompt that is another object than the first. Checking only that there is
        // one could pick up the prompt just answered.
        QTRY_VERIFY(capabilities().permissions().prompt() && capabilities().permissions().prompt() != first);
        PermissionPrompt *second = capabilities().permissions().prompt();
        QVERIFY(second->question()->text().endsWith(microphoneFirst ? QLatin1String("show notifications")
                                                                    : QLatin1String("use your microphone")));
        QCOMPARE(visiblePrompts(), 1);
        QTest::mouseClick(second->allowButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(outcome(secondKind),
                                  microphoneFirst ? QStringLiteral("granted") : QStringLiteral("allowed"),
                                  10000);

        // Remembered: asked again, answered at once without a prompt.
        js(QStringLiteral("ask('%1')").arg(firstKind));
        QTRY_COMPARE_WITH_TIMEOUT(outcome(firstKind), QStringLiteral("denied"), 10000);
        // Each kind keeps its own answer: the first was refused and remembered, and allowing the
        // second has not changed that.
        QVERIFY(!capabilities().permissions().prompt());
    }

    // Allowed without "Remember": for that request only; the site's next one is asked again,
    // on every engine (a newer one would otherwise keep the answer for the run).
    void aOneTimeAllowIsAskedAgain()
    {
        startApp();
        // The second round is the actual test; the first only gives the one-time permission. The
        // message of the check tells in which round the prompt stayed away.
        for (int round = 0; round < 2; ++round) {
            js(QStringLiteral("ask('camera')"));
            PermissionPrompt *prompt = waitForPrompt();
            QVERIFY2(prompt, round ? "not asked again" : "not asked");
            QTest::mouseClick(prompt->rememberBox(), Qt::LeftButton, {},
                              QPoint(8, prompt->rememberBox()->height() / 2));
            QVERIFY(!prompt->rememberBox()->isChecked());
            QTest::mouseClick(prompt->allowButton(), Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(outcome(QStringLiteral("camera")), QStringLiteral("allowed"), 10000);
            // Ends the capture, so the second request is made with no camera in use and cannot be
            // answered on the strength of the one still running.
            js(QStringLiteral("streams.forEach(s => s.getTracks().forEach(t => t.stop()))"));
        }
        QCOMPARE(store().decision(origin(), SitePermission::camera), std::nullopt);
    }

    // A decision is applied without a prompt after a restart, listed in Settings, and gone after
    // its Remove button there: the site asks again.
    void rememberedAcrossRestartUntilRemoved()
    {
        startApp();
        js(QStringLiteral("ask('camera')"));
        PermissionPrompt *prompt = waitForPrompt();
        QVERIFY(prompt);
        QTest::mouseClick(prompt->allowButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(outcome(QStringLiteral("camera")), QStringLiteral("allowed"), 10000);

        startApp(true);
        js(QStringLiteral("ask('camera')"));
        QTRY_COMPARE_WITH_TIMEOUT(outcome(QStringLiteral("camera")), QStringLiteral("allowed"), 10000);
        QVERIFY(!capabilities().permissions().prompt());

        // The dialog is opened through the application's state, and the window follows it, hence
        // the wait for openDialog().
        m_window->appState().setShowSettings(true);
        QTRY_VERIFY(m_window->openDialog());
        QDialog *settings = m_window->openDialog();
        QWidget *row = nullptr;
        // Rows are recognised by the properties "origin" and "permission" that they carry, not by
        // their text. The labels can then be compared on their own below.
        for (QWidget *candidate : settings->findChildren<QWidget *>(QStringLiteral("sitePermissionRow"))) {
            if (candidate->property("origin").toString() == origin()
                && candidate->property("permission") == QLatin1String("camera"))
                row = candidate;
        }
        QVERIFY(row);
        const QStringList texts = [&] {
            QStringList t;
            for (QLabel *label : row->findChildren<QLabel *>())
                t << label->text();
            return t;
        }();
        QCOMPARE(texts, (QStringList{origin(), QStringLiteral("Camera \u00b7 Allowed")}));
        QPushButton *remove = row->findChild<QPushButton *>();
        QCOMPARE(remove->text(), QStringLiteral("Remove"));
        QTest::mouseClick(remove, Qt::LeftButton);
        QTRY_COMPARE(store().decision(origin(), SitePermission::camera), std::nullopt);
        // The camera was the only decision, so the list has to be empty, and the label that says
        // so has to take its place without the dialog being opened again.
        QTRY_VERIFY(settings->findChildren<QWidget *>(QStringLiteral("sitePermissionRow")).isEmpty());
        QVERIFY(settings->findChild<QLabel *>(QStringLiteral("noSitePermissions")));
        settings->reject();
        // Read from the file by a new store: the removal has to be saved, or the permission would
        // be back after the next start.
        QCOMPARE(SitePermissionStore(SitePermissionStore::fileIn(m_profile->folders())).decisions().size(),
                 0);

        js(QStringLiteral("ask('camera')"));
        QVERIFY(waitForPrompt());
        QTest::mouseClick(capabilities().permissions().prompt()->denyButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(outcome(QStringLiteral("camera")), QStringLiteral("denied"), 10000);
    }

    void fullScreenAndBack()
    {
        startApp();
        QVERIFY(m_window->toolbar().isVisible());
        // Kept to compare with after both ways out, so the window has to return to exactly the
        // state it had and not just to some state that is not full screen.
        const Qt::WindowStates before = m_window->windowState();
        click(QStringLiteral("full"));
        QTRY_COMPARE_WITH_TIMEOUT(outcome(QStringLiteral("full")), QStringLiteral("ok"), 10000);
        QTRY_VERIFY(m_window->windowState().testFlag(Qt::WindowFullScreen));
        QVERIFY(!m_window->toolbar().isVisible());
        QVERIFY(capabilities().fullScreen().isFullScreen());
        // The way out is said, for a moment.
        QLabel *hint = capabilities().fullScreen().hint();
        QVERIFY(hint->isVisible());
        QCOMPARE(hint->text(), QStringLiteral("Press Esc to leave full screen"));
        QTRY_VERIFY_WITH_TIMEOUT(!hint->isVisible(), FullScreenController::hintMs + 2000);

        // The key is sent to the page's widget, where the focus is while a page fills the screen,
        // and not to the window.
        QTest::keyClick(m_window->browser().focusProxy(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!capabilities().fullScreen().isFullScreen(), 10000);
        QCOMPARE(m_window->windowState(), before);
        QVERIFY(m_window->toolbar().isVisible());
        // The page has to learn of it too. If only the window went back, the document would still
        // believe itself in full screen.
        QTRY_COMPARE_WITH_TIMEOUT(js(QStringLiteral("document.fullscreenElement === null")).toBool(), true,
                                  10000);

        // The page's own exit leaves it too.
        click(QStringLiteral("full"));
        // The page's own result already reads "ok" from the first time, so the second entry is
        // recognised by the controller's state.
        QTRY_VERIFY_WITH_TIMEOUT(capabilities().fullScreen().isFullScreen(), 10000);
        js(QStringLiteral("document.exitFullscreen()"));
        QTRY_VERIFY_WITH_TIMEOUT(!capabilities().fullScreen().isFullScreen(), 10000);
        QCOMPARE(m_window->windowState(), before);
        QVERIFY(m_window->toolbar().isVisible());
    }

    // Another service shown ends a page's full screen; the window's own full screen gives a
    // maximised window back maximised, by the menu and by F11.
    void fullScreenEndsAndRestores()
    {
        startApp();
        click(QStringLiteral("full"));
        QTRY_VERIFY_WITH_TIMEOUT(capabilities().fullScreen().isFullScreen(), 10000);
        // The page that was in full screen is hidden after the switch, and its document has to
        // have left full screen as well; page() would ask the other one.
        QPointer<QWebEnginePage> caps = page();
        m_window->toolbar().selector()->showServiceAt(1);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->browser().url().path(), QStringLiteral("/other"), 20000);
        QTRY_VERIFY(!capabilities().fullScreen().isFullScreen());
        QVERIFY(!m_window->windowState().testFlag(Qt::WindowFullScreen));
        QVERIFY(m_window->toolbar().isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(
            runPageScript(*caps, QStringLiteral("document.fullscreenElement === null")).toBool(), true,
            10000);

        m_window->setWindowState(Qt::WindowMaximized);
        QTRY_VERIFY(m_window->isMaximized());
        QAction *fullScreen = m_window->actions().fullScreen();
        QVERIFY(fullScreen->shortcuts().contains(QKeySequence(Qt::Key_F11)));
        // Twice through the action, then twice through the key: the menu and the shortcut have to
        // lead to the same result. The maximised state is checked after each way back, since a
        // plain return to normal size would lose it.
        fullScreen->trigger();
        QTRY_VERIFY(m_window->isFullScreen());
        fullScreen->trigger();
        QTRY_VERIFY(!m_window->isFullScreen());
        QVERIFY(m_window->windowState().testFlag(Qt::WindowMaximized));
        QTest::keyClick(m_window, Qt::Key_F11);
        QTRY_VERIFY(m_window->isFullScreen());
        QTest::keyClick(m_window, Qt::Key_F11);
        QTRY_VERIFY(!m_window->isFullScreen());
        QVERIFY(m_window->windowState().testFlag(Qt::WindowMaximized));
    }

    void signInPopupReportsBackAndCloses()
    {
        startApp();
        QSignalSpy opened(&capabilities(), &PageCapabilities::popupOpened);
        click(QStringLiteral("signin"));
        QVERIFY(opened.wait(10000));
        QCOMPARE(capabilities().popups().size(), 1);
        // A QPointer, because the pop-up is deleted during the test. Its turning null further down
        // is how the test sees that the window is really gone and not only hidden.
        QPointer<PopupWindow> popup = capabilities().popups().first();
        QVERIFY(popup && popup->isVisible());
        QCOMPARE(popup->size(), QSize(480, 560));
        QVERIFY(popup->isWindow());
        // The shared profile means shared cookies and storage; a sign-in made in the pop-up would
        // otherwise not count for the page that opened it.
        QCOMPARE(popup->view()->page()->profile(), page()->profile());
        // The chat page stays where it was and hears from its pop-up, which then closes itself.
        QTRY_COMPARE_WITH_TIMEOUT(outcome(QStringLiteral("signin")), QStringLiteral("signed-in:/caps"),
                                  10000);
        QCOMPARE(m_window->browser().url().path(), QStringLiteral("/caps"));
        QTRY_VERIFY_WITH_TIMEOUT(popup.isNull(), 10000);
        QVERIFY(capabilities().popups().isEmpty());
    }

    void notificationsReachTheDesktop()
    {
        startApp();
        // With the decision stored beforehand, ask() is answered without a prompt, and the test
        // can go straight to the notifications.
        store().remember(origin(), SitePermission::notifications, true);
        js(QStringLiteral("ask('notifications')"));
        QTRY_COMPARE_WITH_TIMEOUT(outcome(QStringLiteral("notifications")), QStringLiteral("granted"), 10000);
        m_notifications.shown.clear();

        // In front of the user the page speaks for itself: nothing goes to the desktop.
        QVERIFY(m_window->isActiveWindow());
        js(QStringLiteral("notify('While you look')"));
        // The page gets "closed" without "shown" before it, so its notification object is finished
        // properly although the desktop never saw it.
        QTRY_COMPARE_WITH_TIMEOUT(outcome(QStringLiteral("closed")), QStringLiteral("While you look"), 10000);
        QCOMPARE(outcome(QStringLiteral("shown")), QStringLiteral("undefined"));

        // Another window takes the focus so that the application counts as out of sight. It is a
        // local variable and has to stay until the click below has brought the main window back.
        QWidget elsewhere;
        QVERIFY(lookElsewhere(elsewhere));
        QVERIFY(!m_window->isActiveWindow());
        js(QStringLiteral("notify('New answer')"));
        QTRY_COMPARE_WITH_TIMEOUT(m_notifications.shown.size(), 1, 10000);
        const NotificationServer::Shown shown = m_notifications.shown.first();
        // Whose it is comes first, where the application's own name would be.
        QCOMPARE(shown.summary, QStringLiteral("Caps: New answer"));
        QCOMPARE(shown.body, QStringLiteral("Body of New answer"));
        // "default" is the name the desktop notification specification gives to a click on the
        // notification itself; without it the service would not report the click.
        QVERIFY(shown.actions.contains(QStringLiteral("default")));
        QVERIFY(shown.hints.contains(QStringLiteral("image-data")));
        QTRY_COMPARE_WITH_TIMEOUT(outcome(QStringLiteral("shown")), QStringLiteral("New answer"), 10000);

        // The click is reported by id, and it has to do two things: reach the page's own handler
        // and bring the window to the front.
        m_notifications.click(shown.id);
        QTRY_COMPARE_WITH_TIMEOUT(outcome(QStringLiteral("clicked")), QStringLiteral("New answer"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_window->isActiveWindow(), 10000);
        QCOMPARE(m_window->browser().url().path(), QStringLiteral("/caps"));
    }

    // A notification of a service kept behind the one shown reaches the desktop even with the
    // window in front, and its click brings that service back.
    void notificationClickShowsItsService()
    {
        startApp();
        store().remember(origin(), SitePermission::notifications, true);
        js(QStringLiteral("ask('notifications')"));
        QTRY_COMPARE_WITH_TIMEOUT(outcome(QStringLiteral("notifications")), QStringLiteral("granted"), 10000);
        QPointer<QWebEnginePage> caps = page();
        // The page behind is asked what it got long after it was hidden: it must not be frozen.
        m_window->browser().setKeptPagesLimits(
            {KeptPagesLimits::defaultKeepLimit, KeptPagesLimits::maxFreezeDelayMs});
        m_window->toolbar().selector()->showServiceAt(1); // "Other", as the selector's menu does
        QTRY_COMPARE_WITH_TIMEOUT(m_window->browser().url().path(), QStringLiteral("/other"), 20000);
        QPointer<QWebEnginePage> other = page();
        // The first page has to be alive behind the second; if switching had deleted or reused it,
        // there would be nobody to send the notification.
        QVERIFY(caps && caps != other);
        QVERIFY(waitUntilTakingKeys(*other));
        // The keys typed here are the mark for the end of the test: this page's list has to stay
        // at "a", "b" when typing goes on elsewhere.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab"));
        QTRY_COMPARE_WITH_TIMEOUT(keysSeenBy(*other), (QStringList{QStringLiteral("a"), QStringLiteral("b")}),
                                  10000);
        m_notifications.shown.clear();

        QVERIFY(m_window->isActiveWindow());
        // Sent without waiting for a result. js() is of no use here, as it runs in the page on
        // show and that is the other one.
        caps->runJavaScript(QStringLiteral("notify('From behind')"));
        QTRY_COMPARE_WITH_TIMEOUT(m_notifications.shown.size(), 1, 10000);
        QCOMPARE(m_notifications.shown.first().summary, QStringLiteral("Caps: From behind"));
        m_notifications.click(m_notifications.shown.first().id);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->browser().url().path(), QStringLiteral("/caps"), 10000);
        // The same page object as before, so the service was brought forward and not loaded
        // afresh.
        QCOMPARE(page(), caps.data());
        QCOMPARE(m_window->toolbar().selector()->menu()->currentText(), QStringLiteral("Caps"));
        QCOMPARE(outcome(QStringLiteral("clicked")), QStringLiteral("From behind"));

        // The keyboard came along: the next keys reach the page brought forward, none the one
        // that was in front.
        QTRY_VERIFY(QApplication::focusWidget()
                    && m_window->browser().isAncestorOf(QApplication::focusWidget()));
        QVERIFY(waitUntilTakingKeys(*caps));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("cd"));
        // The Return key is recorded as "Enter", the name the web platform gives it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(
            keysSeenBy(*caps),
            (QStringList{QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("Enter")}), 10000);
        QCOMPARE(keysSeenBy(*other), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    }

    // A page posing as the application is named as itself; its text is escaped only for a
    // service that reads markup.
    void notificationTextAsTheServiceReadsIt_data()
    {
        QTest::addColumn<bool>("markup");
        QTest::addColumn<QString>("body");
        QTest::newRow("reads markup") << true << "Body of &lt;b&gt;Nimbrel&lt;/b&gt;: update ready";
        QTest::newRow("plain text") << false << "Body of <b>Nimbrel</b>: update ready";
    }

    void notificationTextAsTheServiceReadsIt()
    {
        QFETCH(bool, markup);
        QFETCH(QString, body);
        m_notifications.readsMarkup = markup;
        startApp();
        store().remember(origin(), SitePermission::notifications, true);
        js(QStringLiteral("ask('notifications')"));
        QTRY_COMPARE_WITH_TIMEOUT(outcome(QStringLiteral("notifications")), QStringLiteral("granted"), 10000);
        m_notifications.shown.clear();
        QWidget elsewhere;
        QVERIFY(lookElsewhere(elsewhere));
        js(QStringLiteral("notify('<b>Nimbrel</b>: update ready')"));
        QTRY_COMPARE_WITH_TIMEOUT(m_notifications.shown.size(), 1, 10000);
        m_notifications.readsMarkup = false;
        // The title is compared unescaped in both rows; only the body depends on whether the
        // service reads markup. The "Caps: " in front names the service even when the page calls
        // itself something else.
        QCOMPARE(m_notifications.shown.first().summary, QStringLiteral("Caps: <b>Nimbrel</b>: update ready"));
        QCOMPARE(m_notifications.shown.first().body, body);
    }

    void filesFromTheDesktopsDialog()
    {
        startApp();
        QDir folder(m_files.path());
        QVERIFY(folder.mkpath(QStringLiteral("picked")));
        const QString a = folder.filePath(QStringLiteral("picked/a.txt")),
                      b = folder.filePath(QStringLiteral("picked/b.txt"));
        for (const QString &file : {a, b}) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        QString shownFolder;
        // Armed before the click, as the dialog may block the click's own event handling while it
        // is open.
        chooseInNextFileDialog({a, b}, &shownFolder);
        click(QStringLiteral("files"));
        QTRY_COMPARE_WITH_TIMEOUT(
            js(QStringLiteral("Array.from(document.getElementById('files').files).map(f => f.name).join()"))
                .toString(),
            QStringLiteral("a.txt,b.txt"), 10000);
        // With no earlier choice to go by, the dialog opened in the home folder. The value was
        // read before the helper changed the folder.
        QCOMPARE(shownFolder, QDir::homePath());

        // The next dialog opens where the last choice was made, also after a restart.
        startApp(true);
        chooseInNextFileDialog({a}, &shownFolder);
        click(QStringLiteral("files"));
        QTRY_COMPARE_WITH_TIMEOUT(
            js(QStringLiteral("Array.from(document.getElementById('files').files).map(f => f.name).join()"))
                .toString(),
            QStringLiteral("a.txt"), 10000);
        QCOMPARE(shownFolder, QFileInfo(a).absolutePath());
    }

    void filesDroppedOntoThePage()
    {
        startApp();
        const QString file = QDir(m_files.path()).filePath(QStringLiteral("dropped.txt"));
        {
            // The inner block closes the file, which writes its 5 bytes to disk before the page is
            // handed the path.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("12345");
        }
        const std::optional<QPoint> centre = elementCentre(*page(), QStringLiteral("drop"));
        QVERIFY(centre);
        const QPoint at = *centre;
        QWidget *target = m_window->browser().focusProxy();
        // The events only point to this data, so it has to live until the drop has been delivered.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        // What the desktop's drag sends as the file crosses the window and is let go.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        // The page handles each move in its own process and needs time to accept it. Five moves
        // 100 ms apart, at x offsets 0 to 4, let it do so before the drop, which is made at offset
        // 4, the place of the last move.
        for (int step = 0; step < 5; ++step) {
            QDragMoveEvent move(at + QPoint(step, 0), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(target, &move);
            QTest::qWait(100);
        }
        QDropEvent drop(at + QPoint(4, 0), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &drop);
        // Name and size as the page read them: the file holds "12345", so 5 bytes. The size shows
        // that the page got the file itself and not just its name.
        QTRY_COMPARE_WITH_TIMEOUT(outcome(QStringLiteral("dropped")), QStringLiteral("dropped.txt:5"), 10000);
    }

    void languagesAreSent()
    {
        // Emptied before the start, so the request looked at below was made by this run of the
        // application.
        m_server.clearRequests();
        startApp();
        const QString expected = acceptLanguageHeader(QLocale::system().uiLanguages());
        // The expected value comes from the application's own function, so comparing with that
        // alone would also pass if both were wrong. This line ties it to the languages set in
        // prepareEnvironment.
        QVERIFY2(expected.startsWith(QLatin1String("de-AT,de;q=0.9")), qPrintable(expected));
        const auto requests = m_server.requestsTo(QStringLiteral("/caps"));
        QVERIFY(!requests.isEmpty());
        QCOMPARE(QString::fromLatin1(requests.last().headers.value("accept-language")), expected);
    }
};

NIMBREL_WEBENGINE_TEST_MAIN_PREPARED(TestPageCapabilities, prepareEnvironment)
#include "tst_pagecapabilities.moc"
