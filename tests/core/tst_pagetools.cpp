/*
 * Checks the rules for download names, the download folder, the list of downloads with its JSON
 * record, and zoom factors. The name, failure text and zoom step tests are tables fed to plain
 * functions. The list and zoom store tests work on files in a TestProfile: one object writes and
 * goes out of scope, then a second one opens the same file, so that what is compared came from
 * disk. The list hands out an id from add(), and later calls name the download by that id, not by
 * its row.
 */
#include "browser/hostzoomstore.h"
#include "browser/zoomsteps.h"
#include "downloads/downloadfailure.h"
#include "downloads/downloadfolder.h"
#include "downloads/downloadlistmodel.h"
#include "downloads/downloadname.h"
#include "testprofile.h"

#include <QDir>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

using State = DownloadItem::State;

// The rules behind the page's tools: download names and folder, the downloads list and its
// record, zoom levels and the zoom kept per host.
class TestPageTools : public QObject
{
    Q_OBJECT

    static DownloadItem running(const QString &name, const QString &folder)
    {
        // No state is set here, yet the list counts such an item as running once it is added; the
        // tests rely on that. The name is repeated in the address so that a reloaded entry can be
        // checked against it.
        DownloadItem item;
        item.fileName = name;
        item.folder = folder;
        item.url = QUrl(QStringLiteral("http://127.0.0.1:1/") + name);
        return item;
    }

private slots:
    // Whatever a server suggests must become a single file name that stays inside the folder. Only
    // the part after the last slash or backslash counts, leading dots and blanks go, and a name
    // with nothing left becomes "download". Length is limited to 240 bytes of UTF-8, not
    // characters.
    void safeFileName_data()
    {
        QTest::addColumn<QString>("suggested");
        QTest::addColumn<QString>("safe");
        QTest::newRow("plain") << QStringLiteral("report.pdf") << QStringLiteral("report.pdf");
        QTest::newRow("climbs out") << QStringLiteral("../../x") << QStringLiteral("x");
        QTest::newRow("absolute") << QStringLiteral("/etc/passwd") << QStringLiteral("passwd");
        QTest::newRow("backslashes") << QStringLiteral("..\\..\\boot.ini") << QStringLiteral("boot.ini");
        QTest::newRow("ends in a separator") << QStringLiteral("folder/") << QStringLiteral("download");
        QTest::newRow("hidden file") << QStringLiteral(".bashrc") << QStringLiteral("bashrc");
        QTest::newRow("only dots") << QStringLiteral("...") << QStringLiteral("download");
        QTest::newRow("dots and blanks first") << QStringLiteral(" . .profile ") << QStringLiteral("profile");
        // The line feed, tab, bell and U+202E are removed, not replaced. U+202E reverses the
        // display order of what follows, so "gpj.exe" would be shown as "exe.jpg".
        QTest::newRow("control characters")
            << QStringLiteral("a\nb\tc\u0007\u202Egpj.exe") << QStringLiteral("abcgpj.exe");
        QTest::newRow("empty") << QString() << QStringLiteral("download");
        QTest::newRow("inner dots and blanks kept")
            << QStringLiteral("my notes v1.2.txt") << QStringLiteral("my notes v1.2.txt");
        QTest::newRow("unicode kept") << QStringLiteral("Grüße 日本.txt") << QStringLiteral("Grüße 日本.txt");
        // 236 letters and the 4 characters of ".pdf" make 240 bytes: the cut is taken from the
        // stem, so the file keeps its type.
        QTest::newRow("too long, extension kept") << QString(300, QLatin1Char('a')) + QStringLiteral(".pdf")
                                                  << QString(236, QLatin1Char('a')) + QStringLiteral(".pdf");
        // Each of these letters takes 2 bytes in UTF-8, so 240 bytes hold 120 of the 200.
        QTest::newRow("too long in UTF-8") << QString(200, QChar(0x00E9)) << QString(120, QChar(0x00E9));
        // Cut where a blank was: the name does not end in one.
        QTest::newRow("cut at a blank")
            << QString(239, QLatin1Char('a')) + QStringLiteral(" bcd") << QString(239, QLatin1Char('a'));
    }

