/*
 * Checks how site icons and site lists are kept on disk, read back and looked up. The tests that
 * touch files each build their own TestProfile, write any files a start should find, and only then
 * create the store or manager under test. A second store or manager on the same folders then shows
 * what really reached the disk, apart from what the first one holds in memory. The remaining tests
 * call the badge letter, decoding and lookup functions directly, without files.
 */
#include "buildconfig.h"
#include "platform/httpclient.h"
#include "services/siteiconstore.h"
#include "services/sitelistmanager.h"
#include "testprofile.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

namespace {

// Relative to the profile root. The apply test also compares it with the path the manager reports,
// so a changed location fails there and not only as a cache that is silently passed over.
const QString cachedPath = QStringLiteral("data/Kestmoor/Nimbrel/sites/sites.json");
const QByteArray shipped =
    "[{\"service\":\"Shipped\",\"url\":\"https://shipped.example/\",\"description\":\"s\"}]";
// The "extra" key is not part of a Site. It shows that unknown keys neither spoil an entry nor get
// lost when the fetched bytes are stored.
const QByteArray listA =
    "[{\"service\":\"A\",\"url\":\"https://a.example/\",\"description\":\"first\",\"extra\":1}]";
const QByteArray listB = "[{\"service\":\"B\",\"url\":\"https://b.example/\",\"description\":\"second\"}]";

// Reduces a list to its service names in list order, so a comparison also fails on a wrong order
// or a repeated entry.
QStringList names(const QList<Site> &sites)
{
    QStringList out;
    for (const Site &site : sites)
        out << site.service;
    return out;
}

} // namespace

class TestSiteList : public QObject
{
    Q_OBJECT

    QNetworkAccessManager m_network;
    // Built from m_network, so it must stay declared after it: members are initialised in order of
    // declaration and destroyed in reverse.
    HttpClient m_http{m_network};
    const Endpoints m_endpoints{BuildSettings::compiledDefaults(), QStringLiteral(NIMBREL_VERSION)};

