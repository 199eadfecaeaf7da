/*
 * Runs the whole program inside a web engine test process, against a local HTTP server and a
 * temporary profile, and follows saved conversations from the page to the Library window. Pages
 * are saved by key press, compared as Markdown with golden files, then searched, previewed,
 * copied, exported and deleted. The test functions run in the order they are declared and share
 * one application and one library folder. Later ones count on the files earlier ones left, so
 * adding, removing or reordering a save changes the numbers of hits expected further down.
 */
#include "app/appstate.h"
#include "app/mainwindowcontroller.h"
#include "app/mainwindow.h"
#include "app/windowactions.h"
#include "app/nimbrelapp.h"
#include "browser/htmlview.h"
#include "browser/browserview.h"
#include "library/conversationlibrary.h"
#include "library/librarycommands.h"
#include "library/libraryview.h"
#include "pagescript.h"
#include "testapp.h"
#include "testhttpserver.h"
#include "testprofile.h"
#include "webenginetestmain.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QWebEnginePage>

#include <memory>

namespace {

QByteArray fixture(const QString &name)
{
    // The fixtures macro must expand to a string literal, because it is joined to the subfolder at
    // compile time.
    return TestProfile::readFile(QStringLiteral(NIMBREL_LIBRARY_FIXTURES "/pages/") + name);
}

QString golden(const QString &name)
{
    return QString::fromUtf8(
        TestProfile::readFile(QStringLiteral(NIMBREL_LIBRARY_FIXTURES "/golden/") + name));
}

// The engine hands over the HTML through a callback, so this waits up to ten seconds with events
// running. The separate flag tells an empty page from an answer that has not come. After a timeout
// the result is empty.
QString pageHtml(QWebEnginePage &page)
{
    QString html;
    bool done = false;
    page.toHtml([&](const QString &text) {
        html = text;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        qWarning() << "the page gave no HTML";
    return html;
}

// Searches all descendants of the window and compares the whole text, so a button whose label
// holds an ampersand for its mnemonic must be asked for with it.
QPushButton *button(QWidget *window, const QString &text)
{
    for (QPushButton *candidate : window->findChildren<QPushButton *>())
        if (candidate->text() == text)
            return candidate;
    qWarning() << "no button" << text;
    return nullptr;
}

} // namespace

// Saving conversations from real pages of this test's own server, and the Library window on
// what was saved.
class TestLibraryView : public QObject
{
    Q_OBJECT

    TestHttpServer m_server;
    std::unique_ptr<TestProfile> m_profile;
    std::unique_ptr<NimbrelApp> m_app;
    // Borrowed from m_app: null until initTestCase, and not to be used after cleanupTestCase. The
    // accessors below all go through it or through m_app.
    MainWindow *m_window = nullptr;

    QWebEngineView &view() const { return m_window->browser(); }
    LibraryCommands &commands() const { return m_window->library(); }
    ConversationLibrary &library() const { return m_app->library(); }
    QString folder() const { return library().folder(); }
    // The web view passes keyboard input to this inner widget, so simulated keys are sent here and
    // not to the view itself.
    QWidget *renderWidget() const { return view().focusProxy(); }

    // Sorted by name, so that two listings can be compared directly to show that nothing was added
    // or removed.
    QStringList savedFiles() const
    {
        return QDir(folder()).entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name);
    }

    bool loadAndWait(const QString &path)
    {
        // The spy exists before the page is opened, so the end of a quick load is not missed. The
        // result is false both for a failed load and for none within 20 seconds; the spy's first
        // entry is read only after the wait succeeded.
        QSignalSpy loaded(&view(), &QWebEngineView::loadFinished);
        m_window->controller().open(m_server.url(path), OpenOrigin::dialogLink);
        return loaded.wait(20000) && loaded.first().first().toBool();
    }

    // Control+S as the user presses it, with the keyboard in the page; the saved file's path.
    QString pressSave()
    {
        QSignalSpy ended(&commands(), &LibraryCommands::saveEnded);
        renderWidget()->setFocus();
        QTest::keyClick(renderWidget(), Qt::Key_S, Qt::ControlModifier);
        // A timeout gives a text that is no path, since an empty string is a real answer: it means
        // the save ended without a file.
        if (!ended.wait(20000))
            return QStringLiteral("(no answer)");
        return ended.first().first().toString();
    }

    // The file as the golden files hold it: this run's server and time made constant.
    QString comparable(const QString &path) const
    {
        QString text = QString::fromUtf8(TestProfile::readFile(path));
        text.replace(m_server.base(), QStringLiteral("http://SERVER"));
        // The multiline option lets ^ and $ match at each line. Without it they would match only
        // at the ends of the whole text, and the time line inside the front matter would stay as
        // it was.
        text.replace(
            QRegularExpression(QStringLiteral("^time: \"[^\"]+\"$"), QRegularExpression::MultilineOption),
            QStringLiteral("time: \"TIME\""));
        return text;
    }

    // Opens the window by its shortcut, which needs the main window active and the focus in the
    // page. Null when the command made no view, so callers check the result before using it.
    LibraryView *openLibrary()
    {
        m_window->activateWindow();
        if (!QTest::qWaitForWindowActive(m_window))
            qWarning() << "the main window is not active";
        renderWidget()->setFocus();
        QTest::keyClick(renderWidget(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        LibraryView *library = commands().view();
        if (library && !QTest::qWaitForWindowExposed(library))
            qWarning() << "the Library window did not appear";
        return library;
    }

private slots:
    void initTestCase()
    {
        // The server comes first because the profile's service address is taken from it. The
        // profile and the stray note must both be in place before the application is made, since
        // the rescan at its start is what finds the note.
        QVERIFY(m_server.start());
        for (const QString &page :
             {QStringLiteral("rust-chat"), QStringLiteral("rtl-chat"), QStringLiteral("empty")})
            m_server.setResponse(QStringLiteral("/c/") + page,
                                 TestHttpServer::html(fixture(page + QStringLiteral(".html"))));
        m_server.setResponse(QStringLiteral("/home"),
                             TestHttpServer::html("<title>Home</title><main><p>Welcome</p></main>"));
        m_profile = std::make_unique<TestProfile>();
        m_profile->startOn({{QStringLiteral("Example Chat"), m_server.url(QStringLiteral("/home"))}});
        // A file left in the library folder while the program was not running.
        m_profile->writeFile(QStringLiteral("data/Nimbrel/Conversations/Notes.md"),
                             "# Notes\n\nabout pelicans\n");
        m_app = makeTestApp(*m_profile, m_server);
        QVERIFY(showInFront(*m_app));
        m_window = m_app->mainWindow();
        // Found by the rescan at start, before anything searched.
        QTRY_COMPARE(library().index().count(), 1);
        // Both sides are cleaned so that doubled separators or dots in a path do not count as a
        // difference.
        QCOMPARE(QDir::cleanPath(folder()), QDir::cleanPath(m_profile->folders().applicationSupport
                                                            + QStringLiteral("/Nimbrel/Conversations")));
    }

    void menuEntries()
    {
        QStringList file, go;
        for (QAction *menu : m_window->menuBar()->actions()) {
            // Menus other than File bind to the Go list here, but the check below skips them
            // before a name is added.
            QStringList &names = menu->text() == QLatin1String("&File") ? file : go;
            if (menu->text() != QLatin1String("&File") && menu->text() != QLatin1String("&Go"))
                continue;
            for (QAction *entry : menu->menu()->actions())
                names << entry->text();
        }
        // value() gives an empty string when the menu has no entries, so the comparison fails
        // instead of reading out of range.
        QCOMPARE(file.value(0), QStringLiteral("Save Conversation"));
        QVERIFY(go.contains(QStringLiteral("Library")));
        QCOMPARE(m_window->actions().saveConversation()->shortcut(), QKeySequence(QKeySequence::Save));
        QCOMPARE(m_window->actions().showLibrary()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+L")));
    }

    // Each row leaves its conversation in the library folder, and the later searches, preview and
    // delete work on these files.
    void savedMarkdownMatchesGolden_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("golden");
        QTest::newRow("nested markup, code, table, math, emoji, hostile globals")
            << QStringLiteral("rust-chat") << QStringLiteral("rust-chat.md");
        QTest::newRow("right-to-left, no main region, data-language, empty cell")
            << QStringLiteral("rtl-chat") << QStringLiteral("rtl-chat.md");
    }

    void savedMarkdownMatchesGolden()
    {
        QFETCH(QString, page);
        QFETCH(QString, golden);
        QVERIFY(loadAndWait(QStringLiteral("/c/") + page));
        const QString path = pressSave();
        // On failure the message shows what pressSave returned in place of a path.
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        const QString saved = comparable(path);
        // The fetched column hides the function of the same name, hence the leading colons. The
        // full text is logged because a failed comparison may cut long strings short.
        if (saved != ::golden(golden))
            qWarning().noquote() << "saved:\n" << saved;
        QCOMPARE(saved, ::golden(golden));
        // The key went to the command, not to the page; a plain key still reaches it.
        if (page == QLatin1String("rust-chat")) {
            QTest::keyClick(renderWidget(), Qt::Key_X);
            QTRY_VERIFY(runPageScript(*view().page(), QStringLiteral("window.keys.join(',')"))
                            .toString()
                            .contains(QLatin1Char('x')));
            // The x was typed after Control+S and has already arrived, so an s that had reached
            // the page would be in the list by now. Lower-casing catches both forms of the letter.
            QCOMPARE(runPageScript(*view().page(),
                                   QStringLiteral("window.keys.filter(k => k.toLowerCase() == 's').length"))
                         .toInt(),
                     0);
        }
    }

    void selectionSavedAlone()
    {
        // Another address: the whole conversation saved before stays as it is.
        QVERIFY(loadAndWait(QStringLiteral("/c/rust-chat?part")));
        // The user's selection: the block quote and the paragraph before it.
        runPageScript(*view().page(),
                      QStringLiteral("const r = document.createRange();"
                                     "r.setStartBefore(document.querySelector('ul'));"
                                     "r.setEndAfter(document.querySelector('blockquote'));"
                                     "getSelection().removeAllRanges(); getSelection().addRange(r); 1"));
        const QString path = pressSave();
        QVERIFY(QFileInfo::exists(path));
        const SavedConversation saved = *library().read(path);
        // The range runs from before the first list to after the first block quote, so the saved
        // Markdown begins at the list and holds nothing from before or after the two.
        QCOMPARE(saved.markdown, QStringLiteral("-   One mutable reference, *or*\n"
                                                "-   any number of shared references:\n"
                                                "    1.  never both at once\n"
                                                "    2.  never after the owner is gone\n\n"
                                                "> Aliasing XOR mutability.\n"));
        runPageScript(*view().page(), QStringLiteral("getSelection().removeAllRanges(); 1"));
    }

    // The same address must give the same file. The count is taken after the first save, so it
    // shows only what the second one does. The word added here is also what deleteMovesToTrash
    // searches for later.
    void savingAgainReplacesTheFile()
    {
        QVERIFY(loadAndWait(QStringLiteral("/c/rtl-chat")));
        const QString first = pressSave();
        const int files = int(savedFiles().size());
        runPageScript(*view().page(), QStringLiteral("const p = document.createElement('p');"
                                                     "p.textContent = 'A later answer about flamingos';"
                                                     "document.querySelector('.thread').appendChild(p); 1"));
        const QString second = pressSave();
        QCOMPARE(second, first);
        QCOMPARE(int(savedFiles().size()), files);
        QVERIFY(TestProfile::readFile(second).contains("A later answer about flamingos"));
        // Searched without waiting: the index must know the new text as soon as the save has
        // ended. With no hit, value(0) gives a default one whose path does not match.
        QCOMPARE(library().search(LibraryQuery::forText(QStringLiteral("flamingos"))).value(0).path, second);
    }

    void pageWithoutConversationSavesNothing()
    {
        QVERIFY(loadAndWait(QStringLiteral("/c/empty")));
        const QStringList before = savedFiles();
        QCOMPARE(pressSave(), QString());
        QCOMPARE(savedFiles(), before);
        auto *box = m_window->findChild<QMessageBox *>(QStringLiteral("saveConversationFailed"));
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("This page shows no conversation to save."));
        // Closed so that the message does not stay over the main window during the tests that
        // follow.
        box->close();
    }

    void libraryWindowSearchesAsYouType()
    {
        LibraryView *libraryView = openLibrary();
        QVERIFY(libraryView);
        QVERIFY(libraryView->isVisible());
        // Exposed is not yet active: the window manager hands the new window the keys a moment
        // later, and only then does the search field have the focus.
        QTRY_COMPARE(QApplication::focusWidget(), libraryView->searchField());
        // Only the start of a word is typed, to show that prefixes match; the snippet checked
        // below must still mark the whole word "outlives".
        QTest::keyClicks(libraryView->searchField(), QStringLiteral("outliv"));
        QTRY_COMPARE(libraryView->hits().size(), 1);
        const LibraryHit hit = libraryView->hits().first();
        QCOMPARE(hit.title, QStringLiteral("Borrowing in Rust"));
        QCOMPARE(hit.service, QStringLiteral("Example Chat"));
        QVERIFY(
            hit.snippet.contains(LibraryHit::matchStart + QStringLiteral("outlives") + LibraryHit::matchEnd));
        auto *row = qobject_cast<QLabel *>(
            libraryView->results()->itemWidget(libraryView->results()->item(0)));
        QVERIFY(row);
        // The match marks of the snippet must have become a styled span in the row's label.
        QVERIFY(row->text().contains(QStringLiteral(">outlives</span>")));

        // Words of the other conversation, right to left.
        // Test input can type only ASCII keys; the field's own change runs the same search.
        libraryView->searchField()->setText(QStringLiteral("ממיינים"));
        // Until the new search has run, the hits may still be the old ones or none; value(0)
        // allows polling through both. The count is checked only once the right title is there.
        QTRY_COMPARE(libraryView->hits().value(0).title, QStringLiteral("שיחה על פייתון"));
        QCOMPARE(libraryView->hits().size(), 1);

        // The service filter lists the services saved from.
        libraryView->searchField()->clear();
        auto *service = libraryView->findChild<QComboBox *>(QStringLiteral("libraryService"));
        // An empty search lists everything: the note written before the start, the whole Rust
        // conversation, its selection saved under "?part", and the right-to-left one, whose second
        // save replaced the first. That makes four.
        QTRY_COMPARE(libraryView->hits().size(), 4);
        // One entry comes before the services, and both the Rust and the right-to-left pages were
        // saved from the same service, so there are two in all.
        QCOMPARE(service->count(), 2);
        QCOMPARE(service->itemText(1), QStringLiteral("Example Chat"));
    }

    void chosenConversationShownAndActedOn()
    {
        LibraryView *libraryView = openLibrary();
        QVERIFY(libraryView);
        libraryView->searchField()->setText(QStringLiteral("borrow checker"));
        // Searching directly fills the hits before the next line, with no wait for the field's own
        // search.
        libraryView->search();
        QCOMPARE(libraryView->hits().size(), 1);
        QSignalSpy shown(libraryView, &LibraryView::previewShown);
        // Going through no row makes choosing row 0 a change, even when it was already the current
        // one.
        libraryView->results()->setCurrentRow(-1);
        libraryView->results()->setCurrentRow(0);
        // The wait sees only signals sent while it runs; the address check covers a preview that
        // was shown before that.
        QVERIFY(shown.wait(20000) || !libraryView->preview()->url().isEmpty());
        // The HTML is fetched again on each try, since the page's content may come later than the
        // signal.
        QTRY_VERIFY(pageHtml(*libraryView->preview()->page()).contains(QStringLiteral("<table>")));
        const QString html = pageHtml(*libraryView->preview()->page());
        QVERIFY(html.contains(QStringLiteral("<code class=\"language-rust\">")));
        QVERIFY(html.contains(QStringLiteral("Borrowing in Rust")));

        // Copy as Markdown: the conversation's Markdown, without the front matter.
        QTest::mouseClick(button(libraryView, QStringLiteral("Copy as Markdown")), Qt::LeftButton);
        const QString path = libraryView->hits().first().path;
        QCOMPARE(QGuiApplication::clipboard()->text(), library().read(path)->markdown);

        // Export: HTML as shown (without the theme), PDF by the engine's print path.
        const QString exportFolder = m_profile->root() + QStringLiteral("/exports");
        QVERIFY(QDir().mkpath(exportFolder));
        QSignalSpy exported(libraryView, &LibraryView::exported);
        libraryView->exportAs(exportFolder + QStringLiteral("/chat.html"));
        // The HTML export reports before exportAs returns, so the signal is counted at once. The
        // PDF is printed by the engine in its own time and has to be waited for below. The second
        // argument of the signal tells whether the export succeeded.
        QCOMPARE(exported.size(), 1);
        QVERIFY(exported.last().at(1).toBool());
        const QByteArray exportedHtml = TestProfile::readFile(exportFolder + QStringLiteral("/chat.html"));
        QVERIFY(exportedHtml.startsWith("<!DOCTYPE html>"));
        // The centred column of the Markdown table must keep its alignment in the exported file.
        QVERIFY(exportedHtml.contains("<th align=\"center\">Many at once</th>"));
        libraryView->exportAs(exportFolder + QStringLiteral("/chat.pdf"));
        QVERIFY(exported.wait(30000));
        QVERIFY(exported.last().at(1).toBool());
        const QByteArray pdf = TestProfile::readFile(exportFolder + QStringLiteral("/chat.pdf"));
        // The signature shows that the file is a PDF, and the lower limit on its size rules out a
        // nearly empty one.
        QVERIFY(pdf.startsWith("%PDF"));
        QVERIFY(pdf.size() > 2000);

        // Open Original: the address, on its service's page.
        QPushButton *open = button(libraryView, QStringLiteral("Open Original"));
        // The main window first goes to another page, and the spy is made only after that load, so
        // the load it sees comes from the click.
        QVERIFY(loadAndWait(QStringLiteral("/home")));
        QSignalSpy loaded(&view(), &QWebEngineView::loadFinished);
        QTest::mouseClick(open, Qt::LeftButton);
        QVERIFY(loaded.wait(20000));
        QCOMPARE(view().url(), m_server.url(QStringLiteral("/c/rust-chat")));
    }

    void deleteMovesToTrash()
    {
        LibraryView *libraryView = openLibrary();
        QVERIFY(libraryView);
        libraryView->searchField()->setText(QStringLiteral("flamingos"));
        libraryView->search();
        QCOMPARE(libraryView->hits().size(), 1);
        libraryView->results()->setCurrentRow(0);
        // Kept before the click, because deleting refreshes the hits and this one goes with them.
        const QString path = libraryView->hits().first().path;
        QTest::mouseClick(button(libraryView, QStringLiteral("Delete")), Qt::LeftButton);
        QVERIFY(!QFileInfo::exists(path));
        // The generic data folder follows XDG_DATA_HOME, which the test main pointed into its
        // temporary home, so the file lands in that trash and not in the user's own.
        const QString trashed = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                + QStringLiteral("/Trash/files/") + QFileInfo(path).fileName();
        QVERIFY2(QFileInfo::exists(trashed), qPrintable(trashed));
        // The file is gone at once, but the list may be refreshed a little later, so this is
        // polled.
        QTRY_COMPARE(libraryView->hits().size(), 0);
        QVERIFY(QFile::remove(trashed));
    }

    void cleanupTestCase()
    {
        if (LibraryView *libraryView = commands().view())
            libraryView->close();
        // The application goes while the server and the profile it uses still exist. After this
        // the accessors must not be called, as m_window points to nothing valid.
        m_app.reset();
    }
};

// Supplies main() with an empty prepare step. The moc output is included below because the class
// with Q_OBJECT is defined in this source and not in a header.
NIMBREL_WEBENGINE_TEST_MAIN(TestLibraryView)
#include "tst_libraryview.moc"