    void safeFileName()
    {
        QFETCH(QString, suggested);
        QFETCH(QString, safe);
        QCOMPARE(DownloadName::safeFileName(suggested), safe);
    }

    // The number goes before the extension and starts at 1. Numbers already taken are passed over,
    // so with "report.pdf", (1) and (2) present the result is "report (3).pdf".
    void uniqueFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("unique");
        QTest::newRow("free") << QStringLiteral("report.pdf") << QStringList()
                              << QStringLiteral("report.pdf");
        QTest::newRow("taken once") << QStringLiteral("report.pdf")
                                    << QStringList{QStringLiteral("report.pdf")}
                                    << QStringLiteral("report (1).pdf");
        QTest::newRow("first free number")
            << QStringLiteral("report.pdf")
            << QStringList{QStringLiteral("report.pdf"), QStringLiteral("report (1).pdf"),
                           QStringLiteral("report (2).pdf")}
            << QStringLiteral("report (3).pdf");
        QTest::newRow("no extension")
            << QStringLiteral("x") << QStringList{QStringLiteral("x")} << QStringLiteral("x (1)");
        // "tar.gz" is kept together as one extension, while in "v1.2.txt" below only ".txt" is.
        // Splitting at the first dot would break the second case, splitting at the last dot the
        // first.
        QTest::newRow("double extension")
            << QStringLiteral("src.tar.gz") << QStringList{QStringLiteral("src.tar.gz")}
            << QStringLiteral("src (1).tar.gz");
        QTest::newRow("several dots") << QStringLiteral("v1.2.txt") << QStringList{QStringLiteral("v1.2.txt")}
                                      << QStringLiteral("v1.2 (1).txt");
    }

    void uniqueFileName()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, taken);
        QFETCH(QString, unique);
        // The function learns which names are taken only through the predicate, so the test can
        // use a set where no files exist.
        const QSet<QString> names(taken.cbegin(), taken.cend());
        QCOMPARE(DownloadName::uniqueFileName(
                     name, [&](const QString &candidate) { return names.contains(candidate); }),
                 unique);
    }

    // The user's folder is used while it can be written into; otherwise the answer is a Downloads
    // folder in the application's own data. The same fallback serves a folder that is blocked by a
    // file and one that is not set at all.
    void downloadFolderFallsBackToOwnData()
    {
        TestProfile profile;
        AppFolders folders = profile.folders();
        QCOMPARE(downloadFolder(folders), folders.downloads);
        // The returned folder must exist already, as a caller is going to write into it at once.
        QVERIFY(QFileInfo(folders.downloads).isDir());

        // A file where the folder should be: it cannot be written into.
        QDir(folders.downloads).removeRecursively();
        // The folder has to be removed first, since a file cannot take the name of an existing
        // folder.
        profile.writeFile(QStringLiteral("Downloads"), "not a folder");
        const QString own = QDir(profile.nimbrelData()).filePath(QStringLiteral("Downloads"));
        QCOMPARE(downloadFolder(folders), own);
        folders.downloads.clear();
        QCOMPARE(downloadFolder(folders), own);
        QVERIFY(QFileInfo(own).isDir());
    }

    void listSurvivesRestart()
    {
        TestProfile profile;
        const QString record = QDir(profile.nimbrelData()).filePath(QStringLiteral("downloads.json"));
        const QString folder = profile.folders().downloads;
        {
            // The inner scope destroys this list before the next one opens the record. One entry
            // is left in each state, and the busy one is deliberately never ended.
            DownloadListModel list(record);
            const int done = list.add(running(QStringLiteral("done.pdf"), folder));
            list.setProgress(done, 500, 1000, 0);
            list.setProgress(done, 1000, 1000, 10);
            list.setFinished(done);
            const int failed = list.add(running(QStringLiteral("cut.bin"), folder));
            list.setProgress(failed, 300, 1000, 0);
            list.setFailed(failed, QStringLiteral("Network error"));
            const int cancelled = list.add(running(QStringLiteral("stopped.zip"), folder));
            list.setCancelled(cancelled);
            const int busy = list.add(running(QStringLiteral("busy.iso"), folder));
            list.setProgress(busy, 10, 100, 0);
            // Removed again before the scope ends, so the record must hold four entries and not
            // five.
            const int gone = list.add(running(QStringLiteral("gone.txt"), folder));
            list.remove(gone);
        }
        DownloadListModel again(record);
        // The file is read when asked for (after the window's first page), not before.
        QCOMPARE(again.rowCount(), 0);
        // Reading is a separate step from construction; the zero rows above show that the
        // constructor loads nothing.
        again.loadRecords();
        QCOMPARE(again.rowCount(), 4);
        // A reference into the model "again", which is not changed below. The list "early" is
        // another object, so this stays valid to the end of the test.
        const QList<DownloadItem> &items = again.items();
        // Newest first; a download that ran when the first list went is failed now.
        QCOMPARE(items.at(0).fileName, QStringLiteral("busy.iso"));
        QCOMPARE(items.at(0).state, State::failed);
        // The record has no running downloads after a restart: nothing would ever continue them.
        // The reason is the same text that failureTexts expects for a quit.
        QCOMPARE(items.at(0).failureReason, QStringLiteral("Nimbrel quit before the download finished"));
        QCOMPARE(items.at(1).fileName, QStringLiteral("stopped.zip"));
        QCOMPARE(items.at(1).state, State::cancelled);
        QCOMPARE(items.at(2).fileName, QStringLiteral("cut.bin"));
        QCOMPARE(items.at(2).state, State::failed);
        QCOMPARE(items.at(2).failureReason, QStringLiteral("Network error"));
        QCOMPARE(items.at(3).fileName, QStringLiteral("done.pdf"));
        QCOMPARE(items.at(3).state, State::finished);
        QCOMPARE(items.at(3).totalBytes, 1000);
        QCOMPARE(items.at(3).folder, folder);
        QCOMPARE(items.at(3).url, QUrl(QStringLiteral("http://127.0.0.1:1/done.pdf")));

        // A download that starts before the file was read goes on top of what it holds.
        DownloadListModel early(record);
        // loadRecords() is not called here, yet five rows follow: adding must first bring in the
        // four stored entries, or saving the list would lose them.
        early.add(running(QStringLiteral("early.txt"), folder));
        QCOMPARE(early.rowCount(), 5);
        QCOMPARE(early.items().at(0).fileName, QStringLiteral("early.txt"));
        QCOMPARE(early.items().at(1).fileName, QStringLiteral("busy.iso"));
        QCOMPARE(items.at(3).path(), QDir(folder).filePath(QStringLiteral("done.pdf")));
        QVERIFY(!again.hasRunning());
        // No temporary file may be left beside the record after the writes above.
        QVERIFY(!QFileInfo::exists(record + QStringLiteral(".tmp")));
    }

    // Damage is handled at two levels. A bad element costs only itself, while text that is not
    // valid JSON gives an empty list instead of an error.
    void damagedRecordIsAnEmptyList()
    {
        TestProfile profile;
        // Of the four elements only the first is usable: the second has an empty name, the third
        // an unknown state, and the last is a number instead of an object. That leaves one row.
        const QString record = profile.writeFile(
            QStringLiteral("downloads.json"),
            "[{\"name\":\"a\",\"folder\":\"/f\",\"state\":\"finished\"},"
            "{\"name\":\"\",\"folder\":\"/f\",\"state\":\"finished\"},"
            "{\"name\":\"b\",\"folder\":\"/f\",\"state\":\"exploded\"}, 7]");
        // A new model for each call, so that the second count reads the file again after it was
        // rewritten.
        const auto rowsReadBack = [&record] {
            DownloadListModel list(record);
            list.loadRecords();
            return list.rowCount();
        };
        QCOMPARE(rowsReadBack(), 1);
        profile.writeFile(QStringLiteral("downloads.json"), "{\"not\": \"a list\"");
        QCOMPARE(rowsReadBack(), 0);
    }

    // The arguments of setProgress are the id, the bytes received, the total (-1 when unknown) and
    // the time in milliseconds. The test passes the clock in, so speeds come out exact without
    // waiting.
    void progressSpeedAndTexts()
    {
        TestProfile profile;
        DownloadListModel list(QDir(profile.root()).filePath(QStringLiteral("downloads.json")));
        QSignalSpy progress(&list, &DownloadListModel::progressChanged);
        const int a = list.add(running(QStringLiteral("a"), profile.root()));
        const int b = list.add(running(QStringLiteral("b"), profile.root()));
        const int unknown = list.add(running(QStringLiteral("c"), profile.root()));
        QVERIFY(list.hasRunning());
        // No size is known yet, so there is no fraction; nullopt is kept apart from 0.0, which
        // means a known size with nothing received.
        QCOMPARE(list.runningFraction(), std::nullopt);
        list.setProgress(a, 0, 4000, 1000);
        list.setProgress(b, 1000, 4000, 1000);
        list.setProgress(unknown, 5000, -1, 1000);
        // Known sizes count together; the one of unknown size does not.
        QCOMPARE(list.runningFraction(), std::optional(1000.0 / 8000.0));
        // Within the first second there is no speed yet; after it, bytes over the window.
        list.setProgress(a, 1500, 4000, 1400);
        // 400 ms have passed since the first report at 1000, too little for a speed.
        QCOMPARE(list.item(a)->bytesPerSecond, 0);
        list.setProgress(a, 3000, 4000, 3000);
        // 3000 bytes between 1000 ms and 3000 ms: 3000 / 2 s = 1500 bytes per second. The report
        // at 1400 ms does not start a new window.
        QCOMPARE(list.item(a)->bytesPerSecond, 1500);
        // A kB is 1000 bytes here. Total and speed are left out when they are not known, as the
        // next check shows.
        QCOMPARE(DownloadListModel::statusText(*list.item(a)),
                 QStringLiteral("3.0 kB of 4.0 kB \u00B7 1.5 kB/s"));
        QCOMPARE(DownloadListModel::statusText(*list.item(unknown)), QStringLiteral("5.0 kB"));
        QVERIFY(progress.count() >= 7);

        list.setFinished(a);
        QCOMPARE(DownloadListModel::statusText(*list.item(a)), QStringLiteral("Finished \u00B7 4.0 kB"));
        list.setFailed(b, QStringLiteral("Network error"));
        QCOMPARE(DownloadListModel::statusText(*list.item(b)), QStringLiteral("Failed \u00B7 Network error"));
        // A finished or failed download takes no more progress; a retry starts it over.
        list.setProgress(b, 2000, 4000, 5000);
        // Still the 1000 bytes from before the failure: a late report must not bring an ended
        // download back to life.
        QCOMPARE(list.item(b)->receivedBytes, 1000);
        list.restart(b);
        QCOMPARE(list.item(b)->state, State::running);
        QCOMPARE(list.item(b)->receivedBytes, 0);
        QVERIFY(list.item(b)->failureReason.isEmpty());
        list.setCancelled(unknown);
        QCOMPARE(DownloadListModel::statusText(*list.item(unknown)), QStringLiteral("Cancelled"));
        // Only b is running now, with 0 bytes received. The result is 0.0 and not nullopt, so
        // restart() has to keep the total of 4000 known from the first try.
        QCOMPARE(list.runningFraction(), std::optional(0.0));
    }

    // The reason number alone does not decide the text: 40 reads "Cancelled" only if the cancel
    // was made here, otherwise it counts as a transfer cut short. A number without a text of its
    // own gets the general sentence.
    void failureTexts_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("cancelledHere");
        QTest::addColumn<QString>("text");
        const QString cutOff = QStringLiteral("The transfer stopped before the file was complete");
        QTest::newRow("body shorter than announced") << 38 << false << cutOff;
        QTest::newRow("a cancel the user did not make") << 40 << false << cutOff;
        QTest::newRow("the user's cancel") << 40 << true << QStringLiteral("Cancelled");
        QTest::newRow("disk full") << 3 << false << QStringLiteral("The disk is full");
        QTest::newRow("server gone") << 37 << false << QStringLiteral("The server could not be reached");
        QTest::newRow("not allowed") << 36 << false
                                     << QStringLiteral("The server did not allow the download");
        QTest::newRow("quit") << 41 << false << QStringLiteral("Nimbrel quit before the download finished");
        QTest::newRow("a reason not known yet") << 99 << false << QStringLiteral("The download failed");
    }

    void failureTexts()
    {
        QFETCH(int, reason);
        QFETCH(bool, cancelledHere);
        QFETCH(QString, text);
        QCOMPARE(downloadFailureText(reason, cancelledHere), text);
    }

    // Running downloads are never dropped to make room, however old they are. With maxEntries + 5
    // finished ones added after it, the five oldest finished ones ("0" to "4") go, and maxEntries
    // finished ones plus the running one stay.
    void oldEntriesMakeRoom()
    {
        TestProfile profile;
        DownloadListModel list(QDir(profile.root()).filePath(QStringLiteral("downloads.json")));
        const int stillRunning = list.add(running(QStringLiteral("first"), profile.root()));
        for (int i = 0; i < DownloadListModel::maxEntries + 5; ++i)
            list.setFinished(list.add(running(QString::number(i), profile.root())));
        QCOMPARE(list.rowCount(), DownloadListModel::maxEntries + 1);
        QVERIFY(list.item(stillRunning));
        QCOMPARE(list.items().last().fileName, QStringLiteral("first"));
        // The list is newest first, so the running entry is last and the oldest surviving finished
        // one, "5", stands just before it.
        QCOMPARE(list.items().at(list.rowCount() - 2).fileName, QStringLiteral("5"));
    }

    // Each step goes to the next level in that direction, even from a factor that is not a level
    // itself. At either end the factor stays where it is, and 9.0 is brought back to 5.0 both
    // ways.
    void zoomSteps_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("in");
        QTest::addColumn<double>("out");
        QTest::newRow("actual size") << 1.0 << 1.1 << 0.9;
        QTest::newRow("between levels") << 1.2 << 1.25 << 1.1;
        // 1.0999 has to count as the level 1.1. Compared exactly, zooming in would give 1.1 and
        // the page would seem not to move.
        QTest::newRow("engine rounding") << 1.0999 << 1.25 << 1.0;
        QTest::newRow("smallest") << 0.25 << 0.33 << 0.25;
        QTest::newRow("largest") << 5.0 << 5.0 << 4.0;
        QTest::newRow("beyond the range") << 9.0 << 5.0 << 5.0;
    }

    void zoomSteps()
    {
        QFETCH(double, factor);
        QFETCH(double, in);
        QFETCH(double, out);
        QCOMPARE(ZoomSteps::zoomIn(factor), in);
        QCOMPARE(ZoomSteps::zoomOut(factor), out);
        QCOMPARE(ZoomSteps::percentText(0.67), QStringLiteral("67%"));
        QCOMPARE(ZoomSteps::percentText(1.25), QStringLiteral("125%"));
    }

    // The key is the host alone: port, path and letter case do not matter, so a factor set at
    // Chat.Example:8443/c/1 is found again at chat.example/other.
    void zoomIsKeptPerHost()
    {
        TestProfile profile;
        const QString file = QDir(profile.nimbrelData()).filePath(QStringLiteral("zoom.json"));
        const QUrl chat(QStringLiteral("https://Chat.Example:8443/c/1"));
        {
            HostZoomStore store(file);
            QCOMPARE(store.factorFor(chat), 1.0);
            store.setFactor(chat, 1.5);
            store.setFactor(QUrl(QStringLiteral("https://mail.example/")), 0.8);
            // Going back to 1.0 removes the entry. The last check reads the raw file for this,
            // since factorFor would give 1.0 either way.
            store.setFactor(QUrl(QStringLiteral("https://mail.example/")), 1.0);
            // Out of range, and stored as the largest level, 5.0.
            store.setFactor(QUrl(QStringLiteral("https://huge.example/")), 40.0);
            // This address has no host to keep a factor under, so the call must leave no trace.
            store.setFactor(QUrl(QStringLiteral("about:blank")), 2.0);
        }
        HostZoomStore again(file);
        QCOMPARE(again.factorFor(QUrl(QStringLiteral("https://chat.example/other"))), 1.5);
        QCOMPARE(again.factorFor(QUrl(QStringLiteral("https://mail.example/"))), 1.0);
        QCOMPARE(again.factorFor(QUrl(QStringLiteral("https://huge.example/"))), 5.0);
        QCOMPARE(again.factorFor(QUrl(QStringLiteral("about:blank"))), 1.0);
        QVERIFY(!TestProfile::readFile(file).contains("mail.example"));
    }
};

QTEST_GUILESS_MAIN(TestPageTools)
#include "tst_pagetools.moc"
