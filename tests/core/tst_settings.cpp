/*
 * Checks how application settings are turned into JSON bytes, read back, and kept in a file on
 * disk. Some tests call AppSettings::encode and decode directly and compare exact bytes; others
 * point a SettingsManager at the folders of a fresh TestProfile and look at both the values it
 * holds and the file it leaves. A second manager on the same profile plays the part of the next
 * run. The program has two roles: run normally it executes the tests, but the crash test starts it
 * again with a special argument, and main then saves settings and dies midway, before any test
 * object exists.
 */
#include "browser/keptpages.h"
#include "settings/settingsmanager.h"
#include "testprofile.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>

namespace {

// The argument that makes this program the crashing writer of the crash test.
const char writeThenDie[] = "--write-settings-then-die";

// The exact bytes expected for default settings: keys in alphabetical order, two spaces of indent,
// a space on both sides of the colon, and no newline after the closing brace. Optional members
// that are unset have no line at all. Tests compare whole files with this, so a change in a
// default or in the formatting must be made here too.
const QByteArray defaultsFile = "{\n"
                                "  \"AllowSiteListUpdates\" : \"On\",\n"
                                "  \"AnalyticsEnabled\" : \"On\",\n"
                                "  \"AppTheme\" : \"System\",\n"
                                "  \"DialogTheme\" : \"default\"\n"
                                "}";

// Builds settings from the four members that a file must have, plus the optional source. Leaving
// out the source keeps it unset, which differs from a source that is set to some text. Other
// optional members stay at their defaults, so a row that needs them fills an AppSettings by hand.
AppSettings record(const char *allow, const char *analytics, const char *theme, const char *dialog,
                   std::optional<QString> source = std::nullopt)
{
    AppSettings settings;
    settings.AllowSiteListUpdates = QString::fromUtf8(allow);
    settings.AnalyticsEnabled = QString::fromUtf8(analytics);
    settings.AppTheme = QString::fromUtf8(theme);
    settings.DialogTheme = QString::fromUtf8(dialog);
    settings.SitesSourceUrl = std::move(source);
    return settings;
}

} // namespace

