/*
 * Drives a complete application window over a real web engine, with pages and downloads served by
 * a local HTTP server whose answers each test can change. A test first calls startApp, which
 * builds a profile, the application and its window. It then sends clicks and keys to the page's
 * render widget and waits for the download list, dialogs or page script to show the result. The
 * server outlives the single tests, so a response set in one remains for the next. The application
 * is torn down after each test, while the profile stays until the next fresh start, which lets a
 * test restart on the same files.
 */
#include "app/appstate.h"
#include "app/mainwindowcontroller.h"
#include "app/mainwindow.h"
#include "app/windowactions.h"
#include "app/nimbrelapp.h"
#include "app/pagetools.h"
#include "browser/findbar.h"
#include "browser/hostzoomstore.h"
#include "browser/browserview.h"
#include "browser/zoomcontroller.h"
#include "downloads/downloadcoordinator.h"
#include "downloads/downloadlistmodel.h"
#include "downloads/downloadslistview.h"
#include "pagescript.h"
#include "testapp.h"
#include "testhttpserver.h"
#include "testprofile.h"
#include "webenginetestmain.h"

#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

namespace {

using State = DownloadItem::State;

// Gives a body whose content depends on position, so that lost, shifted or repeated blocks show up
// in a comparison. With step 13, byte 19 is 247 and byte 20 is 260 % 256 = 4.
QByteArray patternBytes(int size, int step)
{
    // Uninitialized skips a fill that would be wasted, since the loop writes each byte.
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * step) % 256);
    return bytes;
}

// The Content-Disposition header makes the engine download the answer instead of showing it, and
// proposes the file name. The name goes between the quotes unescaped, so it must hold no quote of
// its own.
TestHttpServer::Response attachment(const QByteArray &body, const QByteArray &fileName)
{
    TestHttpServer::Response response{200, body, "application/octet-stream", {}, 0, false};
    response.headers.insert("Content-Disposition", "attachment; filename=\"" + fileName + "\"");
    return response;
}

// 17 matches of "kettle", spread over several elements and cases.
QByteArray findFixture()
{
    QByteArray text;
    // Indexes 0, 3, 6, 9, 12 and 15 give six capitalised words and the other eleven are lower
    // case, so a count of 17 is reached only by a search that ignores case.
    for (int i = 0; i < 17; ++i)
        text += (i % 3 == 0 ? "<p>Kettle " : "<p>the kettle ") + QByteArray::number(i) + "</p>";
    return text;
}

// The targets sit at fixed places that do not overlap, 40 pixels apart, so a click on an element's
// centre hits that element alone. The word counted by the find test must not appear outside the
// fixture. The script fills its blob with the same formula as patternBytes(70000, 7), and the
// download test compares the two; change one and the other must follow.
const QByteArray toolsPage =
    "<html><head><title>Tools page</title><style>a, img {position: absolute; left: 10px; width: 160px;"
    " height: 30px; display: block;} body {margin: 0}</style></head><body>"
    "<a id=report href=/report style='top: 10px'>report</a>"
    "<a id=climb href=/climb style='top: 50px'>climb</a>"
    "<a id=cut href=/cut style='top: 90px'>cut</a>"
    "<a id=blob download='notes.txt' style='top: 130px'>blob</a>"
    "<a id=plain href='https://chat.example/some/thread' style='top: 170px'>plain link</a>"
    "<img id=pixel src=/pixel.svg style='top: 210px; width: 40px; height: 40px'>"
    "<div style='position: absolute; top: 300px'>"
    + findFixture()
    + "</div>"
      "<script>const bytes = new Uint8Array(70000);"
      "for (let i = 0; i < bytes.length; ++i) bytes[i] = (i * 7) % 256;"
      "document.getElementById('blob').href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));"
      "</script></body></html>";

// The 40 pixel size also matters to the test that swaps this image for another and checks its
// natural width.
const QByteArray pixel =
    "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40'><rect width='40' height='40' fill='red'/></svg>";

} // namespace

// The tools around the page on the real engine, against this test's own server: downloads,
// find, zoom, the menu bar with its shortcuts, the context menu, and saving as PDF.
class TestPageToolsView : public QObject
{
    Q_OBJECT

    TestHttpServer m_server;
    // Declared before m_app, so it is destroyed after it: the application never outlives the
    // folders it works in.
    std::unique_ptr<TestProfile> m_profile;
    std::unique_ptr<NimbrelApp> m_app;
    // Owned by the application, so it is valid only between startApp and the reset of m_app.
    MainWindow *m_window = nullptr;
    // Addresses the application handed to the desktop, in order, as collected by opened().
    QList<QUrl> m_opened;

    // This and the accessors below look their object up on each call, so after a restart they
    // reach the new window and not the one that is gone.
    QWebEngineView &view() const { return m_window->browser(); }
    PageTools &tools() const { return m_window->tools(); }
    WindowActions &actions() const { return m_window->actions(); }
    DownloadListModel &downloads() const { return m_app->downloads().list(); }
    QString downloadsFolder() const { return m_profile->folders().downloads; }
    // QWebEngineView does not handle input itself; its focus proxy is the widget that takes mouse
    // and key events for the page. It can be null until the engine has created it, which is why
    // startApp waits for it.
    QWidget *renderWidget() const { return view().focusProxy(); }

    // Runs the script in the page now shown and hands back its value, which lets tests poll page
    // state inside QTRY macros.
    QVariant js(const QString &script) { return runPageScript(*view().page(), script); }

