/*
 * Checks the addresses an Endpoints object builds from build settings, an optional version and a
 * platform, and which addresses a platform accepts as update files. The table-driven tests come in
 * pairs: the _data slot fills the rows, and the slot of the same name runs once for each row and
 * fetches the columns by name. Expected addresses are written out against the example hosts set in
 * settings(), so a change there needs the same change in the rows. Nothing is loaded; addresses
 * are compared as text or as parsed parts.
 */
#include "app/endpoints.h"
#include "buildconfig.h"

#include <QTest>
#include <QUrlQuery>

namespace {

// Starts from the compiled defaults and replaces the servers, the app id and the donation account,
// so the expected addresses below don't depend on what a build has configured for them.
BuildSettings settings()
{
    BuildSettings s = BuildSettings::compiledDefaults();
    s.contentServer = QStringLiteral("https://content.example");
    s.registrationServer = QStringLiteral("https://register.example:3002");
    s.storeLookupServer = QStringLiteral("https://store.example");
    s.storeAppId = QStringLiteral("1234567890");
    // The ampersand puts the encoding to the test: written raw into a query it would end the
    // value, and the donation check would read back ACC instead of ACC&1.
    s.donationAccount = QStringLiteral("ACC&1");
    return s;
}

} // namespace

class TestEndpoints : public QObject
{
    Q_OBJECT

private slots:
    void registrationPageCarriesTheVersion_data()
    {
        QTest::addColumn<Platform>("platform");
        // Optional, so that a missing version and an empty one are separate inputs; both must
        // leave out the version parameter altogether.
        QTest::addColumn<std::optional<QString>>("version");
        QTest::addColumn<QString>("expected");
        const Platform mac = Platform::forMacOS();
        QTest::newRow("version")
            << mac << std::optional(QStringLiteral(NIMBREL_VERSION))
            << QStringLiteral(
                   "https://register.example:3002/registration.html?os=macos&version=" NIMBREL_VERSION);
        QTest::newRow("no version") << mac << std::optional<QString>()
                                    << QStringLiteral(
                                           "https://register.example:3002/registration.html?os=macos");
        QTest::newRow("empty version")
            << mac << std::optional(QString())
            << QStringLiteral("https://register.example:3002/registration.html?os=macos");
        QTest::newRow("blank encoded")
            << mac << std::optional(QStringLiteral("1.0 beta"))
            << QStringLiteral("https://register.example:3002/registration.html?os=macos&version=1.0%20beta");
        QTest::newRow("linux")
            << Platform::forLinux() << std::optional(QStringLiteral(NIMBREL_VERSION))
            << QStringLiteral(
                   "https://register.example:3002/registration.html?os=linux&version=" NIMBREL_VERSION);
        QTest::newRow("linux, no version")
            << Platform::forLinux() << std::optional<QString>()
            << QStringLiteral("https://register.example:3002/registration.html?os=linux");
        QTest::newRow("windows")
            << Platform::forWindows() << std::optional(QStringLiteral(NIMBREL_VERSION))
            << QStringLiteral(
                   "https://register.example:3002/registration.html?os=windows&version=" NIMBREL_VERSION);
    }

    void registrationPageCarriesTheVersion()
    {
        QFETCH(Platform, platform);
        QFETCH(std::optional<QString>, version);
        QFETCH(QString, expected);
        const Endpoints endpoints(settings(), version, platform);
        // FullyEncoded keeps the %20 of the "blank encoded" row; the default form of toString()
        // would show a plain blank and not match.
        QCOMPARE(endpoints.registrationPageURL().toString(QUrl::FullyEncoded), expected);
        QVERIFY(endpoints.registrationPageURL().isValid());
    }

    // The slash at the end matters: a file name resolved against .../mac/ is appended, while
    // against .../mac it would replace mac.
    void updateFoldersFollowThePlatform_data()
    {
        QTest::addColumn<Platform>("platform");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("files");
        QTest::newRow("macos") << Platform::forMacOS()
                               << QStringLiteral("https://content.example/Nimbrel/mac_whatsnew/")
                               << QStringLiteral("https://content.example/Nimbrel/mac/");
        QTest::newRow("linux") << Platform::forLinux()
                               << QStringLiteral("https://content.example/Nimbrel/linux_whatsnew/")
                               << QStringLiteral("https://content.example/Nimbrel/linux/");
        QTest::newRow("windows") << Platform::forWindows()
                                 << QStringLiteral("https://content.example/Nimbrel/windows_whatsnew/")
                                 << QStringLiteral("https://content.example/Nimbrel/windows/");
    }

    void updateFoldersFollowThePlatform()
    {
        QFETCH(Platform, platform);
        QFETCH(QString, channel);
        QFETCH(QString, files);
        const Endpoints endpoints(settings(), QStringLiteral(NIMBREL_VERSION), platform);
        QCOMPARE(endpoints.appWhatsNewBaseURL().toString(), channel);
        QCOMPARE(endpoints.appFilesBaseURL().toString(), files);
    }