    // Files for the manager must be in the profile before this call, as the tests read sites()
    // straight afterwards. Calling it again with the same profile stands for the next start of the
    // program.
    std::unique_ptr<SiteListManager> makeManager(const TestProfile &profile)
    {
        return std::make_unique<SiteListManager>(profile.folders(), profile.resources(), m_http, m_endpoints);
    }

private slots:
    void iconsAreKeptPerServiceInsideTheirFolder()
    {
        // An icon that was never saved loads as empty bytes. Empty data is therefore refused by
        // save, as it could not be told from a missing icon.
        TestProfile profile;
        const QString folder = profile.nimbrelData() + QStringLiteral("/icons");
        const SiteIconStore store(folder);
        QVERIFY(store.load(QStringLiteral("A")).isEmpty());
        QVERIFY(!store.save(QStringLiteral("A"), QByteArray()));

        // Names that would be paths elsewhere stay inside the folder, each with its own file.
        const QStringList names{QStringLiteral("A"), QStringLiteral("../../escape"), QStringLiteral("a/b"),
                                QStringLiteral(".."), QString()};
        // All names are saved before any is read back, and the bytes carry the name. Two names
        // sharing one file would thus show up as the wrong content for the earlier one.
        for (const QString &name : names)
            QVERIFY2(store.save(name, "png:" + name.toUtf8()), qPrintable(name));
        for (const QString &name : names) {
            QCOMPARE(QFileInfo(store.pathFor(name)).absolutePath(), QDir(folder).absolutePath());
            QCOMPARE(SiteIconStore(folder).load(name), "png:" + name.toUtf8());
        }
        // Five names must give five files. QDir::Files without QDir::Hidden leaves out names
        // starting with a dot on Unix, so a file for ".." that began with a dot would also fail
        // here.
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), names.size());

        // Removed one by one: the others stay; one not there is removed already.
        QVERIFY(store.remove(names.at(1)));
        QVERIFY(store.load(names.at(1)).isEmpty());
        QCOMPARE(SiteIconStore(folder).load(names.at(0)), "png:" + names.at(0).toUtf8());
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), names.size() - 1);
        QVERIFY(store.remove(names.at(1)));
    }

    // The badge is the first letter or digit, in upper case: "  (beta) x" skips the spaces and the
    // bracket and gives "B". A name with neither gives "?".
    void badgeLetters_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("letter");
        QTest::newRow("plain") << QStringLiteral("chat") << QStringLiteral("C");
        QTest::newRow("leading symbols") << QStringLiteral("  (beta) x") << QStringLiteral("B");
        QTest::newRow("digit") << QStringLiteral("42 Talk") << QStringLiteral("4");
        QTest::newRow("accented") << QStringLiteral("\u00e9crire") << QStringLiteral("\u00c9");
        QTest::newRow("none") << QStringLiteral("--") << QStringLiteral("?");
    }

    void badgeLetters()
    {
        QFETCH(QString, service);
        QFETCH(QString, letter);
        QCOMPARE(siteBadgeLetter(service), letter);
    }

    // An empty optional means the file is not written at all, which is a different case from a
    // file whose content cannot be used.
    void loadTakesTheFirstUsableSource_data()
    {
        QTest::addColumn<std::optional<QByteArray>>("cached");
        QTest::addColumn<std::optional<QByteArray>>("packaged");
        QTest::addColumn<QStringList>("expected");

        const QByteArray noDescription = "[{\"service\":\"X\",\"url\":\"https://x.example/\"}]";
        const QByteArray numberUrl = "[{\"service\":\"X\",\"url\":5,\"description\":\"\"}]";
        // The first entry is complete and the second lacks its description. The expected result is
        // the packaged list, not a cached list cut down to X.
        const QByteArray oneBadOfTwo =
            "[{\"service\":\"X\",\"url\":\"u\",\"description\":\"\"},{\"service\":\"Y\",\"url\":\"u\"}]";
        // Usable means that the content decodes, not that it has entries: a cached "[]" gives no
        // sites and the packaged list is not consulted.
        QTest::newRow("cached empty list wins")
            << std::optional(QByteArray("[]")) << std::optional(shipped) << QStringList();
        QTest::newRow("cached entry lacks description")
            << std::optional(noDescription) << std::optional(shipped)
            << QStringList{QStringLiteral("Shipped")};
        QTest::newRow("cached non-string url")
            << std::optional(numberUrl) << std::optional(shipped) << QStringList{QStringLiteral("Shipped")};
        QTest::newRow("one bad entry rejects all")
            << std::optional(oneBadOfTwo) << std::optional(shipped) << QStringList{QStringLiteral("Shipped")};
        QTest::newRow("cached object, not array") << std::optional(QByteArray("{}")) << std::optional(shipped)
                                                  << QStringList{QStringLiteral("Shipped")};
        QTest::newRow("extra keys load")
            << std::optional(listA) << std::optional(shipped) << QStringList{QStringLiteral("A")};
        QTest::newRow("no cache") << std::optional<QByteArray>() << std::optional(shipped)
                                  << QStringList{QStringLiteral("Shipped")};
        // With no usable source left the result is an empty list.
        QTest::newRow("no cache, bad package")
            << std::optional<QByteArray>() << std::optional(QByteArray("[{")) << QStringList();
        QTest::newRow("nothing at all")
            << std::optional(QByteArray("garbage")) << std::optional<QByteArray>() << QStringList();
    }

    void loadTakesTheFirstUsableSource()
    {
        QFETCH(std::optional<QByteArray>, cached);
        QFETCH(std::optional<QByteArray>, packaged);
        QFETCH(QStringList, expected);
        TestProfile profile;
        if (cached)
            profile.writeFile(cachedPath, *cached);
        if (packaged)
            profile.writeFile(QStringLiteral("resources/sites.json"), *packaged);
        QCOMPARE(names(makeManager(profile)->sites()), expected);
    }

    // Applies two lists in turn. The first finds no cache and so makes no backup; the second
    // replaces listA, whose bytes then move to the .bak file.
    void applyInstallsAndKeepsABackup()
    {
        TestProfile profile;
        profile.writeFile(QStringLiteral("resources/sites.json"), shipped);
        auto managerPtr = makeManager(profile);
        SiteListManager &manager = *managerPtr;
        // Set beforehand so that the later check sees the flag being cleared, not merely never
        // set.
        manager.setHasPendingSiteUpdate(true);
        // A spy records only what is emitted after it is made, so it has to exist before the first
        // apply for the count of one to hold.
        QSignalSpy sitesChanged(&manager, &SiteListManager::sitesChanged);

        const QString cached = manager.cachedSitesURL();
        const QString backup = QFileInfo(cached).dir().filePath(QStringLiteral("sites.json.bak"));
        QCOMPARE(cached, QDir(profile.root()).filePath(cachedPath));

        manager.applyPendingSiteData(listA);
        QCOMPARE(names(manager.sites()), QStringList{QStringLiteral("A")});
        QCOMPARE(TestProfile::readFile(cached), listA); // stored as fetched, extra key and all
        QVERIFY(!QFileInfo::exists(backup));            // nothing was cached before
        QVERIFY(!manager.hasPendingSiteUpdate());
        QCOMPARE(sitesChanged.count(), 1);

        manager.applyPendingSiteData(listB);
        QCOMPARE(names(manager.sites()), QStringList{QStringLiteral("B")});
        QCOMPARE(TestProfile::readFile(backup), listA);

        // A new manager finds list B in the cache, neither the packaged list nor the backup. The
        // next check compares whole Site values, so the address and description count too.
        QCOMPARE(makeManager(profile)->sites(), manager.sites());
        QCOMPARE(manager.sites().first(),
                 (Site{QStringLiteral("B"), QStringLiteral("https://b.example/"), QStringLiteral("second")}));
    }

    // Names are compared with case: "s" skips both "S" entries and gives address 3, while "S"
    // stops at address 1. A name not in the list gives null.
    void lookupFindsTheFirstOfEqualNames()
    {
        const auto sites = decodeSiteList(
            "[{\"service\":\"S\",\"url\":\"1\",\"description\":\"\"},{\"service\":\"S\",\"url\":\"2\",\"description\":\"\"},{\"service\":\"s\",\"url\":\"3\",\"description\":\"\"}]");
        // Ends the test when decoding fails, before the lines below dereference the optional.
        QVERIFY(sites);
        QCOMPARE(findSite(*sites, QStringLiteral("S"))->url, QStringLiteral("1"));
        QCOMPARE(findSite(*sites, QStringLiteral("s"))->url, QStringLiteral("3"));
        QCOMPARE(findSite(*sites, QStringLiteral("T")), nullptr);
    }

    // Equality covers order and description, so a list that was only rearranged or reworded still
    // counts as changed.
    void listsDifferInOrderAndDescription()
    {
        const Site a{QStringLiteral("A"), QStringLiteral("u"), QStringLiteral("d")};
        const Site b{QStringLiteral("B"), QStringLiteral("u"), QStringLiteral("d")};
        QVERIFY((QList<Site>{a, b}) != (QList<Site>{b, a}));
        Site changed = a;
        changed.description = QStringLiteral("e");
        QVERIFY(changed != a);
    }
};

// Creates a QCoreApplication before the test object, whose network manager member needs one, and
// requires no display.
QTEST_GUILESS_MAIN(TestSiteList)
#include "tst_sitelist.moc"
