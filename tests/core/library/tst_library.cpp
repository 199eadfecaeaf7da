/*
 * Checks how a saved conversation becomes a Markdown file, how a folder of such files is indexed
 * and searched, and how captured pages are parsed and rendered. The cases start with pure
 * functions (file form, file name, query text) and go on to a whole ConversationLibrary over a
 * folder of its own, then to a separate writer process killed while it saves. The library cases
 * follow one path: build a conversation with a known time, save it, then compare hits, file names
 * and index counts. The files count as the truth: an index that is damaged, gone or behind must
 * come back to what the folder holds.
 */
#include "library/conversationcapture.h"
#include "library/conversationindex.h"
#include "library/conversationlibrary.h"
#include "library/markdownhtml.h"
#include "testprofile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

// The data table of fileRoundTrip stores whole conversations, and addColumn and QFETCH work
// through Qt's meta types.
Q_DECLARE_METATYPE(SavedConversation)

namespace {

// A fixed time in UTC, so that the date in file names (2026-12-18) and the time in the header come
// out the same on any machine, in any time zone.
const QDateTime savedAt = QDateTime(QDate(2026, 12, 18), QTime(21, 4, 5), QTimeZone::utc());

SavedConversation conversation(const QString &title, const QString &address, const QString &markdown,
                               const QString &service = QStringLiteral("Example Chat"),
                               const QDateTime &time = savedAt)
{
    // The fields are filled by position: title, service, address, time, markdown. That is not the
    // order of the parameters above, so a change to the struct's field order has to be followed
    // here.
    return {title, service, QUrl(address), time, markdown};
}

// Every part left out stays empty and narrows nothing, so words() alone asks for the whole
// library.
LibraryQuery words(const QString &text = {}, const QString &service = {}, std::optional<QDateTime> since = {})
{
    LibraryQuery query;
    query.text = text;
    query.service = service;
    query.since = since;
    return query;
}

// Sorted by name, so results compare as plain lists. Files with another ending are left out, and
// so don't disturb the counts.
QStringList markdownFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name);
}

// Keeps the order of the hits, so comparing the titles checks the sorting as well as the matches.
QStringList titles(const QList<LibraryHit> &hits)
{
    QStringList out;
    for (const LibraryHit &hit : hits)
        out << hit.title;
    return out;
}

// The words of a snippet between the match marks.
QStringList marked(const QString &snippet)
{
    QStringList out;
    qsizetype from = 0;
    // Each mark is taken to be one character. With [ and ] as marks, "a [bc] d" has its start at 2
    // and its end at 5, so mid(3, 2) gives "bc" and the search goes on from 5.
    while ((from = snippet.indexOf(LibraryHit::matchStart, from)) >= 0) {
        const qsizetype end = snippet.indexOf(LibraryHit::matchEnd, from);
        // A start without an end closes the list. Going on would compute a length from -1.
        if (end < 0)
            break;
        out << snippet.mid(from + 1, end - from - 1);
        from = end;
    }
    return out;
}

} // namespace

// The library of saved conversations: its files, its index, and how both survive outside
// changes, damage and crashes.
class TestLibrary : public QObject
{
    Q_OBJECT

    struct Library
    {
        // Must stay the first member: the two paths below are built from it, and since members are
        // destroyed in reverse order, the library is closed before the profile goes.
        TestProfile profile;
        QString folder = profile.root() + QStringLiteral("/Conversations");
        QString indexPath = profile.root() + QStringLiteral("/index/index.sqlite");
        // Held by pointer so that a test can close the library with reset(), change things on
        // disk, and open it again on the same folder and index, as a new start of the program
        // would.
        std::unique_ptr<ConversationLibrary> library = std::make_unique<ConversationLibrary>(folder,
                                                                                             indexPath);
    };

private slots:
    void fileRoundTrip_data()
    {
        QTest::addColumn<SavedConversation>("saved");
        QTest::newRow("plain") << conversation(QStringLiteral("Sorting"),
                                               QStringLiteral("https://chat.test/c/1"),
                                               QStringLiteral("# Sorting\n\nUse `sort()`.\n"));
        // Written as it is, this title would put a line of three dashes into the header, ending it
        // early, and would add a second service line. The quote and the backslash test the
        // escaping itself.
        QTest::newRow("title that would end the header")
            << conversation(QStringLiteral("a\"b\\c\n---\nservice: evil"),
                            QStringLiteral("https://chat.test/c/2"), QStringLiteral("body"));
        QTest::newRow("right-to-left and emoji")
            << conversation(QStringLiteral("שלום 👋"), QStringLiteral("https://chat.test/c/%D7%A9"),
                            QStringLiteral("مرحبا بالعالم 🌍\n\n- one\n- two"), QStringLiteral("שירות"));
        // The body has fence lines of its own. Only the header's closing fence may end the header;
        // the ones after it are text and must come back.
        QTest::newRow("body starting with a fence")
            << conversation(QStringLiteral("Fences"), QStringLiteral("https://chat.test/c/3"),
                            QStringLiteral("---\n\ntext\n---\n"));
    }