    // What is checked depends on the system the test is built for: Linux checks the word and that
    // no app store is asked, macOS just the word, and others only the last comparison.
    void buildChoosesThePlatform()
    {
#if defined(Q_OS_LINUX)
        QCOMPARE(Platform::current().osWord, QStringLiteral("linux"));
        QVERIFY(!Platform::current().asksAppStore);
#elif defined(Q_OS_MACOS)
        QCOMPARE(Platform::current().osWord, QStringLiteral("macos"));
#endif
        // Without a platform argument, Endpoints has to fall back to the platform of the build.
        QCOMPARE(Endpoints(settings(), std::nullopt).platform().osWord, Platform::current().osWord);
    }

    // The path alone decides, against the platform's own kind of file: .DMG counts on macOS even
    // in capitals, .deb does not. In get?f=a.deb the path is just get, so the query can't make it
    // an update file, while ?x=1 after a real .deb path does no harm.
    void updateFileKinds_data()
    {
        QTest::addColumn<Platform>("platform");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("isUpdateFile");
        QTest::newRow("mac: dmg") << Platform::forMacOS() << QStringLiteral("https://h/N-1.4.DMG") << true;
        QTest::newRow("mac: deb") << Platform::forMacOS() << QStringLiteral("https://h/n_1.4_amd64.deb")
                                  << false;
        QTest::newRow("mac: folder") << Platform::forMacOS() << QStringLiteral("https://h/Nimbrel/mac/")
                                     << false;
        QTest::newRow("linux: deb") << Platform::forLinux() << QStringLiteral("https://h/n_1.4_amd64.deb?x=1")
                                    << true;
        QTest::newRow("linux: dmg") << Platform::forLinux() << QStringLiteral("https://h/N-1.4.dmg") << false;
        QTest::newRow("linux: deb in a query only")
            << Platform::forLinux() << QStringLiteral("https://h/get?f=a.deb") << false;
        // The extension has to end the name; a plain search for .deb would accept x.debx as well.
        QTest::newRow("linux: just the extension")
            << Platform::forLinux() << QStringLiteral("https://h/x.debx") << false;
    }

    void updateFileKinds()
    {
        QFETCH(Platform, platform);
        QFETCH(QString, address);
        QFETCH(bool, isUpdateFile);
        QCOMPARE(platform.namesUpdateFile(QUrl(address)), isUpdateFile);
    }

    void addressesJoinBaseAndPath()
    {
        const Endpoints endpoints(settings(), QStringLiteral(NIMBREL_VERSION), Platform::forMacOS());
        // The platform appears twice, as a folder and inside the file name, and for macOS it is
        // mac here, not the macos of the registration page's os parameter.
        QCOMPARE(endpoints.helpPageURL().toString(),
                 QStringLiteral("https://content.example/Nimbrel/help/mac/help_mac_v0.75.xx.html"));
        QCOMPARE(Endpoints(settings(), QStringLiteral(NIMBREL_VERSION), Platform::forLinux())
                     .helpPageURL()
                     .toString(),
                 QStringLiteral("https://content.example/Nimbrel/help/linux/help_linux_v0.75.xx.html"));
        QCOMPARE(endpoints.pendingNotificationsURL().toString(),
                 QStringLiteral("https://register.example:3002/api/notifications/pending"));
        QCOMPARE(endpoints.appWhatsNewBaseURL().toString(),
                 QStringLiteral("https://content.example/Nimbrel/mac_whatsnew/"));
        QCOMPARE(endpoints.privacyUsageDataURL().fragment(), QStringLiteral("usagedata"));
        QCOMPARE(endpoints.storeLookupURL().toString(),
                 QStringLiteral("https://store.example/lookup?id=1234567890&country=us"));
        // Same host as the lookup, but with the macappstore scheme and the app id in the path
        // behind the prefix id.
        QCOMPARE(endpoints.storeProductURL().toString(),
                 QStringLiteral("macappstore://store.example/app/id1234567890"));
        // Parsed back, so the check is on the value a receiver would read. FullyDecoded is needed
        // to get a plain ampersand; the default form leaves it as %26.
        const QUrlQuery donation(endpoints.donationURL());
        QCOMPARE(donation.queryItemValue(QStringLiteral("business"), QUrl::FullyDecoded),
                 QStringLiteral("ACC&1"));
        QCOMPARE(donation.queryItemValue(QStringLiteral("currency_code")), QStringLiteral("USD"));
        QCOMPARE(Endpoints::buildDate(), QStringLiteral("Aug 12, 2026"));
    }
};

QTEST_GUILESS_MAIN(TestEndpoints)
#include "tst_endpoints.moc"