    // Sends real mouse events at the element's centre, so the page sees a user's click and not a
    // scripted one. An id that is not found falls back to the point (0, 0), and the test then
    // fails at its next wait.
    void click(const QString &id, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPoint at = elementCentre(*view().page(), id).value_or(QPoint());
        QTest::mouseMove(renderWidget(), at);
        QTest::mouseClick(renderWidget(), button, {}, at);
    }

    // Returns true only if a load finished within 20 seconds and reported success.
    bool loadAndWait(const QUrl &url)
    {
        // The spy has to exist before the load is asked for, or a quick finish could be missed.
        QSignalSpy loaded(&view(), &QWebEngineView::loadFinished);
        m_window->controller().open(url, OpenOrigin::dialogLink);
        return loaded.wait(20000) && loaded.first().first().toBool();
    }

    // Starts the application on the tools page; with `keepProfile`, over the last run's files.
    void startApp(bool keepProfile = false)
    {
        // A new profile is made on a plain start, or when there is none to keep. A test that
        // starts a second time must pass true, because otherwise the old profile would be replaced
        // while its application still runs.
        if (!keepProfile || !m_profile) {
            m_profile = std::make_unique<TestProfile>();
            m_profile->startOn({{QStringLiteral("Tools"), m_server.url(QStringLiteral("/tools"))}});
        }
        // makeTestApp runs before its result is assigned, so without this reset the old and new
        // applications would exist together.
        m_app.reset(); // one profile on the browser's data folder at a time
        m_app = makeTestApp(*m_profile, m_server);
        QVERIFY(showInFront(*m_app));
        m_window = m_app->mainWindow();
        QCOMPARE(view().url().path(), QStringLiteral("/tools"));
        QTRY_VERIFY(renderWidget());
        // Key events in the tests count on the page having the focus, as it would after a user
        // clicked into it.
        renderWidget()->setFocus();
    }

    // The newest entry once `count` downloads are listed and none runs.
    std::optional<DownloadItem> waitForSettled(int count)
    {
        // The count must match exactly, so a surplus download also ends in the timeout. Checking
        // the count together with the running state keeps this from returning before a just
        // clicked download has been listed.
        if (!QTest::qWaitFor([&] { return downloads().rowCount() == count && !downloads().hasRunning(); },
                             20000)) {
            // On a timeout the state and byte counts of each entry go to the log, since the caller
            // only sees an empty result.
            for (const DownloadItem &item : downloads().items())
                qWarning("download %s: state %d, %lld of %lld bytes", qPrintable(item.fileName),
                         int(item.state), item.receivedBytes, item.totalBytes);
            return std::nullopt;
        }
        // The list is ordered newest first, so this is the download started last.
        return downloads().items().first();
    }

    // Finds the row by download id and not by position, since a newer download moves the older
    // rows. Gives null if no row has that id.
    DownloadRow *rowFor(int id) const
    {
        for (DownloadRow *row : tools().downloadsList().rows()) {
            if (row->id() == id)
                return row;
        }
        return nullptr;
    }

    // Answers the next file dialog with `path`.
    void answerFileDialog(const QString &path)
    {
        // The dialog appears some time after the command that asks for it, hence the wait before
        // it is used.
        QTRY_VERIFY(qobject_cast<QFileDialog *>(QApplication::activeModalWidget()));
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        dialog->selectFile(path);
        // The dialog asks whether the file is to be replaced within its own accept, so the
        // watch for that question ends when accept returns.
        const std::unique_ptr<QTimer> replacing = QFileInfo::exists(path) ? confirmReplacingSoon() : nullptr;
        // QFileDialog declares accept as protected while QDialog has it public, so the call goes
        // through the base class; being virtual, it still runs the file dialog's version.
        static_cast<QDialog *>(dialog)->accept(); // the file dialog's own accept, as its Save button does
    }

    // The file dialog asks, in a loop of its own, whether an existing file is to be replaced;
    // this clicks its "Yes" once it shows.
    std::unique_ptr<QTimer> confirmReplacingSoon()
    {
        // The caller holds the returned timer, and destroying it ends the watch. The lambda keeps
        // only a plain pointer, which is good for as long as the timer that calls it exists.
        auto poll = std::make_unique<QTimer>();
        connect(poll.get(), &QTimer::timeout, this, [timer = poll.get()] {
            auto *question = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // Until the question shows, the active modal widget is the file dialog itself, the
            // cast gives null and the next tick tries again.
            if (!question || !question->button(QMessageBox::Yes))
                return;
            // Stopped before the click, so that a tick handled while the click is processed cannot
            // press the button twice.
            timer->stop();
            QTest::mouseClick(question->button(QMessageBox::Yes), Qt::LeftButton);
        });
        // Started before accept is called: accept blocks in the question's own loop, and only a
        // timer served by that loop can answer it.
        poll->start(50);
        return poll;
    }

    // Right-clicks the element and waits up to 5 seconds for the popup, which comes only after the
    // page has reported what lies under the pointer. Returns null if none shows. Callers close the
    // menu themselves after triggering an entry.
    QMenu *openContextMenu(const QString &id)
    {
        click(id, Qt::RightButton);
        if (!QTest::qWaitFor([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }, 5000))
            return nullptr;
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    }

