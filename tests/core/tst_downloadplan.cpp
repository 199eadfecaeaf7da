#include "downloads/downloadlistmodel.h"
#include "downloads/downloadplan.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Where each download goes and which list entry follows it, on a real folder and list.
class TestDownloadPlan : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<DownloadListModel> m_list;
    std::unique_ptr<DownloadPlan> m_plan;

    QString downloads() const { return m_home->filePath(QStringLiteral("Downloads")); }

    static DownloadPlan::Offer offer(const QString &name, const char *url = "https://files.example/f",
                                     quint32 engineId = 1, const QString &account = QString())
    {
        return {.engineId = engineId,
                .url = QUrl(QLatin1String(url)),
                .suggestedName = name,
                .isSavePage = false,
                .account = account};
    }

private slots:
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(downloads()));
        m_list = std::make_unique<DownloadListModel>(m_home->filePath(QStringLiteral("downloads.json")));
        m_plan = std::make_unique<DownloadPlan>(
            *m_list, AppFolders{m_home->filePath(QStringLiteral("support")), downloads()});
    }

    void cleanup()
    {
        m_plan.reset();
        m_list.reset();
        m_home.reset();
    }

    // A fresh download's name: made safe, and free of the folder's files and of the names the
    // running downloads hold (a finished one's name is taken only while its file is there).
    void freshDownloadsGetAFreeSafeName_data()
    {
        QTest::addColumn<QStringList>("files");   // in the folder already
        QTest::addColumn<QStringList>("running"); // names held by running entries
        QTest::addColumn<QString>("suggested");
        QTest::addColumn<QString>("name");
        QTest::newRow("free") << QStringList() << QStringList() << QStringLiteral("report.pdf")
                              << QStringLiteral("report.pdf");
        QTest::newRow("a file has it") << QStringList{QStringLiteral("report.pdf")} << QStringList()
                                       << QStringLiteral("report.pdf") << QStringLiteral("report (1).pdf");
        QTest::newRow("a running download holds it")
            << QStringList() << QStringList{QStringLiteral("report.pdf")} << QStringLiteral("report.pdf")
            << QStringLiteral("report (1).pdf");
        QTest::newRow("both") << QStringList{QStringLiteral("a.tar.gz")}
                              << QStringList{QStringLiteral("a (1).tar.gz")} << QStringLiteral("a.tar.gz")
                              << QStringLiteral("a (2).tar.gz");
        QTest::newRow("a path in the name") << QStringList() << QStringList()
                                            << QStringLiteral("../../etc/passwd") << QStringLiteral("passwd");
        QTest::newRow("nothing left")
            << QStringList() << QStringList() << QStringLiteral("...") << QStringLiteral("download");
    }

    void freshDownloadsGetAFreeSafeName()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, running);
        QFETCH(QString, suggested);
        QFETCH(QString, name);
        for (const QString &file : files) {
            QFile f(QDir(downloads()).filePath(file));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        for (const QString &held : running) {
            DownloadItem item;
            item.fileName = held;
            item.folder = downloads();
            item.url = QUrl(QStringLiteral("https://files.example/other"));
            m_list->add(item);
        }
        const DownloadPlan::Offer fresh = offer(suggested);
        QVERIFY(m_plan->needsPageGate(fresh));
        const auto placement = m_plan->place(fresh);
        QVERIFY(placement);
        QCOMPARE(placement->folder, downloads());
        QCOMPARE(placement->fileName, name);
        const DownloadItem *entry = m_list->item(placement->id);
        QVERIFY(entry);
        QCOMPARE(entry->fileName, name);
        QCOMPARE(entry->state, DownloadItem::State::running);
        QCOMPARE(m_list->items().size(), running.size() + 1);
    }

    // "Save As" goes to the path chosen exactly, once, without the page's gate.
    void saveAsTakesThePathChosen()
    {
        const QString chosen = m_home->filePath(QStringLiteral("elsewhere/My File.txt"));
        m_plan->saveNextAs(QUrl(QStringLiteral("https://files.example/f")), chosen);
        QVERIFY(!m_plan->needsPageGate(offer(QStringLiteral("f.txt"))));
        const auto placement = m_plan->place(offer(QStringLiteral("f.txt")));
        QVERIFY(placement);
        QCOMPARE(placement->folder, m_home->filePath(QStringLiteral("elsewhere")));
        QCOMPARE(placement->fileName, QStringLiteral("My File.txt"));
        QVERIFY(m_plan->needsPageGate(offer(QStringLiteral("f.txt")))); // the next one is the page's again
        QCOMPARE(m_plan->place(offer(QStringLiteral("f.txt")))->folder, downloads());
    }

    // A retry downloads the entry's address again into the same entry when its name is still
    // free, and into a new entry (the old one gone) when a file took the name meanwhile; a
    // running entry is not retried.
    void retryReusesTheEntryWhileItsNameIsFree_data()
    {
        QTest::addColumn<bool>("nameTakenMeanwhile");
        QTest::newRow("name free") << false;
        QTest::newRow("name taken") << true;
    }

    void retryReusesTheEntryWhileItsNameIsFree()
    {
        QFETCH(bool, nameTakenMeanwhile);
        const auto first = m_plan->place(
            offer(QStringLiteral("big.iso"), "https://files.example/f", 1, QStringLiteral("Work")));
        QVERIFY(first);
        QCOMPARE(m_list->item(first->id)->account, QStringLiteral("Work"));
        QVERIFY(!m_plan->retry(first->id)); // still running
        m_list->setFailed(first->id, QStringLiteral("Network error"));
        if (nameTakenMeanwhile) {
            QFile f(QDir(downloads()).filePath(QStringLiteral("big.iso")));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const auto again = m_plan->retry(first->id);
        QVERIFY(again);
        QCOMPARE(again->url, QUrl(QStringLiteral("https://files.example/f")));
        QCOMPARE(again->fileName, QStringLiteral("big.iso"));
        const DownloadPlan::Offer retried = offer(again->fileName, "https://files.example/f", 2,
                                                  QStringLiteral("Work"));
        QVERIFY(!m_plan->needsPageGate(retried));
        const auto placement = m_plan->place(retried);
        QVERIFY(placement);
        QCOMPARE(m_list->items().size(), 1);
        QCOMPARE(placement->id == first->id, !nameTakenMeanwhile);
        QCOMPARE(placement->fileName,
                 nameTakenMeanwhile ? QStringLiteral("big (1).iso") : QStringLiteral("big.iso"));
        QCOMPARE(m_list->item(placement->id)->state, DownloadItem::State::running);
        QCOMPARE(m_list->item(placement->id)->account, QStringLiteral("Work"));
    }

    // The engine asks again under the same id when it resumes a broken transfer: the entry
    // and its name stay, while it runs; a finished one's id starts nothing of the kind.
    void aResumedTransferKeepsItsEntry()
    {
        const auto placement = m_plan->place(offer(QStringLiteral("big.iso"), "https://files.example/f", 7));
        QVERIFY(placement);
        QVERIFY(!m_plan->resumed(7)); // not followed yet
        m_plan->followed(placement->id, 7);
        QCOMPARE(m_plan->resumed(7), placement);
        m_list->setFinished(placement->id);
        QVERIFY(!m_plan->resumed(7));
    }

    // Without a folder to save into, the download is refused.
    void noFolderRefusesTheDownload()
    {
        m_plan = std::make_unique<DownloadPlan>(*m_list, AppFolders{QString(), QString()});
        QVERIFY(!m_plan->place(offer(QStringLiteral("f.txt"))));
        QVERIFY(m_list->items().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDownloadPlan)
#include "tst_downloadplan.moc"