    void fileRoundTrip()
    {
        QFETCH(SavedConversation, saved);
        const QByteArray bytes = saved.toFile();
        QVERIFY(bytes.startsWith("---\ntitle: \""));
        // Each row has a title of its own, so the fallback must not appear in what is read.
        SavedConversation read = SavedConversation::fromFile(bytes, QStringLiteral("fallback"));
        // The file ends in exactly one newline.
        SavedConversation expected = saved;
        // A body of "body" is expected back as "body\n", and one ending in several newlines would
        // come back with one. Everything before the trailing newlines must be unchanged.
        while (expected.markdown.endsWith(QLatin1Char('\n')))
            expected.markdown.chop(1);
        expected.markdown += QLatin1Char('\n');
        QCOMPARE(read, expected);
    }

    void frontMatterLayout()
    {
        const QByteArray bytes = conversation(QStringLiteral("Tea"),
                                              QStringLiteral("https://chat.test/c/1#m5"),
                                              QStringLiteral("Hello"))
                                     .toFile();
        // Compared byte for byte, because a round trip alone would also pass if writer and reader
        // changed together. It fixes the order of the fields, the quotes, the time written with Z,
        // and the blank line before the body.
        QCOMPARE(bytes, QByteArray("---\ntitle: \"Tea\"\nservice: \"Example Chat\"\n"
                                   "address: \"https://chat.test/c/1#m5\"\ntime: \"2026-12-18T21:04:05Z\"\n"
                                   "---\n\nHello\n"));
    }

    void fileWithoutFrontMatter()
    {
        // Without an opening fence the whole file is the body, and the title comes from the second
        // argument. Address and time stay unset rather than being made up.
        const SavedConversation read = SavedConversation::fromFile("# My notes\n\nwritten by hand\n",
                                                                   QStringLiteral("notes"));
        QCOMPARE(read.title, QStringLiteral("notes"));
        QCOMPARE(read.markdown, QStringLiteral("# My notes\n\nwritten by hand\n"));
        QVERIFY(read.address.isEmpty());
        QVERIFY(!read.time.isValid());
    }