// Qt Test runs each private slot as a test, and feeds readingRules once per row of the slot with
// the same name plus _data. Tests that touch files create their own TestProfile, so none depends
// on what another has written.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    // No file is written beforehand and nothing is saved explicitly, so the file compared at the
    // end must come from the manager itself.
    void missingFileIsCreatedWithDefaults()
    {
        TestProfile profile;
        SettingsManager manager(profile.folders());
        QCOMPARE(manager.settings(), AppSettings());
        QCOMPARE(manager.settingsFileURL(),
                 profile.nimbrelData() + QStringLiteral("/settings/settings.json"));
        QCOMPARE(TestProfile::readFile(manager.settingsFileURL()), defaultsFile);
    }

    void encodingIsExact()
    {
        // The source holds the characters that need care: slashes and quotes come out with a
        // backslash, while the é stays as its two UTF-8 bytes, c3 a9. The lower-case "on" shows
        // that a switch is written as given, not normalised to "On".
        const AppSettings settings = record("Off", "on", "Dark", "nimbrel",
                                            QStringLiteral("https://example.com/a/\"b\"\u00e9"));
        QCOMPARE(settings.encode(),
                 QByteArray("{\n"
                            "  \"AllowSiteListUpdates\" : \"Off\",\n"
                            "  \"AnalyticsEnabled\" : \"on\",\n"
                            "  \"AppTheme\" : \"Dark\",\n"
                            "  \"DialogTheme\" : \"nimbrel\",\n"
                            "  \"SitesSourceUrl\" : \"https:\\/\\/example.com\\/a\\/\\\"b\\\"\xc3\xa9\"\n"
                            "}"));
        QCOMPARE(AppSettings::decode(settings.encode()), std::optional(settings));

        // The members are set in a different order from the one expected in the output:
        // KeepServicesOpen is assigned first but is written after FreezeHiddenPagesAfter, because
        // the order follows the key names.
        AppSettings kept;
        kept.KeepServicesOpen = QStringLiteral("3");
        kept.FreezeHiddenPagesAfter = QStringLiteral("120");
        kept.LibraryFolder = QStringLiteral("/home/u/Chats");
        QCOMPARE(kept.encode(), QByteArray("{\n"
                                           "  \"AllowSiteListUpdates\" : \"On\",\n"
                                           "  \"AnalyticsEnabled\" : \"On\",\n"
                                           "  \"AppTheme\" : \"System\",\n"
                                           "  \"DialogTheme\" : \"default\",\n"
                                           "  \"FreezeHiddenPagesAfter\" : \"120\",\n"
                                           "  \"KeepServicesOpen\" : \"3\",\n"
                                           "  \"LibraryFolder\" : \"\\/home\\/u\\/Chats\"\n"
                                           "}"));
        QCOMPARE(AppSettings::decode(kept.encode()), std::optional(kept));

        // These optional members fall on both sides of each other alphabetically, and the time is
        // stored as plain text. Its colons need no escape, unlike the slashes of a path.
        AppSettings background;
        background.KeepRunningInBackground = QStringLiteral("On");
        background.StartAtLogin = QStringLiteral("Off");
        background.DoNotDisturb = QStringLiteral("2026-12-19T14:30:00Z");
        QCOMPARE(background.encode(), QByteArray("{\n"
                                                 "  \"AllowSiteListUpdates\" : \"On\",\n"
                                                 "  \"AnalyticsEnabled\" : \"On\",\n"
                                                 "  \"AppTheme\" : \"System\",\n"
                                                 "  \"DialogTheme\" : \"default\",\n"
                                                 "  \"DoNotDisturb\" : \"2026-12-19T14:30:00Z\",\n"
                                                 "  \"KeepRunningInBackground\" : \"On\",\n"
                                                 "  \"StartAtLogin\" : \"Off\"\n"
                                                 "}"));
        QCOMPARE(AppSettings::decode(background.encode()), std::optional(background));
        AppSettings spelling;
        spelling.SpellCheck = QStringLiteral("On");
        spelling.SpellCheckLanguages = QStringLiteral("de-DE,fr-FR");
        // Only the end of the output is compared here, which also proves that no later key follows
        // SpellCheckLanguages. The language list is one comma-separated text, not a JSON array.
        QVERIFY(spelling.encode().endsWith("  \"DialogTheme\" : \"default\",\n"
                                           "  \"SpellCheck\" : \"On\",\n"
                                           "  \"SpellCheckLanguages\" : \"de-DE,fr-FR\"\n"
                                           "}"));
        QCOMPARE(AppSettings::decode(spelling.encode()), std::optional(spelling));
    }

    // A number in the file counts as its text does, and is written back as a number; a text
    // stays a text.
    void numbersKeepTheirForm()
    {
        // One member is a JSON number and the other a JSON text, so a single file covers both
        // forms side by side.
        const QByteArray file = "{\"AllowSiteListUpdates\":\"On\",\"AnalyticsEnabled\":\"On\",\"AppTheme\":"
                                "\"System\",\"DialogTheme\":\"default\",\"KeepServicesOpen\":2,"
                                "\"FreezeHiddenPagesAfter\":\"120\"}";
        const std::optional<AppSettings> read = AppSettings::decode(file);
        QVERIFY(read);
        // Both members reach fromSettings as text whatever form the file used. The delay is given
        // in seconds and comes out in milliseconds: "120" becomes 120'000.
        const KeptPagesLimits limits = KeptPagesLimits::fromSettings(read->KeepServicesOpen,
                                                                     read->FreezeHiddenPagesAfter);
        QCOMPARE(limits.keepLimit, 2);
        QCOMPARE(limits.freezeDelayMs, 120'000);
        // The copy carries over the note of which members were numbers in the file. That is why
        // the new text "5" is written as a bare 5, while the untouched "120" keeps its quotes.
        AppSettings changed = *read;
        changed.KeepServicesOpen = QStringLiteral("5");
        QCOMPARE(changed.encode(), QByteArray("{\n"
                                              "  \"AllowSiteListUpdates\" : \"On\",\n"
                                              "  \"AnalyticsEnabled\" : \"On\",\n"
                                              "  \"AppTheme\" : \"System\",\n"
                                              "  \"DialogTheme\" : \"default\",\n"
                                              "  \"FreezeHiddenPagesAfter\" : \"120\",\n"
                                              "  \"KeepServicesOpen\" : 5\n"
                                              "}"));
        QCOMPARE(AppSettings::decode(changed.encode()), std::optional(changed));
        // A text that is no number can only be written as a text.
        changed.KeepServicesOpen = QStringLiteral("many");
        // The member is still marked as a number from the file, but the mark gives way when the
        // text cannot be written as one; unquoted, many would make the JSON invalid.
        QVERIFY(changed.encode().contains("\"KeepServicesOpen\" : \"many\""));
    }

    // Found by fuzzing: a surrogate without its partner has no UTF-8 form, and was written as
    // a replacement character, so the file read back a different theme name.
    void loneSurrogatesReadBackTheSame()
    {
        // The first two surrogates stand low before high, so they do not form a pair and each is
        // alone. The last two stand high before low and are one real character. Both cases in one
        // text show that only the unpaired ones are treated specially.
        const QString lone = QStringLiteral("a") + QChar(0xDE00) + QChar(0xD83D) + QStringLiteral("b")
                             + QChar(0xD83D) + QChar(0xDE00);
        AppSettings settings;
        settings.DialogTheme = lone;
        QVERIFY(settings.encode().contains("\"DialogTheme\" : \"a\\ude00\\ud83db\xf0\x9f\x98\x80\""));
        QCOMPARE(AppSettings::decode(settings.encode()), std::optional(settings));
    }

    // Each row pairs the bytes of a file with the settings they must give. The rows show two
    // levels of strictness: a fault in a required member rejects the whole file, while a wrong
    // type in most optional members loses only that member.
    void readingRules_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<std::optional<AppSettings>>("expected"); // none: defaults replace the file

        QTest::newRow("all members") << QByteArray(
            "{\"AllowSiteListUpdates\":\"Off\",\"AnalyticsEnabled\":\"Off\",\"AppTheme\":\"Light\",\"DialogTheme\":\"dark\",\"SitesSourceUrl\":\"https:\\/\\/x.example\\/s.json\"}")
                                     << std::optional(record("Off", "Off", "Light", "dark",
                                                             QStringLiteral("https://x.example/s.json")));
        // For the source, null means the same as leaving the key out. A null in a required member
        // is treated differently, as the "null AppTheme" row shows.
        QTest::newRow("null source is absent") << QByteArray(
            "{\"AllowSiteListUpdates\":\"On\",\"AnalyticsEnabled\":\"On\",\"AppTheme\":\"System\",\"DialogTheme\":\"default\",\"SitesSourceUrl\":null}")
                                               << std::optional(AppSettings());
        QTest::newRow("extra member ignored") << QByteArray(
            "{\"AllowSiteListUpdates\":\"On\",\"AnalyticsEnabled\":\"On\",\"AppTheme\":\"System\",\"DialogTheme\":\"x\",\"Zoom\":2}")
                                              << std::optional(record("On", "On", "System", "x"));
        // Reading does not judge the text: "soon" is no number, yet it is kept as it stands.
        // Making sense of it is left to whoever uses the value.
        QTest::newRow("page keeping taken as written") << QByteArray(
            "{\"AllowSiteListUpdates\":\"On\",\"AnalyticsEnabled\":\"On\",\"AppTheme\":\"System\",\"DialogTheme\":\"default\",\"KeepServicesOpen\":\"6\",\"FreezeHiddenPagesAfter\":\"soon\"}")
                                                       << std::optional([] {
                                                              AppSettings kept;
                                                              kept.KeepServicesOpen = QStringLiteral("6");
                                                              kept.FreezeHiddenPagesAfter = QStringLiteral(
                                                                  "soon");
                                                              return kept;
                                                          }());
        // Numbers are turned into their text form, fraction included, so 90.5 becomes "90.5". The
        // expected record also marks both members as numbers, which is what lets a later save
        // write them without quotes.
        QTest::newRow("page keeping as numbers") << QByteArray(
            "{\"AllowSiteListUpdates\":\"On\",\"AnalyticsEnabled\":\"On\",\"AppTheme\":\"System\",\"DialogTheme\":\"default\",\"KeepServicesOpen\":2,\"FreezeHiddenPagesAfter\":90.5}")
                                                 << std::optional([] {
                                                        AppSettings kept;
                                                        kept.KeepServicesOpen = QStringLiteral("2");
                                                        kept.FreezeHiddenPagesAfter = QStringLiteral("90.5");
                                                        kept.writtenAsNumbers = {true, true};
                                                        return kept;
                                                    }());
        // Neither true nor null is a number or a text, so both members stay unset. The "Off" and
        // the "x" show that the rest of the file still counts and was not replaced by defaults.
        QTest::newRow("page keeping of another type is left out, the rest kept") << QByteArray(
            "{\"AllowSiteListUpdates\":\"Off\",\"AnalyticsEnabled\":\"On\",\"AppTheme\":\"System\",\"DialogTheme\":\"x\",\"KeepServicesOpen\":true,\"FreezeHiddenPagesAfter\":null}")
                                                                                 << std::optional(record(
                                                                                        "Off", "On", "System",
                                                                                        "x"));
        QTest::newRow("spelling taken as written, of another type left out") << QByteArray(
            "{\"AllowSiteListUpdates\":\"On\",\"AnalyticsEnabled\":\"On\",\"AppTheme\":\"System\",\"DialogTheme\":\"default\",\"SpellCheck\":\"Off\",\"SpellCheckLanguages\":[\"de-DE\"]}")
                                                                             << std::optional([] {
                                                                                    AppSettings spelling;
                                                                                    spelling.SpellCheck =
                                                                                        QStringLiteral("Off");
                                                                                    return spelling;
                                                                                }());
        // Any text is accepted for the required members, even in a spelling the defaults do not
        // use, such as "true" or "dark". Only presence and type decide whether the file is
        // readable.
        QTest::newRow("values kept as written") << QByteArray(
            "{\"AllowSiteListUpdates\":\"true\",\"AnalyticsEnabled\":\"on\",\"AppTheme\":\"dark\",\"DialogTheme\":\"\"}")
                                                << std::optional(record("true", "on", "dark", ""));
        // One missing required member discards everything, including the valid "Off" and "Dark"
        // beside it; the result is not a mix of file values and defaults.
        QTest::newRow("missing DialogTheme") << QByteArray(
            "{\"AllowSiteListUpdates\":\"Off\",\"AnalyticsEnabled\":\"On\",\"AppTheme\":\"Dark\",\"SitesSourceUrl\":\"http://a\"}")
                                             << std::optional<AppSettings>();
        QTest::newRow("null AppTheme") << QByteArray(
            "{\"AllowSiteListUpdates\":\"On\",\"AnalyticsEnabled\":\"On\",\"AppTheme\":null,\"DialogTheme\":\"default\"}")
                                       << std::optional<AppSettings>();
        QTest::newRow("switch as boolean") << QByteArray(
            "{\"AllowSiteListUpdates\":true,\"AnalyticsEnabled\":\"On\",\"AppTheme\":\"System\",\"DialogTheme\":\"default\"}")
                                           << std::optional<AppSettings>();
        // The source is optional, but unlike the page-keeping and spelling members a wrong type
        // here rejects the whole file. Only null is let through as absent.
        QTest::newRow("source as number") << QByteArray(
            "{\"AllowSiteListUpdates\":\"On\",\"AnalyticsEnabled\":\"On\",\"AppTheme\":\"System\",\"DialogTheme\":\"default\",\"SitesSourceUrl\":3}")
                                          << std::optional<AppSettings>();
        QTest::newRow("array") << QByteArray("[]") << std::optional<AppSettings>();
        // Forty bytes take in the opening brace and the whole first member, and stop inside the
        // key of the second. A complete first value is therefore not enough to save a cut-off
        // file.
        QTest::newRow("truncated") << defaultsFile.left(40) << std::optional<AppSettings>();
        QTest::newRow("empty") << QByteArray() << std::optional<AppSettings>();
    }

    void readingRules()
    {
        QFETCH(QByteArray, file);
        QFETCH(std::optional<AppSettings>, expected);
        TestProfile profile;
        // The file must be in place before the manager is constructed, since a manager that finds
        // none creates one with defaults.
        const QString path = profile.writeFile(QStringLiteral("data/Kestmoor/Nimbrel/settings/settings.json"),
                                               file);
        SettingsManager manager(profile.folders());
        if (expected) {
            QCOMPARE(manager.settings(), *expected);
            // The rows hold compact JSON while encode writes indented lines, so even a rewrite
            // with the same values would show up as different bytes.
            QCOMPARE(TestProfile::readFile(path), file); // a readable file is not rewritten on load
        } else {
            QCOMPARE(manager.settings(), AppSettings());
            QCOMPARE(TestProfile::readFile(path), defaultsFile);
        }
    }

    // Follows one manager through an update that changes nothing, one that changes two members,
    // and one that removes a member, checking the signal, the values in memory or the file after
    // each step.
    void updateWritesOnlyChanges()
    {
        TestProfile profile;
        SettingsManager manager(profile.folders());
        // The spy is attached after construction, so it counts only signals caused by the updates
        // below.
        QSignalSpy changed(&manager, &SettingsManager::settingsChanged);

        // The manager already holds the defaults, so passing equal settings must not emit the
        // signal.
        manager.update(AppSettings());
        QCOMPARE(changed.count(), 0);

        // Starting from the current settings keeps the members that are not meant to change. Two
        // members differ, yet the whole update gives one signal, not one per member.
        AppSettings next = manager.settings();
        next.AppTheme = QStringLiteral("Dark");
        next.SitesSourceUrl = QStringLiteral("https://x.example/list/sites.json");
        manager.update(next);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(manager.settings(), next);

        // The file is read again by a new manager, as in the next run.
        SettingsManager reopened(profile.folders());
        QCOMPARE(reopened.settings(), next);
        QVERIFY(TestProfile::readFile(manager.settingsFileURL())
                    .contains("https:\\/\\/x.example\\/list\\/sites.json"));

        // An unset source must take its key out of the file altogether, rather than leave the old
        // address or a null behind.
        next.SitesSourceUrl.reset();
        manager.update(next);
        QVERIFY(!TestProfile::readFile(manager.settingsFileURL()).contains("SitesSourceUrl"));
    }

    // Saves known settings, lets a child process die in the middle of replacing them, and then
    // loads the file as the next run would. The old settings must come back whole: neither the
    // child's values nor the defaults.
    void crashBetweenWriteAndRenameKeepsPreviousSettings()
    {
        TestProfile profile;
        SettingsManager manager(profile.folders());
        // The theme chosen is not the default one, so a file that was lost or damaged, and hence
        // replaced by defaults, could not pass as the old settings. The child writes the same
        // DialogTheme but "Light" as AppTheme, so its record can be told apart too.
        AppSettings before = manager.settings();
        before.DialogTheme = QStringLiteral("chiseled_steel");
        manager.update(before);

        // A second process of this program dies after writing the new bytes but before they
        // replace the file (see main).
        QProcess child;
        // The child is this same executable. It gets the path of the real settings file as its
        // second argument, so both processes work on one file.
        child.start(QCoreApplication::applicationFilePath(),
                    {QLatin1String(writeThenDie), manager.settingsFileURL()});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        // Code 3 comes only from the callback in main, so it proves that the child reached the
        // point between writing and replacing. A save that ran to its end would give 0 and fail
        // here.
        QCOMPARE(child.exitCode(), 3);

        SettingsManager next(profile.folders());
        QCOMPARE(next.settings(), before);
    }
};

// Written by hand instead of with a QTEST macro, because the program must be able to act as the
// crashing writer before Qt Test sees the arguments.
int main(int argc, char *argv[])
{
    // Three arguments are the program name, the flag and the file path. The count is checked
    // first, so argv[1] is read only when it exists.
    if (argc == 3 && qstrcmp(argv[1], writeThenDie) == 0) {
        AppSettings after = record("On", "On", "Light", "chiseled_steel");
        // The callback runs once the new bytes are written but before they take the place of the
        // old file. std::_Exit ends the process at once, without destructors or exit handlers, so
        // no cleanup code can finish or undo the save as it would on an ordinary exit.
        SettingsManager::saveSettings(after, QString::fromLocal8Bit(argv[2]), [] { std::_Exit(3); });
        return 0;
    }
    // The application object must exist before the tests run: the crash test asks it for the path
    // of this executable and starts a QProcess.
    QCoreApplication app(argc, argv);
    TestSettings test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_settings.moc"