    // Compares the whole text, so an entry with a mnemonic mark or a different ellipsis is not
    // found and gives null.
    static QAction *entry(QMenu *menu, const QString &text)
    {
        for (QAction *action : menu->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

public slots:
    // Qt calls this by its name, given as a string to setUrlHandler, so renaming it means changing
    // those calls too. It stands under public slots because Qt Test runs the private slots as
    // tests.
    void opened(const QUrl &url) { m_opened << url; }

private slots:
    // Sets up what the tests share: any path without an answer of its own gets the plain
    // "elsewhere" page, while /cut, /slow and /photo.svg are set by the tests that use them.
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_server.setDefaultResponse(TestHttpServer::html("<html><body>elsewhere</body></html>"));
        m_server.setResponse(QStringLiteral("/tools"), TestHttpServer::html(toolsPage));
        m_server.setResponse(QStringLiteral("/pixel.svg"), {200, pixel, "image/svg+xml", {}, 0, false});
        // Answers with an empty list as JSON; otherwise the default HTML page would be returned
        // for this path.
        m_server.setResponse(QStringLiteral("/api/notifications/pending"),
                             TestHttpServer::json("{\"notifications\":[]}"));
        m_server.setResponse(QStringLiteral("/report"), attachment(patternBytes(150000, 13), "report.pdf"));
        m_server.setResponse(QStringLiteral("/climb"), attachment("climbed", "../../nimbrel-climbed-out"));
        // With these handlers, opening a file or an https link ends up in m_opened instead of
        // starting a program on the machine that runs the tests.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "opened");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "opened");
    }

    // The handlers point at this object, so they have to be removed before it is destroyed.
    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }

    // Runs after each test, failed ones included. Ending the application here also lets the next
    // startApp replace the profile with nothing running on it.
    void cleanup()
    {
        m_app.reset();
        m_window = nullptr;
        m_opened.clear();
    }