    void fileName_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("Sorting a list")
                               << QStringLiteral("2026-12-18 Sorting a list.md");
        // Each slash becomes a dash while the dots stay, so the title ends up as one file name and
        // not as a path.
        QTest::newRow("separators stay in the name")
            << QStringLiteral("../../etc/passwd") << QStringLiteral("2026-12-18 ..-..-etc-passwd.md");
        // Replaced one for one: the question mark and the quote next to each other give two
        // dashes, which is why "c--d" appears in the result.
        QTest::newRow("characters other desktops refuse")
            << QStringLiteral("a:b*c?\"d<e>f|g\\h") << QStringLiteral("2026-12-18 a-b-c--d-e-f-g-h.md");
        // The line break turns into a space, so the words stay apart, while the bell character at
        // the end leaves nothing behind.
        QTest::newRow("line breaks and control characters")
            << QStringLiteral("one\ntwo\u0007") << QStringLiteral("2026-12-18 one two.md");
        // Without a fallback word the name would be only the date.
        QTest::newRow("empty") << QString() << QStringLiteral("2026-12-18 Conversation.md");
        // The title is cut to 120 characters. With the date and its space (11) and the ending (3)
        // this name has 134, well within the 255 bytes that common Linux file systems allow.
        QTest::newRow("long title cut")
            << QString(300, QLatin1Char('x'))
            << QStringLiteral("2026-12-18 ") + QString(120, QLatin1Char('x')) + QStringLiteral(".md");
    }

    void fileName()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QCOMPARE(conversationFileName(conversation(title, QStringLiteral("https://x.test/"), QString())),
                 name);
    }

    void fullTextQuery_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("query");
        // The star makes the last word a prefix, so results already show while the word is still
        // being typed.
        QTest::newRow("one word, a prefix") << QStringLiteral("rust") << QStringLiteral("\"rust\"*");
        // FTS5 reads strings standing side by side as an AND. Only the last word is a prefix; the
        // ones before it count as finished. Extra spaces add no empty words.
        QTest::newRow("words all required")
            << QStringLiteral("  rust   borrow ") << QStringLiteral("\"rust\" \"borrow\"*");
        // Unquoted, FTS5 would read OR as an operator, NEAR(c) as a proximity search and title:x
        // as a column filter. In quotes they are only words to look for.
        QTest::newRow("syntax is text") << QStringLiteral("a OR b NEAR(c) title:x")
                                        << QStringLiteral("\"a\" \"OR\" \"b\" \"NEAR(c)\" \"title:x\"*");
        // A quote inside an FTS5 string is written twice. The typed "hi" with its two quotes
        // therefore becomes two doubled quotes around hi, inside the outer pair.
        QTest::newRow("quotes doubled")
            << QStringLiteral("say \"hi\"") << QStringLiteral("\"say\" \"\"\"hi\"\"\"*");
        // The star, the dash and the lone quote hold no letter or digit to search for, so they're
        // left out instead of becoming required words.
        QTest::newRow("punctuation alone dropped")
            << QStringLiteral("* - \" rust") << QStringLiteral("\"rust\"*");
        // As a prefix, a single b would match each word that begins with it, so the star is left
        // off.
        QTest::newRow("one letter matches itself")
            << QStringLiteral("rust b") << QStringLiteral("\"rust\" \"b\"");
        QTest::newRow("nothing left") << QStringLiteral(" * ^ ") << QString();
    }

    void fullTextQuery()
    {
        QFETCH(QString, typed);
        QFETCH(QString, query);
        // The leading :: reaches the free function, since this slot has the same name and hides
        // it. A missing query is compared as an empty string.
        QCOMPARE(::fullTextQuery(typed).value_or(QString()), query);
    }

    void findsWordsOfEveryConversationWithSnippets()
    {
        Library l;
        // The three times are three days back, one day back and now, so the newest-first order
        // expected further down is the reverse of the order of saving.
        QVERIFY(l.library->save(conversation(QStringLiteral("Borrowing in Rust"),
                                             QStringLiteral("https://a.test/1"),
                                             QStringLiteral("The borrow checker keeps references valid.\n\n"
                                                            "Lifetimes name how long a reference lives."),
                                             QStringLiteral("Alpha"), savedAt.addDays(-3))));
        QVERIFY(l.library->save(conversation(QStringLiteral("Café menu"), QStringLiteral("https://b.test/2"),
                                             QStringLiteral("A crème brûlée and an espresso, please."),
                                             QStringLiteral("Beta"), savedAt.addDays(-1))));
        QVERIFY(l.library->save(conversation(QStringLiteral("שיחה"), QStringLiteral("https://b.test/3"),
                                             QStringLiteral("שלום עולם, מה שלומך? 🌍 emoji here"),
                                             QStringLiteral("Beta"), savedAt)));
        QCOMPARE(markdownFiles(l.folder).size(), 3);

        struct Case
        {
            QString typed;
            QString title;
            QString marked;
        };
        // In turn these try letter case, a prefix, accents left out when typing, Hebrew, and a
        // Latin word within Hebrew text. The third column is the text as the file has it, not as
        // it was typed: "creme" has to mark "crème".
        const QList<Case> cases = {
            {QStringLiteral("lifetimes"), QStringLiteral("Borrowing in Rust"), QStringLiteral("Lifetimes")},
            {QStringLiteral("borr"), QStringLiteral("Borrowing in Rust"), QStringLiteral("borrow")},
            {QStringLiteral("creme brulee"), QStringLiteral("Café menu"), QStringLiteral("crème")},
            {QStringLiteral("עולם"), QStringLiteral("שיחה"), QStringLiteral("עולם")},
            {QStringLiteral("emoji"), QStringLiteral("שיחה"), QStringLiteral("emoji")},
        };
        for (const Case &c : cases) {
            const QList<LibraryHit> hits = l.library->search(words(c.typed));
            QCOMPARE(titles(hits), QStringList{c.title});
            // Only asks that the expected word is among the marked ones, since a snippet may mark
            // several. The snippet is printed on failure.
            QVERIFY2(marked(hits.first().snippet).contains(c.marked), qPrintable(hits.first().snippet));
        }
        // value(0) gives an empty hit when nothing is found, so the comparisons below fail with a
        // message where first() would be invalid.
        const LibraryHit hit = l.library->search(words(QStringLiteral("espresso"))).value(0);
        QCOMPARE(hit.service, QStringLiteral("Beta"));
        QCOMPARE(hit.address, QUrl(QStringLiteral("https://b.test/2")));
        QCOMPARE(hit.time, savedAt.addDays(-1));
        QCOMPARE(QFileInfo(hit.path).dir().absolutePath(), QDir(l.folder).absolutePath());

        // Beta was saved twice and is listed once.
        QCOMPARE(l.library->services(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
        // No words: everything, newest first; filters narrow it.
        QCOMPARE(titles(l.library->search(words())),
                 (QStringList{QStringLiteral("שיחה"), QStringLiteral("Café menu"),
                              QStringLiteral("Borrowing in Rust")}));
        QCOMPARE(titles(l.library->search(words(QString(), QStringLiteral("Alpha")))),
                 QStringList{QStringLiteral("Borrowing in Rust")});
        // Two days back as the limit keeps the conversations of one day back and of now, and
        // leaves out the one of three days back.
        QCOMPARE(titles(l.library->search(words(QString(), QString(), savedAt.addDays(-2)))),
                 (QStringList{QStringLiteral("שיחה"), QStringLiteral("Café menu")}));
        // Words and filters must both hold: "borrow" occurs, but only in a conversation of Alpha.
        QCOMPARE(titles(l.library->search(words(QStringLiteral("borrow"), QStringLiteral("Beta")))),
                 QStringList());
        QCOMPARE(l.library->search(words(QStringLiteral("nowhere-to-be-found"))).size(), 0);
    }

    void rankedByRelevanceThenRecency()
    {
        Library l;
        // Twenty repeats make the two texts long and alike, with one "teapot" each. Their
        // relevance is then equal, and only the date can order them.
        const QString filler = QStringLiteral("some other words about nothing in particular. ").repeated(20);
        l.library->save(conversation(QStringLiteral("Old mention"), QStringLiteral("https://a.test/1"),
                                     filler + QStringLiteral("teapot"), QStringLiteral("A"),
                                     savedAt.addDays(-9)));
        l.library->save(conversation(QStringLiteral("New mention"), QStringLiteral("https://a.test/2"),
                                     filler + QStringLiteral("teapot"), QStringLiteral("A"), savedAt));
        // The oldest of the three, yet expected first: the word is in its title and three times in
        // a short text. Sorting by date alone would put it last.
        l.library->save(conversation(QStringLiteral("Teapot care"), QStringLiteral("https://a.test/3"),
                                     QStringLiteral("teapot teapot: how to clean a teapot"),
                                     QStringLiteral("A"), savedAt.addDays(-30)));
        QCOMPARE(titles(l.library->search(words(QStringLiteral("teapot")))),
                 (QStringList{QStringLiteral("Teapot care"), QStringLiteral("New mention"),
                              QStringLiteral("Old mention")}));
    }

    void savingAgainReplacesTheSameFile()
    {
        Library l;
        const auto first = l.library->save(conversation(QStringLiteral("Draft"),
                                                        QStringLiteral("https://a.test/c/7"),
                                                        QStringLiteral("first version with apples")));
        QVERIFY(first);
        // Title, text and date all differ from the first save. Only the address is the same, and
        // that is what makes it the same conversation.
        const auto second = l.library->save(conversation(
            QStringLiteral("Draft, renamed"), QStringLiteral("https://a.test/c/7"),
            QStringLiteral("second version with pears"), QStringLiteral("Example Chat"), savedAt.addDays(2)));
        QCOMPARE(second, first);
        // The file keeps the name of the first save, although the title is now another and the
        // date two days later, so a link to the path stays good.
        QCOMPARE(markdownFiles(l.folder), QStringList{QStringLiteral("2026-12-18 Draft.md")});
        QVERIFY(TestProfile::readFile(*first).contains("second version with pears"));
        // The old text must leave the index as well; otherwise a search would lead to a file that
        // no longer has the word.
        QCOMPARE(l.library->search(words(QStringLiteral("apples"))).size(), 0);
        QCOMPARE(titles(l.library->search(words(QStringLiteral("pears")))),
                 QStringList{QStringLiteral("Draft, renamed")});

        // Another conversation with the same title and date gets a name of its own.
        const auto other = l.library->save(conversation(
            QStringLiteral("Draft"), QStringLiteral("https://a.test/c/8"), QStringLiteral("unrelated")));
        QCOMPARE(QFileInfo(*other).fileName(), QStringLiteral("2026-12-18 Draft (1).md"));
        // Two addresses, two entries, although there were three saves.
        QCOMPARE(l.library->index().count(), 2);
    }

    void outsideChangesFoundByRescan()
    {
        Library l;
        const QString kept = *l.library->save(conversation(
            QStringLiteral("Kept"), QStringLiteral("https://a.test/1"), QStringLiteral("walrus")));
        const QString deleted = *l.library->save(conversation(
            QStringLiteral("Deleted"), QStringLiteral("https://a.test/2"), QStringLiteral("narwhal")));

        QVERIFY(QFile::remove(deleted));
        // Edited in place, as an editor that does not rename would: the size changes.
        QFile edit(kept);
        QVERIFY(edit.open(QIODevice::Append));
        edit.write("\nAnd a pelican too.\n");
        edit.close();
        // Has a word in common with the hand-written note below, so the search for "otters" shows
        // that only the .md file is indexed.
        QFile other(l.folder + QStringLiteral("/not a conversation.txt"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("otters in a text file");
        other.close();
        QFile hand(l.folder + QStringLiteral("/Hand written.md"));
        QVERIFY(hand.open(QIODevice::WriteOnly));
        hand.write("# Notes\n\nabout otters\n");
        hand.close();

        // Made before the event loop runs again, so that the watcher's signal can't come before
        // anything listens.
        QSignalSpy changed(l.library.get(), &ConversationLibrary::changed);
        // The folder is watched: the rescan comes by itself.
        QVERIFY(changed.wait(5000));
        // One signal is waited for and then everything is checked, so the rescan has to bring in
        // the deletion, the edit and the new file together.
        QCOMPARE(l.library->search(words(QStringLiteral("narwhal"))).size(), 0);
        QCOMPARE(titles(l.library->search(words(QStringLiteral("pelican")))),
                 QStringList{QStringLiteral("Kept")});
        QCOMPARE(titles(l.library->search(words(QStringLiteral("otters")))),
                 QStringList{QStringLiteral("Hand written")});
        QCOMPARE(l.library->index().count(), 2);

        // And at the next start, without a watcher having seen anything.
        l.library.reset();
        QVERIFY(QFile::remove(kept));
        // No event loop runs between this and the search, so the deletion has to be noticed
        // without waiting for the watcher.
        l.library = std::make_unique<ConversationLibrary>(l.folder, l.indexPath);
        QCOMPARE(l.library->search(words(QStringLiteral("pelican"))).size(), 0);
        QCOMPARE(l.library->index().count(), 1);
    }

    void damagedOrMissingIndexRebuilt_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("missing") << QStringLiteral("missing");
        QTest::newRow("garbage") << QStringLiteral("garbage");
        QTest::newRow("pages overwritten") << QStringLiteral("pages");
        QTest::newRow("empty file") << QStringLiteral("empty");
    }

    void damagedOrMissingIndexRebuilt()
    {
        QFETCH(QString, damage);
        Library l;
        // Forty notes of 200 repeated words make the index large enough for the page damage below.
        // Each note has its own word, and word17 is a prefix of no other, so the search finds
        // exactly one.
        for (int i = 0; i < 40; ++i)
            l.library->save(conversation(QStringLiteral("Note %1").arg(i),
                                         QStringLiteral("https://a.test/%1").arg(i),
                                         QStringLiteral("word%1 ").arg(i).repeated(200)));
        // The library must be closed first: an open database could still write its pages over the
        // damage.
        l.library.reset();
        // SQLite's side files belong to the state before the damage. With them gone, the main file
        // alone decides what is read at the next start.
        for (const QString &suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(l.indexPath + suffix);
        QFile file(l.indexPath);
        if (damage == QLatin1String("missing")) {
            QVERIFY(file.remove());
        } else if (damage == QLatin1String("garbage")) {
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // No SQLite header, so this is refused as not being a database at all.
            file.write(QByteArray(8192, 'x'));
        } else if (damage == QLatin1String("empty")) {
            // Opening with Truncate already empties the file; nothing needs to be written.
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        } else {
            QVERIFY(file.open(QIODevice::ReadWrite));
            // The overwritten part ends at 9 * 4096 bytes. The file must be clearly larger, or the
            // write would extend it instead of only damaging it.
            QVERIFY(file.size() > 16 * 4096);
            // Leaves the first 4096 bytes, with the database header, as they are. The file still
            // looks like a database, and the damage shows only when the pages behind it are read.
            QVERIFY(file.seek(4096));
            file.write(QByteArray(8 * 4096, '\x5a'));
        }
        file.close();

        l.library = std::make_unique<ConversationLibrary>(l.folder, l.indexPath);
        QCOMPARE(l.library->search(words(QStringLiteral("word17"))).value(0).title,
                 QStringLiteral("Note 17"));
        QCOMPARE(l.library->index().count(), 40);
        // An empty file is a new database to SQLite: nothing to repair, only to fill.
        const bool unreadable = damage == QLatin1String("garbage") || damage == QLatin1String("pages");
        // The counter tells a repair from a first fill: a missing file, like an empty one, counts
        // as no rebuild.
        QCOMPARE(l.library->index().rebuilds(), unreadable ? 1 : 0);
    }

    void anotherFolderGetsItsOwnIndex()
    {
        Library l;
        l.library->save(conversation(QStringLiteral("Here"), QStringLiteral("https://a.test/1"),
                                     QStringLiteral("heron")));
        const QString other = l.profile.root() + QStringLiteral("/Elsewhere");
        QVERIFY(QDir().mkpath(other));
        // Put there without the library, so setFolder has to index what the new folder already
        // holds.
        QFile moved(other + QStringLiteral("/There.md"));
        QVERIFY(moved.open(QIODevice::WriteOnly));
        moved.write(
            conversation(QStringLiteral("There"), QStringLiteral("https://a.test/2"), QStringLiteral("egret"))
                .toFile());
        moved.close();
        l.library->setFolder(other);
        QCOMPARE(l.library->search(words(QStringLiteral("heron"))).size(), 0);
        QCOMPARE(titles(l.library->search(words(QStringLiteral("egret")))),
                 QStringList{QStringLiteral("There")});
        // The address is the one saved in the first folder. Had the index kept that entry, this
        // save would go over the old file; it must make a new one in the current folder.
        QCOMPARE(*l.library->save(conversation(QStringLiteral("New"), QStringLiteral("https://a.test/1"),
                                               QStringLiteral("x"))),
                 other + QStringLiteral("/2026-12-18 New.md"));
    }

    void unwritableFolderSavesNothing()
    {
        TestProfile profile;
        // A file where the folder should be: nothing can be made there.
        const QString blocked = profile.writeFile(QStringLiteral("blocked"), "not a folder");
        // The parent of the wanted folder is a regular file, so making it fails even for root,
        // which permission bits would not stop.
        ConversationLibrary library(blocked + QStringLiteral("/Conversations"),
                                    profile.root() + QStringLiteral("/i.sqlite"));
        QVERIFY(!library.save(
            conversation(QStringLiteral("T"), QStringLiteral("https://a.test/1"), QStringLiteral("x"))));
        // An entry without a file would be a hit that can't be opened, so a failed save must leave
        // the index alone too.
        QCOMPARE(library.index().count(), 0);
    }

    void movedToTrash()
    {
        Library l;
        // The desktop's trash of this profile, not the user's.
        const bool wasSet = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        const QByteArray before = qgetenv("XDG_DATA_HOME");
        // A guard, because a failing QVERIFY returns from the middle of the test. It also keeps
        // "not set" apart from "set to nothing", so later tests see the environment as it was.
        const auto restore = qScopeGuard(
            [&] { wasSet ? qputenv("XDG_DATA_HOME", before) : qunsetenv("XDG_DATA_HOME"); });
        QVERIFY(QDir().mkpath(l.profile.root() + QStringLiteral("/data")));
        qputenv("XDG_DATA_HOME", (l.profile.root() + QStringLiteral("/data")).toUtf8());
        const QString path = *l.library->save(conversation(
            QStringLiteral("Bin me"), QStringLiteral("https://a.test/1"), QStringLiteral("gannet")));
        QVERIFY(l.library->moveToTrash(path));
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(l.library->search(words(QStringLiteral("gannet"))).size(), 0);
        // The freedesktop trash keeps the files themselves in Trash/files under the data folder,
        // with their names unchanged when these are free.
        QVERIFY(
            QFileInfo::exists(l.profile.root() + QStringLiteral("/data/Trash/files/2026-12-18 Bin me.md")));
    }

    // The program killed at any moment while saving (in the middle of writing a file or an
    // index transaction): every file is whole, the index opens without damage, and it is at
    // most the one interrupted save behind the files.
    void killedWhileSavingLeavesConsistentState()
    {
        TestProfile profile;
        const QString folder = profile.root() + QStringLiteral("/Conversations");
        const QString indexPath = profile.root() + QStringLiteral("/index.sqlite");
        // A fixed seed repeats the same counts and delays in each run. The exact point of the kill
        // still depends on the speed of the machine.
        QRandomGenerator random(7);
        // The rounds share one folder and one index, so each writer starts on what the last kill
        // left behind.
        for (int round = 0; round < 12; ++round) {
            QProcess writer;
            // The round is the writer's seed, so the rounds save different conversations in
            // different orders.
            writer.start(QStringLiteral(NIMBREL_LIBRARY_WRITER), {folder, indexPath, QString::number(round)});
            QVERIFY(writer.waitForStarted());
            // One to three saves are awaited, since bounded(3) gives 0, 1 or 2.
            const int saves = 1 + int(random.bounded(3));
            int seen = 0;
            while (seen < saves) {
                QVERIFY2(writer.waitForReadyRead(20000), "the writer saved nothing");
                // The writer prints one line for each finished save. One read may bring several
                // lines, so the newlines are counted, and more saves than asked for do no harm.
                seen += int(writer.readAll().count('\n'));
            }
            // Waits 0 to 39 milliseconds while the writer goes on, so the kill falls on different
            // steps of a later save.
            QTest::qWait(int(random.bounded(40)));
            writer.kill(); // SIGKILL
            // Only once the process is gone are its file handles and database locks released.
            QVERIFY(writer.waitForFinished());

            for (const QString &name : markdownFiles(folder)) {
                const SavedConversation saved = SavedConversation::fromFile(
                    TestProfile::readFile(folder + QLatin1Char('/') + name), name);
                // The writer puts "END " and the checksum last. A file cut short has no such
                // ending, or has one with part of the sum.
                const qsizetype end = saved.markdown.lastIndexOf(QStringLiteral("END "));
                QVERIFY2(end >= 0, qPrintable(name));
                const QByteArray sum = QCryptographicHash::hash(saved.markdown.left(end).toUtf8(),
                                                                QCryptographicHash::Sha256)
                                           .toHex();
                // Skips the four characters of "END "; trimmed() takes off the newline that the
                // file form adds at the end.
                QCOMPARE(saved.markdown.mid(end + 4).trimmed().toLatin1(), sum);
            }
            // Opened directly and not through a ConversationLibrary, so that the rescan and its
            // counts can be checked here.
            ConversationIndex index(indexPath);
            QCOMPARE(index.rebuilds(), 0);
            const auto behind = index.rescan(folder);
            QVERIFY(behind);
            QVERIFY(behind->added + behind->changed + behind->removed <= 1);
            QCOMPARE(index.count(), int(markdownFiles(folder).size()));
            for (int which = 0; which < 5; ++which) {
                const QUrl address(QStringLiteral("https://chat.test/c/%1").arg(which));
                // In the early rounds some of the five addresses may not have been saved yet, so a
                // missing entry is no failure. An entry that exists must lead to a file with that
                // very address.
                if (const auto path = index.fileFor(address))
                    QVERIFY(SavedConversation::fromFile(TestProfile::readFile(*path), {}).address == address);
            }
        }
        // Five addresses, five files: every save of the same address went over its one file.
        QCOMPARE(markdownFiles(folder).size(), 5);
    }

    void markdownRendering()
    {
        // One text for several features: a table with a right-aligned column, raw HTML, a code
        // block with a language, and struck-out text. The raw HTML must come out as visible text,
        // not as an element.
        const QString html = MarkdownHtml::fragment(
            QStringLiteral("| a | b |\n| --- | ---: |\n| 1 | 2 |\n\n<script>alert(1)</script>\n\n"
                           "```python\nprint(1)\n```\n\n~~gone~~ [x](javascript:alert(1))"));
        QVERIFY(html.contains(QStringLiteral("<table>")));
        QVERIFY(html.contains(QStringLiteral("<td align=\"right\">2</td>")));
        QVERIFY(html.contains(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;")));
        QVERIFY(!html.contains(QStringLiteral("<script>")));
        QVERIFY(html.contains(QStringLiteral("<code class=\"language-python\">")));
        QVERIFY(html.contains(QStringLiteral("<del>gone</del>")));

        // The %2 in the title would be taken for a placeholder if the page were filled by one
        // arg() call after another. The quote in the address would end the href attribute if it
        // were not encoded.
        const QString page = MarkdownHtml::document(conversation(QStringLiteral("<b>%2</b>"),
                                                                 QStringLiteral("https://a.test/\"x"),
                                                                 QStringLiteral("hi")),
                                                    std::nullopt);
        QVERIFY(page.contains(QStringLiteral("<title>&lt;b&gt;%2&lt;/b&gt;</title>")));
        QVERIFY(page.contains(QStringLiteral("href=\"https://a.test/%22x\"")));
    }

    void captureAnswer_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("usable");
        // The title has spaces around it; captureAnswer expects "T", so parsing trims it.
        QTest::newRow("conversation")
            << QVariant(QStringLiteral("{\"title\":\" T \",\"markdown\":\"# Hi\",\"fromSelection\":true}"))
            << true;
        QTest::newRow("error") << QVariant(QStringLiteral("{\"error\":\"TypeError\"}")) << false;
        // Spaces alone count as nothing captured, although the JSON is well formed.
        QTest::newRow("empty markdown")
            << QVariant(QStringLiteral("{\"title\":\"T\",\"markdown\":\"  \"}")) << false;
        QTest::newRow("not text") << QVariant(42) << false;
        QTest::newRow("no answer") << QVariant() << false;
        QTest::newRow("not JSON") << QVariant(QStringLiteral("{")) << false;
    }

    void captureAnswer()
    {
        QFETCH(QVariant, answer);
        QFETCH(bool, usable);
        const auto captured = ConversationCapture::parseAnswer(answer);
        QCOMPARE(captured.has_value(), usable);
        // Only the first row is usable, so its values can be written out here instead of being
        // columns.
        if (captured) {
            QCOMPARE(captured->title, QStringLiteral("T"));
            QVERIFY(captured->fromSelection);
        }
    }

    void captureScriptBuilt()
    {
        const QString script = ConversationCapture::script();
        QVERIFY(script.contains(QStringLiteral("function TurndownService")));
        QVERIFY(script.contains(QStringLiteral("function captureConversation")));
        // An export statement is a syntax error outside a module, and one would keep the whole
        // script from running.
        QVERIFY(!script.contains(QStringLiteral("export {")));
    }

    void ftsModulePresent()
    {
        // The database driver Debian ships is built with FTS5; the index cannot work without it.
        TestProfile profile;
        ConversationIndex index(profile.root() + QStringLiteral("/i.sqlite"));
        // Having the index do real work is the point: a driver without FTS5 then fails here under
        // a clear name.
        QVERIFY(index.rescan(profile.root()));
    }
};

// A core application without a display is enough, and it brings the event loop that the folder
// watcher and QSignalSpy need.
QTEST_GUILESS_MAIN(TestLibrary)
#include "tst_library.moc"