    // Four downloads in one run, each waited for with a growing count: two of the same name beside
    // an older file, one generated by the page, and one whose proposed name contains parent
    // folders.
    void downloadsLandWithTheirBytesUnderUniqueNames()
    {
        startApp();
        QVERIFY(!tools().isDownloadsButtonShown());
        // Put in place before the first click, so report.pdf is taken and the download has to
        // become "report (1).pdf"; the second then becomes "report (2).pdf".
        const QString older = m_profile->writeFile(QStringLiteral("Downloads/report.pdf"), "an older report");

        click(QStringLiteral("report"));
        const std::optional<DownloadItem> report = waitForSettled(1);
        QVERIFY(report);
        QCOMPARE(report->state, State::finished);
        QCOMPARE(report->fileName, QStringLiteral("report (1).pdf"));
        QCOMPARE(report->folder, downloadsFolder());
        QCOMPARE(TestProfile::readFile(report->path()), patternBytes(150000, 13));
        QCOMPARE(report->totalBytes, 150000);
        // The file that was there first must keep its content, which shows that the new one was
        // not written over it.
        QCOMPARE(TestProfile::readFile(older), QByteArray("an older report"));
        QVERIFY(tools().isDownloadsButtonShown());

        click(QStringLiteral("report"));
        QVERIFY(waitForSettled(2));
        QCOMPARE(downloads().items().first().fileName, QStringLiteral("report (2).pdf"));

        // A generated file: the page's own blob address, started by a real click.
        click(QStringLiteral("blob"));
        const std::optional<DownloadItem> notes = waitForSettled(3);
        QVERIFY(notes);
        QCOMPARE(notes->state, State::finished);
        QCOMPARE(notes->fileName, QStringLiteral("notes.txt"));
        QCOMPARE(TestProfile::readFile(notes->path()), patternBytes(70000, 7));

        // A name that climbs out of the folder stays inside it.
        click(QStringLiteral("climb"));
        const std::optional<DownloadItem> climbed = waitForSettled(4);
        QVERIFY(climbed);
        QCOMPARE(climbed->state, State::finished);
        QCOMPARE(QFileInfo(climbed->path()).absolutePath(), QFileInfo(downloadsFolder()).absoluteFilePath());
        QVERIFY(!climbed->fileName.contains(QLatin1Char('/')));
        QCOMPARE(TestProfile::readFile(climbed->path()), QByteArray("climbed"));
        // (A name of its own: beside the temporary profile may be anything, a clone called x.)
        QVERIFY(!QFileInfo::exists(QDir(m_profile->root()).filePath(QStringLiteral("nimbrel-climbed-out"))));
        // The proposed name goes up two levels. From the Downloads folder the first level is the
        // profile's root, checked above, and the second is the folder that holds the root, checked
        // here.
        QVERIFY(
            !QFileInfo::exists(QDir(m_profile->root()).filePath(QStringLiteral("../nimbrel-climbed-out"))));

        // The list shows each one with what can be done with it now.
        DownloadRow *row = rowFor(report->id);
        QVERIFY(row);
        QCOMPARE(row->nameLabel()->text(), QStringLiteral("report (1).pdf"));
        QVERIFY(row->statusLabel()->text().startsWith(QStringLiteral("Finished")));
        QVERIFY(!row->command(QStringLiteral("Open"))->isHidden());
        QVERIFY(!row->command(QStringLiteral("Show in Folder"))->isHidden());
        QVERIFY(row->command(QStringLiteral("Cancel"))->isHidden());
        QVERIFY(row->command(QStringLiteral("Retry"))->isHidden());
        QTest::mouseClick(row->command(QStringLiteral("Open")), Qt::LeftButton);
        // Exactly one address, so the downloads themselves opened nothing.
        QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(report->path())});

        // Without a file manager on the session bus, the folder itself is opened.
        const QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
        const QString fileManager = QStringLiteral("org.freedesktop.FileManager1");
        // The interface is null when there is no session bus. If a file manager is running, or
        // could be started by the bus, this step is left out, as the command would not fall back
        // to opening the folder.
        if (!bus
            || (!bus->isServiceRegistered(fileManager)
                && !bus->activatableServiceNames().value().contains(fileManager))) {
            QTest::mouseClick(row->command(QStringLiteral("Show in Folder")), Qt::LeftButton);
            // The second address follows the one from Open above.
            QTRY_COMPARE(m_opened.size(), 2);
            QCOMPARE(m_opened.last(), QUrl::fromLocalFile(downloadsFolder()));
        }
    }

    // The server sends 100000 of the 400000 announced bytes and closes, which has to end as a
    // failure that leaves no file. Retry then has to complete the same entry.
    void cutOffDownloadFailsAndRetries()
    {
        startApp();
        const QByteArray body = patternBytes(400000, 3);
        TestHttpServer::Response cut = attachment(body, "cut.bin");
        cut.cutOffAfter = 100000;
        m_server.setResponse(QStringLiteral("/cut"), cut);

        click(QStringLiteral("cut"));
        const std::optional<DownloadItem> failed = waitForSettled(1);
        QVERIFY(failed);
        QCOMPARE(failed->state, State::failed);
        QCOMPARE(failed->failureReason, QStringLiteral("The transfer stopped before the file was complete"));
        // Kept because the retry is followed by id: the entry must be the same one, not a new one
        // beside it.
        const int id = failed->id;
        // Nothing under the final name, and nothing half-written beside it once the engine has
        // let go of its part, which it removes on its own file thread a moment after the failure.
        QVERIFY(!QFileInfo::exists(QDir(downloadsFolder()).filePath(QStringLiteral("cut.bin"))));
        QTRY_COMPARE_WITH_TIMEOUT(QDir(downloadsFolder()).entryList(QDir::Files | QDir::Hidden),
                                  QStringList(), 5000);

        DownloadRow *row = rowFor(id);
        QVERIFY(row);
        QCOMPARE(row->statusLabel()->text(), QStringLiteral("Failed \u00B7 ") + failed->failureReason);
        QVERIFY(row->command(QStringLiteral("Open"))->isHidden());
        QVERIFY(!row->command(QStringLiteral("Retry"))->isHidden());

        // The server answers in full now: the same entry finishes.
        m_server.setResponse(QStringLiteral("/cut"), attachment(body, "cut.bin"));
        QTest::mouseClick(row->command(QStringLiteral("Retry")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(downloads().item(id)->state, State::finished, 20000);
        // Still one entry, so the retry reused the failed one.
        QCOMPARE(downloads().rowCount(), 1);
        QCOMPARE(TestProfile::readFile(downloads().item(id)->path()), body);
    }

    // Holds a download in mid-transfer to check the progress display, then cancels it.
    void runningDownloadIsShownAndCancelled()
    {
        startApp();
        TestHttpServer::Response slow = attachment(patternBytes(300000, 5), "slow.bin");
        slow.cutOffAfter = 120000;
        // After 120000 bytes the server keeps the connection open for 60 seconds, longer than the
        // waits below, so the download neither ends nor moves on while it is examined.
        slow.closeAfterCutOffMs = 60000;
        m_server.setResponse(QStringLiteral("/slow"), slow);
        // The existing link is pointed at the slow answer, so the download still starts with a
        // real click.
        js(QStringLiteral("document.getElementById('cut').href = '/slow'"));
        click(QStringLiteral("cut"));
        QTRY_VERIFY_WITH_TIMEOUT(
            downloads().rowCount() == 1 && downloads().items().first().receivedBytes >= 120000, 20000);
        const DownloadItem &item = downloads().items().first();
        QCOMPARE(item.state, State::running);
        // 120000 of 300000 bytes is 0.4. The bar shows the same share as 400, that is in
        // thousandths, and the status text counts a kB as 1000 bytes.
        QCOMPARE(downloads().runningFraction(), std::optional(0.4));
        DownloadRow *row = rowFor(item.id);
        QVERIFY(row);
        QCOMPARE(row->progressBar()->value(), 400);
        QVERIFY(row->statusLabel()->text().startsWith(QStringLiteral("120.0 kB of 300.0 kB")));
        QVERIFY(!row->command(QStringLiteral("Cancel"))->isHidden());
        QTest::mouseClick(row->command(QStringLiteral("Cancel")), Qt::LeftButton);
        // The state is read from the list anew on each try, since cancelling completes only after
        // the engine has answered.
        QTRY_COMPARE_WITH_TIMEOUT(downloads().items().first().state, State::cancelled, 10000);
        // The engine lets go of the part it wrote on its own file thread, a moment after the
        // state has changed; then nothing of it is left.
        QTRY_COMPARE_WITH_TIMEOUT(QDir(downloadsFolder()).entryList(QDir::Files | QDir::Hidden),
                                  QStringList(), 5000);
    }

    // Leaves one finished and one failed download, restarts on the same profile and compares the
    // two lists.
    void listSurvivesRestart()
    {
        startApp();
        click(QStringLiteral("report"));
        QVERIFY(waitForSettled(1));
        m_server.setResponse(QStringLiteral("/cut"), [] {
            TestHttpServer::Response cut = attachment(patternBytes(50000, 1), "cut.bin");
            cut.cutOffAfter = 1000;
            return cut;
        }());
        click(QStringLiteral("cut"));
        QVERIFY(waitForSettled(2));
        // A copy, as the restart destroys the model that holds the original.
        const QList<DownloadItem> before = downloads().items();

        startApp(true);
        const QList<DownloadItem> &after = downloads().items();
        QCOMPARE(after.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(after.at(i).fileName, before.at(i).fileName);
            QCOMPARE(after.at(i).folder, before.at(i).folder);
            QCOMPARE(after.at(i).totalBytes, before.at(i).totalBytes);
            QCOMPARE(after.at(i).state, before.at(i).state);
        }
        // Newest first again: the cut off download was started last and so comes at index 0.
        QCOMPARE(after.at(0).state, State::failed);
        QCOMPARE(after.at(1).state, State::finished);
        QVERIFY(tools().isDownloadsButtonShown());
        QCOMPARE(tools().downloadsList().rows().size(), 2);
    }

    // Walks through the matches with the keyboard. Typing selects the first, two Returns lead to
    // the third, and Shift+Return goes back to the second.
    void findCountsMatches()
    {
        startApp();
        QTest::keyClick(renderWidget(), Qt::Key_F, Qt::ControlModifier);
        FindBar &bar = tools().findBar();
        QTRY_VERIFY(bar.isVisible());
        QTRY_VERIFY(bar.field()->hasFocus());
        QTest::keyClicks(bar.field(), QStringLiteral("kettle"));
        QTRY_COMPARE_WITH_TIMEOUT(bar.countLabel()->text(), QStringLiteral("1 of 17"), 5000);
        QTest::keyClick(bar.field(), Qt::Key_Return);
        QTest::keyClick(bar.field(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(bar.countLabel()->text(), QStringLiteral("3 of 17"), 5000);
        QTest::keyClick(bar.field(), Qt::Key_Return, Qt::ShiftModifier);
        QTRY_COMPARE_WITH_TIMEOUT(bar.countLabel()->text(), QStringLiteral("2 of 17"), 5000);
        QVERIFY(!bar.field()->property("noMatch").toBool());

        // Added to what the field already holds, so the search is now for "kettlezz", which the
        // page does not contain.
        QTest::keyClicks(bar.field(), QStringLiteral("zz"));
        QTRY_COMPARE_WITH_TIMEOUT(bar.countLabel()->text(), QStringLiteral("No matches"), 5000);
        QVERIFY(bar.field()->property("noMatch").toBool());

        QTest::keyClick(bar.field(), Qt::Key_Escape);
        QVERIFY(!bar.isVisible());
        QTRY_VERIFY(renderWidget()->hasFocus());

        // Opened again, it searches for what it held.
        QTest::keyClick(renderWidget(), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(bar.isVisible());
        // The old text comes back selected, so typing would replace it.
        QCOMPARE(bar.field()->selectedText(), QStringLiteral("kettlezz"));
    }

    // Steps through the levels 0.9, 1.0, 1.1 and 1.25, then checks that the level belongs to the
    // host and survives a restart.
    void zoomIsKeptPerHost()
    {
        startApp();
        QLabel *indicator = tools().zoom().indicator();
        QTest::keyClick(renderWidget(), Qt::Key_Plus, Qt::ControlModifier);
        QTRY_COMPARE(view().zoomFactor(), 1.1);
        QVERIFY(indicator->isVisible());
        QCOMPARE(indicator->text(), QStringLiteral("110%"));
        // Two steps down from 1.1 pass 1.0 and end at 0.9.
        QTest::keyClick(renderWidget(), Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(renderWidget(), Qt::Key_Minus, Qt::ControlModifier);
        QTRY_COMPARE(view().zoomFactor(), 0.9);
        QTest::keyClick(renderWidget(), Qt::Key_0, Qt::ControlModifier);
        QTRY_COMPARE(view().zoomFactor(), 1.0);
        // Ctrl with the equals key must zoom in as well, since on many keyboards plus is Shift and
        // that key.
        QTest::keyClick(renderWidget(), Qt::Key_Equal, Qt::ControlModifier);
        QTRY_COMPARE(view().zoomFactor(), 1.1);
        // Control+wheel: one notch is one level.
        const QPoint at(200, 200);
        // Qt counts wheel angles in eighths of a degree, and 120 is the usual 15 degree notch. One
        // notch takes 1.1 to 1.25.
        QWheelEvent wheel(at, renderWidget()->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(renderWidget(), &wheel);
        QTRY_COMPARE(view().zoomFactor(), 1.25);
        QCOMPARE(indicator->text(), QStringLiteral("125%"));
        // The indicator goes away by itself; nothing here closes it.
        QTRY_VERIFY_WITH_TIMEOUT(!indicator->isVisible(), 3000);

        // Another host has its own zoom; coming back brings this one back.
        QVERIFY(loadAndWait(QUrl(QStringLiteral("http://localhost:%1/tools").arg(m_server.port()))));
        QTRY_COMPARE(view().zoomFactor(), 1.0);
        QVERIFY(loadAndWait(m_server.url(QStringLiteral("/tools"))));
        QTRY_COMPARE(view().zoomFactor(), 1.25);

        startApp(true);
        QTRY_COMPARE(view().zoomFactor(), 1.25);
        // Reads the stored file through a separate store object. Asking for "/" though the zoom
        // was set on /tools shows that the path plays no part.
        QCOMPARE(HostZoomStore(QDir(m_profile->nimbrelData()).filePath(QStringLiteral("zoom.json")))
                     .factorFor(m_server.url(QStringLiteral("/"))),
                 1.25);
    }

    // Turns each menu into one line of text and compares them all, then tries the commands that
    // change the window or the history.
    void menuBarInTheDesktopsConventions()
    {
        startApp();
        QStringList menus;
        for (QAction *menu : m_window->menuBar()->actions()) {
            QStringList entries;
            for (QAction *action : menu->menu()->actions()) {
                // Hidden actions are left out, so the expected lines describe what a user sees. A
                // new visible entry or separator has to be added there as well.
                if (action->isVisible())
                    entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
            }
            menus << menu->text() + QStringLiteral(": ") + entries.join(QStringLiteral(", "));
        }
        const QStringList expected{
            QStringLiteral("&File: Save Conversation, -, Save Page as PDF\u2026, Print\u2026, -, Quit"),
            QStringLiteral("&Edit: Undo, Redo, -, Cut, Copy, Paste, Select All, -, Find\u2026, -, Settings"),
            QStringLiteral(
                "&View: Reload, Stop, -, Zoom In, Zoom Out, Actual Size, -, Full Screen, Address Mode, -, Compare"),
            QStringLiteral("&Go: Back, Forward, Home, -, Library, -, Tools"),
            QStringLiteral("&Help: Help, Check for App Updates, -, About Nimbrel"),
        };
        QCOMPARE(menus, expected);
        QCOMPARE(actions().find()->shortcut(), QKeySequence(QKeySequence::Find));
        QCOMPARE(actions().back()->shortcut(), QKeySequence(QKeySequence::Back));
        QCOMPARE(actions().addressMode()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+U")));

        // Address Mode from the menu and from its key, once each.
        AppState &state = m_window->appState();
        actions().addressMode()->trigger();
        QTRY_VERIFY(state.isURLMode());
        QVERIFY(actions().addressMode()->isChecked());
        // Created after the switch from the menu, so it counts only the key's effect. Two signals
        // would mean that one key press was handled twice.
        QSignalSpy toggled(&state, &AppState::isURLModeChanged);
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        // Sent to whichever widget has the focus now, as entering Address Mode can move it away
        // from the page.
        QTest::keyClick(focused, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(!state.isURLMode());
        QCOMPARE(toggled.count(), 1);

        actions().fullScreen()->trigger();
        QTRY_VERIFY(m_window->isFullScreen());
        QVERIFY(actions().fullScreen()->isChecked());
        actions().fullScreen()->trigger();
        QTRY_VERIFY(!m_window->isFullScreen());

        // Go: Alt+Left and Alt+Right, as real keys on the page.
        QVERIFY(loadAndWait(m_server.url(QStringLiteral("/second"))));
        QTRY_VERIFY(actions().back()->isEnabled());
        // The keys must reach the page itself, so that the shortcuts are shown to work with the
        // focus there.
        renderWidget()->setFocus();
        QTest::keyClick(renderWidget(), Qt::Key_Left, Qt::AltModifier);
        QTRY_COMPARE_WITH_TIMEOUT(view().url().path(), QStringLiteral("/tools"), 10000);
        QTRY_VERIFY(actions().forward()->isEnabled());
        QTest::keyClick(renderWidget(), Qt::Key_Right, Qt::AltModifier);
        QTRY_COMPARE_WITH_TIMEOUT(view().url().path(), QStringLiteral("/second"), 10000);

        actions().about()->trigger();
        QTRY_VERIFY(m_window->openDialog());
        m_window->openDialog()->reject();
    }

    // Menu commands must act on the page's text field that had the focus. The effect is read back
    // from the field's value by script, with retries because the engine applies the edits in its
    // own time.
    void editCommandsGoWhereTheKeyboardWas()
    {
        startApp();
        // The field is placed between the image, which ends at 250 pixels, and the text starting
        // at 300.
        js(QStringLiteral(
            "document.body.insertAdjacentHTML('beforeend', '<textarea id=t style=\"position:absolute;top:260px\">"
            "</textarea>'); document.getElementById('t').focus();"));
        QApplication::clipboard()->setText(QStringLiteral("pasted words"));
        actions().paste()->trigger();
        QTRY_COMPARE(js(QStringLiteral("document.getElementById('t').value")).toString(),
                     QStringLiteral("pasted words"));
        actions().selectAll()->trigger();
        actions().cut()->trigger();
        QTRY_COMPARE(js(QStringLiteral("document.getElementById('t').value")).toString(), QString());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("pasted words"));
        actions().undo()->trigger();
        QTRY_COMPARE(js(QStringLiteral("document.getElementById('t').value")).toString(),
                     QStringLiteral("pasted words"));
    }

    // Opens the menu on a link and on an image, checks which entries each offers, and follows
    // those the application adds.
    void contextMenuAdditions()
    {
        startApp();
        QMenu *menu = openContextMenu(QStringLiteral("plain"));
        QVERIFY(menu);
        QVERIFY(entry(menu, QStringLiteral("Open Link in Browser")));
        QVERIFY(entry(menu, QStringLiteral("Copy Link Address")));
        // No tabs or other windows to open a link in; every entry named as the window's own.
        for (QAction *action : menu->actions()) {
            // Mnemonic marks are removed first, or the capital check would look at the mark
            // instead of the letter.
            const QString text = QString(action->text()).remove(QLatin1Char('&'));
            QVERIFY2(!text.contains(QStringLiteral("new tab"), Qt::CaseInsensitive)
                         && !text.contains(QStringLiteral("new window"), Qt::CaseInsensitive),
                     qPrintable(text));
            for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                // Words of up to three letters may be lower case: in "Open Link in Browser", "in"
                // passes and the other three words need their capital. Separators have no text and
                // so no words.
                QVERIFY2(word.size() <= 3 || word == QLatin1String("and") || word.at(0).isUpper(),
                         qPrintable(text));
            }
        }
        QAction *inspect = view().page()->action(QWebEnginePage::InspectElement);
        QVERIFY(menu->actions().contains(inspect));
        QVERIFY(inspect->isEnabled());
        entry(menu, QStringLiteral("Copy Link Address"))->trigger();
        menu->close();
        QTRY_COMPARE(QApplication::clipboard()->text(), QStringLiteral("https://chat.example/some/thread"));

        menu = openContextMenu(QStringLiteral("plain"));
        QVERIFY(menu);
        entry(menu, QStringLiteral("Open Link in Browser"))->trigger();
        menu->close();
        // The link went to the desktop's handler once, and the check that follows shows that the
        // page stayed where it was.
        QCOMPARE(m_opened, QList<QUrl>{QUrl(QStringLiteral("https://chat.example/some/thread"))});
        QCOMPARE(view().url().path(), QStringLiteral("/tools"));

        menu = openContextMenu(QStringLiteral("pixel"));
        QVERIFY(menu);
        QVERIFY(entry(menu, QStringLiteral("Copy Image")));
        QVERIFY(!entry(menu, QStringLiteral("Open Link in Browser")));
        QAction *saveAs = entry(menu, QStringLiteral("Save Image As\u2026"));
        QVERIFY(saveAs);
        // The engine's own entry, which saves without asking, is replaced.
        QVERIFY(!menu->actions().contains(view().page()->action(QWebEnginePage::DownloadImageToDisk)));
        // The dialog has to open without blocking: trigger() must return with it still showing,
        // because it is answered further down.
        saveAs->trigger();
        menu->close();
        const QString chosen = QDir(m_profile->root()).filePath(QStringLiteral("picked/red square.svg"));
        // Creates the folder beforehand, as the dialog is to accept a file in it.
        QDir().mkpath(QFileInfo(chosen).absolutePath());
        answerFileDialog(chosen);
        QTRY_VERIFY_WITH_TIMEOUT(
            downloads().rowCount() == 1 && downloads().items().first().state == State::finished, 20000);
        QCOMPARE(downloads().items().first().path(), chosen);
        QCOMPARE(TestProfile::readFile(chosen), pixel);

        // The menu is opened again so that the engine has a clicked element to inspect.
        menu = openContextMenu(QStringLiteral("plain"));
        QVERIFY(menu);
        inspect->trigger();
        menu->close();
        // The inspector is a window of its own, so it is looked for among the top-level widgets,
        // by title.
        const auto inspectorShown = [] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (widget->windowTitle() == QStringLiteral("Web Inspector") && widget->isVisible())
                    return true;
            }
            return false;
        };
        QTRY_VERIFY(inspectorShown());
    }

    // "Save Image As…" onto a file the user chose to replace: the old file stays as it was
    // until the new one is complete, so a download that ends without it keeps the old one.
    void unfinishedSaveOverAFileKeepsIt_data()
    {
        QTest::addColumn<bool>("cancelled"); // by the list's Cancel; else the server cuts it off
        QTest::newRow("cancelled") << true;
        QTest::newRow("cut off") << false;
    }

    // Loads the image in full, makes the server stall or break off at the next request, and saves
    // over an existing file. Then it repeats the save with a full answer to show that replacing
    // does work.
    void unfinishedSaveOverAFileKeepsIt()
    {
        QFETCH(bool, cancelled);
        startApp();
        // An image no cache may keep, so that the save fetches it again from the server.
        const QByteArray photo = "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40'><!--"
                                 + QByteArray(300000, 'p') + "--><rect width='40' height='40'/></svg>";
        TestHttpServer::Response whole{200, photo, "image/svg+xml", {{"Cache-Control", "no-store"}},
                                       0,   false};
        m_server.setResponse(QStringLiteral("/photo.svg"), whole);
        js(QStringLiteral("document.getElementById('pixel').src = '/photo.svg'"));
        // naturalWidth is 0 for an image that failed to load, so both conditions together mean
        // that it was really decoded.
        QTRY_VERIFY(js(QStringLiteral("document.getElementById('pixel').complete"
                                      " && document.getElementById('pixel').naturalWidth == 40"))
                        .toBool());
        TestHttpServer::Response part = whole;
        part.cutOffAfter = 100000;
        // Either the connection stays open for 60 seconds, leaving time to press Cancel, or it
        // closes after 200 ms and the download fails by itself.
        part.closeAfterCutOffMs = cancelled ? 60000 : 200;
        // Changed only now that the page has its image, so the short answer meets the save and not
        // the display.
        m_server.setResponse(QStringLiteral("/photo.svg"), part);

        const QString chosen = m_profile->writeFile(QStringLiteral("picked/photo.svg"),
                                                    "the user's own picture");
        QMenu *menu = openContextMenu(QStringLiteral("pixel"));
        QVERIFY(menu);
        QAction *saveAs = entry(menu, QStringLiteral("Save Image As\u2026"));
        QVERIFY(saveAs);
        saveAs->trigger();
        menu->close();
        answerFileDialog(chosen);
        if (cancelled) {
            // Cancel is pressed only once 100000 bytes have arrived, so there is partly received
            // data at that moment.
            QTRY_VERIFY_WITH_TIMEOUT(
                downloads().rowCount() == 1 && downloads().items().first().receivedBytes >= 100000, 20000);
            DownloadRow *row = rowFor(downloads().items().first().id);
            QVERIFY(row);
            QTest::mouseClick(row->command(QStringLiteral("Cancel")), Qt::LeftButton);
        }
        const std::optional<DownloadItem> settled = waitForSettled(1);
        QVERIFY(settled);
        QCOMPARE(settled->state, cancelled ? State::cancelled : State::failed);
        QCOMPARE(settled->path(), chosen);
        // Once the engine has let go of its part, only the user's file is left, unchanged.
        QTRY_COMPARE_WITH_TIMEOUT(
            QDir(QFileInfo(chosen).absolutePath()).entryList(QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("photo.svg")}, 5000);
        QCOMPARE(TestProfile::readFile(chosen), QByteArray("the user's own picture"));

        // Saved again in full, the new picture replaces it.
        m_server.setResponse(QStringLiteral("/photo.svg"), whole);
        menu = openContextMenu(QStringLiteral("pixel"));
        QVERIFY(menu);
        entry(menu, QStringLiteral("Save Image As\u2026"))->trigger();
        menu->close();
        answerFileDialog(chosen);
        // The second save is an entry of its own, unlike a retry, hence two rows with the newest
        // first.
        QTRY_VERIFY_WITH_TIMEOUT(
            downloads().rowCount() == 2 && downloads().items().first().state == State::finished, 20000);
        QCOMPARE(downloads().items().first().path(), chosen);
        QCOMPARE(TestProfile::readFile(chosen), photo);
    }

    // Saves the page through the file dialog and checks the written file, then only opens the
    // print dialog and closes it, so nothing is printed.
    void savePageAsPdfAndPrint()
    {
        startApp();
        actions().savePageAsPdf()->trigger();
        QTRY_VERIFY(qobject_cast<QFileDialog *>(QApplication::activeModalWidget()));
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QCOMPARE(dialog->directory().absolutePath(), QFileInfo(downloadsFolder()).absoluteFilePath());
        const QString path = QDir(downloadsFolder()).filePath(QStringLiteral("kept.pdf"));
        // Watching starts before the dialog is answered, since the engine may report at any time
        // after that.
        QSignalSpy printed(view().page(), &QWebEnginePage::pdfPrintingFinished);
        answerFileDialog(path);
        QVERIFY(printed.wait(20000));
        // The signal carries the file path first and the success flag second.
        QCOMPARE(printed.first().at(1).toBool(), true);
        const QByteArray pdf = TestProfile::readFile(path);
        QVERIFY(pdf.startsWith("%PDF-"));
        QVERIFY(pdf.size() > 1000);

        actions().print()->trigger();
        QTRY_VERIFY(qobject_cast<QPrintDialog *>(QApplication::activeModalWidget()));
        QApplication::activeModalWidget()->close();
    }

    // Two saves whose writing overlaps: each one's outcome is told about its own file,
    // whichever the engine answers first.
    void overlappingPdfSavesEachReportTheirOwnFile()
    {
        startApp();
        QStringList warnings;
        // Declared after warnings, which its handler writes to, so the timer is destroyed first.
        QTimer answerWarnings;
        connect(&answerWarnings, &QTimer::timeout, this, [&warnings] {
            // Checked every 50 ms. The title keeps the watch from touching other message boxes,
            // and clicking Ok clears the way for the next warning.
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || box->windowTitle() != QStringLiteral("Could Not Save the Page"))
                return;
            warnings << box->text();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        answerWarnings.start(50);

        // The first cannot be written: its folder goes while the engine renders the page.
        // The second is asked for while the engine is still at the first.
        const QString doomed = QDir(m_profile->root()).filePath(QStringLiteral("doomed"));
        // The folder must exist while the dialog is answered, and is removed once accept has
        // returned.
        QVERIFY(QDir().mkpath(doomed));
        const QString unwritable = QDir(doomed).filePath(QStringLiteral("first.pdf"));
        const QString second = QDir(downloadsFolder()).filePath(QStringLiteral("second.pdf"));
        QSignalSpy printed(view().page(), &QWebEnginePage::pdfPrintingFinished);
        actions().savePageAsPdf()->trigger();
        answerFileDialog(unwritable);
        QVERIFY(QDir(doomed).removeRecursively());
        actions().savePageAsPdf()->trigger();
        answerFileDialog(second);
        QTRY_COMPARE_WITH_TIMEOUT(printed.count(), 2, 20000);
        // The saves overlapped: the engine refused the second at once, before the first ended.
        QCOMPARE(printed.first().at(0).toString(), second);
        // A QMap returns its keys sorted, which is why the list it is compared with is sorted too.
        QMap<QString, bool> outcomes;
        for (const QList<QVariant> &signal : printed)
            outcomes.insert(signal.at(0).toString(), signal.at(1).toBool());
        QStringList both{unwritable, second};
        both.sort();
        QCOMPARE(outcomes.keys(), both);
        QCOMPARE(outcomes.value(unwritable), false);

        // One warning is expected for each path the engine reported as failed, so the texts are
        // checked against the engine's own outcomes and not against a fixed number.
        QStringList expected;
        for (const QString &path : {unwritable, second}) {
            if (!outcomes.value(path))
                expected << QStringLiteral("The page could not be saved as %1.").arg(path);
        }
        QTRY_COMPARE_WITH_TIMEOUT(warnings.size(), expected.size(), 5000);
        // Both lists are sorted because the order in which the warnings appear is not part of the
        // check.
        warnings.sort();
        expected.sort();
        QCOMPARE(warnings, expected);
        // None comes late, nor twice.
        QTest::qWait(500);
        QCOMPARE(warnings.size(), expected.size());
    }
};

// The class uses Q_OBJECT inside a .cpp file, so its meta-object code is included at the end,
// after the definition it needs.
NIMBREL_WEBENGINE_TEST_MAIN(TestPageToolsView)
#include "tst_pagetoolsview.moc"
