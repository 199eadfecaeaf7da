/*
 * Checks the services the rest of the program stands on: HTTP requests at quit, build settings,
 * the user name, packaged resources, preferences, JSON values, profile files and the allocator
 * threshold. Inputs such as the environment or the profile folder are mostly handed in, so a test
 * can shape them without touching the user's own. The storage tests write with one object, let it
 * go and read with a new one, so the result comes from the file and not from memory. Tests that
 * need root or a certain allocator skip themselves.
 */
#include "browser/hostzoomstore.h"
#include "permissions/sitepermissionstore.h"
#include "platform/atomicfile.h"
#include "platform/buildsettings.h"
#include "platform/freedmemory.h"
#include "platform/httpclient.h"
#include "platform/jsonvalue.h"
#include "platform/mappedblocks.h"
#include "platform/packageresources.h"
#include "platform/preferences.h"
#include "platform/useraccount.h"
#include "testhttpserver.h"
#include "settings/settingsmanager.h"
#include "smalldisk.h"
#include "testprofile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTest>

#include <cstdlib>
#include <vector>

namespace {

// A QCoro task starts running at the call and goes on until it first has to wait, so the answer
// may be set before this returns. The address is taken by value because the coroutine can outlive
// the caller's temporary; http and the answer are not copied and must live until the task ends.
QCoro::Task<> fetchInto(HttpClient &http, QUrl url, std::optional<HttpResponse> *answer)
{
    *answer = co_await http.get(url);
}

} // namespace

class TestPlatform : public QObject
{
    Q_OBJECT

private slots:
    // At quit no task may stay waiting on a reply that will never finish.
    void shutDownEndsRequestsAndRefusesNewOnes()
    {
        TestHttpServer server;
        QVERIFY(server.start());
        server.setDefaultResponse({200, "late", "text/plain", {}, 600000, false});
        QNetworkAccessManager network;
        HttpClient http(network);
        std::optional<HttpResponse> first;
        const auto running = fetchInto(http, server.url(QStringLiteral("/slow")), &first);
        // Waits until the server has counted the request, so that shutDown() meets one that is
        // really under way and not one still to be sent.
        QTRY_COMPARE(server.requestCount(QStringLiteral("/slow")), 1);
        QVERIFY(!first.has_value());

        http.shutDown();
        QVERIFY(first.has_value()); // at once, without the event loop
        // An ended request still yields a response, marked by transportOk false and status 0, so
        // the awaiting code goes on along its normal path for a failed transfer.
        QVERIFY(!first->transportOk);
        QCOMPARE(first->status, 0);

        std::optional<HttpResponse> later;
        const auto refused = fetchInto(http, server.url(QStringLiteral("/later")), &later);
        // The answer is there as soon as the call returns: after shutDown() a request is refused
        // without waiting for anything.
        QVERIFY(later.has_value() && !later->transportOk);
        // Gives a request sent by mistake time to arrive; a count taken at once would be 0 in any
        // case.
        QTest::qWait(100);
        QCOMPARE(server.requestCount(QStringLiteral("/later")), 0);
    }

    // Three cases are told apart: a variable with a value replaces the built-in setting, an empty
    // one does not, and an absent one leaves the setting alone. The environment is an object of
    // the test's own, so the process environment is not changed.
    void environmentOverridesBuildSettings()
    {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("NIMBREL_CONTENT_SERVER"), QStringLiteral("http://127.0.0.1:9"));
        environment.insert(QStringLiteral("NIMBREL_GA4_MEASUREMENT_ID"), QStringLiteral("G-ABCDEFGHIJ"));
        environment.insert(QStringLiteral("NIMBREL_STORE_APP_ID"), QString()); // empty: no override
        const BuildSettings defaults = BuildSettings::compiledDefaults();
        const BuildSettings settings = BuildSettings::fromEnvironment(environment);
        QCOMPARE(settings.contentServer, QStringLiteral("http://127.0.0.1:9"));
        QCOMPARE(settings.ga4MeasurementId, QStringLiteral("G-ABCDEFGHIJ"));
        QCOMPARE(settings.storeAppId, defaults.storeAppId);
        QCOMPARE(settings.registrationServer, defaults.registrationServer);
        // Without this, the comparison above could hold merely because both sides were empty.
        QVERIFY(!defaults.registrationServer.isEmpty());
    }

    // The expected name comes from "id -un", which looks up the account of the effective user and
    // does not depend on a USER variable that may be missing or changed.
    void userNameIsTheAccountsLoginName()
    {
#if defined(Q_OS_UNIX)
        QProcess id;
        id.start(QStringLiteral("id"), {QStringLiteral("-un")});
        QVERIFY(id.waitForFinished());
        // trimmed() takes off the line end that id prints after the name.
        const QString expected = QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed();
        QVERIFY(!expected.isEmpty());
        QCOMPARE(currentUserName(), expected);
#else
        QCOMPARE(currentUserName(), qEnvironmentVariable("USERNAME"));
#endif
    }

    // The name may contain a folder, as in "themes/dark", and the extension is passed separately.
    // A resource that is not there gives an empty optional, which read() keeps distinct from a
    // resource without content.
    void resourcesAreFoundByNameAndExtension()
    {
        TestProfile profile;
        profile.writeFile(QStringLiteral("resources/sites.json"), "[]");
        profile.writeFile(QStringLiteral("resources/themes/dark.json"), "{}");
        // With nullopt for the version, shortVersion() at the end must be empty too, not some
        // default text.
        const PackageResources resources = profile.resources(std::nullopt);
        QCOMPARE(resources.read(QStringLiteral("sites"), QStringLiteral("json")),
                 std::optional(QByteArray("[]")));
        QVERIFY(resources.path(QStringLiteral("themes/dark"), QStringLiteral("json")).has_value());
        QVERIFY(!resources.path(QStringLiteral("sites"), QStringLiteral("html")).has_value());
        QVERIFY(!resources.path(QStringLiteral("themes"), QString()).has_value()); // a folder is no resource
        QVERIFY(!resources.shortVersion().has_value());
    }

    // An INI file holds text, so a stored true comes back as a word. Only "true" and "false" count
    // as a bool; "yes", 1 and a missing key give nullopt, so a caller can tell "never set" from
    // false.
    void storedBoolsSurviveANewStore_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<std::optional<bool>>("expected");
        QTest::newRow("true") << QVariant(true) << std::optional(true);
        QTest::newRow("false") << QVariant(false) << std::optional(false);
        QTest::newRow("other text") << QVariant(QStringLiteral("yes")) << std::optional<bool>();
        QTest::newRow("number") << QVariant(1) << std::optional<bool>();
        QTest::newRow("absent") << QVariant() << std::optional<bool>();
    }

    void storedBoolsSurviveANewStore()
    {
        QFETCH(QVariant, stored);
        QFETCH(std::optional<bool>, expected);
        TestProfile profile;
        {
            QSettings writer(profile.preferencesFile(), QSettings::IniFormat);
            // For the "absent" row the key must not be written at all: QSettings would store an
            // invalid QVariant as an entry of its own.
            if (stored.isValid())
                writer.setValue(PreferenceKeys::firstUse, stored);
            writer.sync();
        }
        // A second store over the same file, as in the next run of the application.
        QCOMPARE(profile.openPreferences()->boolValue(PreferenceKeys::firstUse), expected);
    }

    // A value that is set and then removed before the sync must be absent in the next store, not
    // empty, and a stored false must not read as missing.
    void preferencesWriteAndRemove()
    {
        TestProfile profile;
        {
            auto preferences = profile.openPreferences();
            preferences->setBool(PreferenceKeys::firstUse, false);
            preferences->setString(PreferenceKeys::siteIndex, QStringLiteral("Claude"));
            preferences->setString(PreferenceKeys::analyticsClientId, QStringLiteral("1.2"));
            preferences->remove(PreferenceKeys::analyticsClientId);
            preferences->sync();
        }
        auto reopened = profile.openPreferences();
        QCOMPARE(reopened->boolValue(PreferenceKeys::firstUse), std::optional(false));
        QCOMPARE(reopened->stringValue(PreferenceKeys::siteIndex), std::optional(QStringLiteral("Claude")));
        QVERIFY(!reopened->stringValue(PreferenceKeys::analyticsClientId).has_value());
    }

    // A bare number, string or null is accepted as well as an object. Blanks around the value are
    // allowed, but empty text is not a value.
    void anyJsonValueParses_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("parses");
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("number") << QByteArray("7.9") << true << QJsonValue(7.9);
        QTest::newRow("string") << QByteArray("\"x\"") << true << QJsonValue(QStringLiteral("x"));
        // A parsed null is a result in its own right: the optional holds a Null value, whereas a
        // failure leaves the optional empty.
        QTest::newRow("null") << QByteArray(" null ") << true << QJsonValue(QJsonValue::Null);
        QTest::newRow("object") << QByteArray("{\"a\":1}") << true
                                << QJsonValue(QJsonObject{{QStringLiteral("a"), 1}});
        // Put between square brackets, this text would read [1],[2]. It must not pass as one value
        // by closing a bracket early.
        QTest::newRow("two values smuggled") << QByteArray("1],[2") << false << QJsonValue();
        QTest::newRow("garbage") << QByteArray("<html>") << false << QJsonValue();
        QTest::newRow("empty") << QByteArray("") << false << QJsonValue();
    }

    void anyJsonValueParses()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, parses);
        QFETCH(QJsonValue, value);
        const auto parsed = parseJsonValue(text);
        QCOMPARE(parsed.has_value(), parses);
        // For rows that must not parse the optional is empty, and reading it would be undefined
        // behaviour.
        if (parses)
            QCOMPARE(*parsed, value);
    }

    void atomicWriteReplacesWholeFile()
    {
        TestProfile profile;
        // The old text is longer on purpose: writing over it in place without cutting the file
        // would leave "new content that is long".
        const QString path = profile.writeFile(QStringLiteral("f.txt"), "old content that is long");
        QVERIFY(writeFileAtomically(path, "new"));
        QCOMPARE(TestProfile::readFile(path), QByteArray("new"));
        // The folder "missing" does not exist; the write reports false and does not create it.
        QVERIFY(!writeFileAtomically(QDir(profile.root()).filePath(QStringLiteral("missing/f.txt")), "x"));
        // No temporary file is left beside the target.
        QCOMPARE(QDir(profile.root()).entryList({QStringLiteral("f.txt*")}, QDir::Files),
                 QStringList{QStringLiteral("f.txt")});
    }

    // Every profile file the program writes, on a disk with no room left: each write fails,
    // leaves the file as it was and nothing beside it, and the next start reads the old one.
    void profileFilesSurviveAFullDisk()
    {
        TestProfile profile;
        // The small file system is mounted over the data folder before anything is written there,
        // so the profile files land on it. Being declared after the profile, it is destroyed
        // first, before the folder it is mounted in.
        SmallDisk disk(QDir(profile.root()).filePath(QStringLiteral("data")), 1024 * 1024);
        if (!disk.mounted())
            QSKIP("mounting a tmpfs needs root");
        const QString data = profile.nimbrelData();
        QVERIFY(makeFolder(data));
        const QString zoomFile = QDir(data).filePath(QStringLiteral("zoom.json"));
        const QString permissionsFile = SitePermissionStore::fileIn(profile.folders());
        const QUrl site(QStringLiteral("https://chat.example/"));
        AppSettings dark;
        dark.AppTheme = QStringLiteral("Dark");
        {
            // While there is room, each of the three owners writes its file once, and the scope
            // ends them so that nothing is left pending.
            SettingsManager settings(profile.folders());
            settings.update(dark);
            HostZoomStore zoom(zoomFile);
            zoom.setFactor(site, 1.25);
            SitePermissionStore permissions(permissionsFile);
            permissions.remember(QStringLiteral("https://chat.example"), SitePermission::microphone, true);
        }
        const QStringList files{SettingsManager(profile.folders()).settingsFileURL(), zoomFile,
                                permissionsFile};
        QMap<QString, QByteArray> before;
        for (const QString &file : files) {
            before.insert(file, TestProfile::readFile(file));
            // A file that was never written would compare equal to itself later and prove nothing,
            // so each must have content now.
            QVERIFY2(!before.value(file).isEmpty(), qPrintable(file));
        }

        QVERIFY(disk.fill());
        {
            SettingsManager settings(profile.folders());
            // Starts from the stored settings and changes the theme alone, so that the update
            // differs from the file and leads to a write.
            AppSettings light = settings.settings();
            light.AppTheme = QStringLiteral("Light");
            settings.update(light);
            HostZoomStore zoom(zoomFile);
            zoom.setFactor(site, 2.0);
            SitePermissionStore permissions(permissionsFile);
            permissions.remember(QStringLiteral("https://other.example"), SitePermission::camera, false);
            // The stores above are not asked whether they succeeded; this direct call shows that
            // the disk is really full and that the failure is reported.
            QVERIFY(!writeFileAtomically(zoomFile, "{}"));
        }
        for (const QString &file : files) {
            QCOMPARE(TestProfile::readFile(file), before.value(file));
            const QFileInfo info(file);
            // The pattern also matches a temporary named after the file with a suffix. Exactly one
            // match means the failed write has cleaned up after itself.
            QCOMPARE(
                info.dir().entryList({info.fileName() + QStringLiteral("*")}, QDir::Files | QDir::Hidden),
                QStringList{info.fileName()});
        }
        // New objects are needed here: those in the scope above had been given Light and 2.0, and
        // only the files still say Dark and 1.25.
        QCOMPARE(SettingsManager(profile.folders()).settings(), dark);
        QCOMPARE(HostZoomStore(zoomFile).factorFor(site), 1.25);
    }

    // Left by a write the program did not finish, a temporary beside a profile file goes at
    // the next start; a file far larger than any of ours is set aside instead of read.
    void leftoversAndOversizedFilesAreSetAside()
    {
        TestProfile profile;
        const QString data = QStringLiteral("data/Kestmoor/Nimbrel/");
        const QString zoomFile = profile.writeFile(data + QStringLiteral("zoom.json"), "{\"a.example\":1.5}");
        // The name of a temporary has a six-character suffix, as QTemporaryFile makes them, and
        // its content stops in mid-key.
        const QString leftover = profile.writeFile(data + QStringLiteral("zoom.json.Ab12Cd"), "{\"a.ex");
        // These names start the same way but end in three and five characters. They may be the
        // user's own files, so clearing by the prefix "zoom.json." alone would delete too much.
        const QStringList kept{profile.writeFile(data + QStringLiteral("zoom.json.bak"), "{}"),
                               profile.writeFile(data + QStringLiteral("zoom.json.notes"), "mine")};
        // One byte over the cap, the smallest size that must be set aside.
        const QString permissionsFile = profile.writeFile(data + QStringLiteral("permissions.json"),
                                                          QByteArray(profileFileSizeCap + 1, ' '));
        QCOMPARE(HostZoomStore(zoomFile).factorFor(QUrl(QStringLiteral("https://a.example/"))), 1.5);
        QVERIFY(!QFileInfo::exists(leftover));
        for (const QString &file : kept)
            QVERIFY2(QFileInfo::exists(file), qPrintable(file));

        SitePermissionStore permissions(permissionsFile);
        QVERIFY(permissions.decisions().isEmpty());
        QVERIFY(!QFileInfo::exists(permissionsFile));
        // The full size shows that the file was moved as a whole and not cut, so its content is
        // not lost.
        QCOMPARE(QFileInfo(permissionsFile + QStringLiteral(".too-large")).size(), profileFileSizeCap + 1);
        // The next decision starts a new file.
        permissions.remember(QStringLiteral("https://chat.example"), SitePermission::camera, true);
        QVERIFY(QFileInfo::exists(permissionsFile));
    }

    // This process takes the threshold only once told that its start is over: until then,
    // blocks below the C library's own threshold come from its heap. Counted over many blocks
    // (128 MiB, address space only), so that what the heap has free cannot take them all.
    void ownProcessTakesTheThresholdAfterItsStart()
    {
        if (!blocksMappedFromTheSystem())
            QSKIP("the C library's allocator is not the one in use");
        // The same function decides for the helpers: no value means the user chose a threshold,
        // which this process has to respect too.
        if (!FreedMemory::allocatorTunables(QProcessEnvironment::systemEnvironment()))
            QSKIP("started with an allocator threshold of its own");
        // Returns how many more bytes the allocator has mapped straight from the system, or 0 if
        // none of the 2048 blocks was. It stops at the first such block, so once the threshold is
        // in force few blocks are needed.
        const auto blocksFromTheSystem = [] {
            std::vector<void *> blocks;
            // The vector's own buffer does not disturb the count: on a 64-bit system 2048 pointers
            // take 16 KiB, far below the C library's usual threshold of 128 KiB.
            const std::size_t before = *blocksMappedFromTheSystem();
            std::size_t mapped = 0;
            while (blocks.size() < 2048 && mapped == 0) {
                blocks.push_back(std::malloc(64 * 1024));
                mapped = *blocksMappedFromTheSystem() - before;
            }
            // Freed after counting, never in between: a freed block would be handed out again, and
            // the heap's free space would not run out.
            for (void *block : blocks)
                std::free(block);
            return mapped;
        };
        // Giving back free memory once must not lower the threshold, hence the 0 that follows.
        // This count has to come before returnOwnFromNowOn(), which changes the process for good
        // as far as this test is concerned.
        FreedMemory::returnToSystem();
        QCOMPARE(blocksFromTheSystem(), std::size_t(0));
        FreedMemory::returnOwnFromNowOn();
        QVERIFY(blocksFromTheSystem() > 0);
        FreedMemory::engineHelpersStarted();
    }

    // The result is the value to pass on in GLIBC_TUNABLES, a list of name=value entries joined by
    // colons. Our entry is added at the end and entries already there are kept as they are. An
    // empty optional means the user has chosen a threshold, so nothing is to be set.
    void allocatorTunablesForEngineHelpers_data()
    {
        QTest::addColumn<QByteArrayList>("environment");
        QTest::addColumn<std::optional<QByteArray>>("expected");
        const QByteArray ours = "glibc.malloc.mmap_threshold=32768";
        QTest::newRow("none") << QByteArrayList() << std::optional(ours);
        QTest::newRow("empty") << QByteArrayList{"GLIBC_TUNABLES="} << std::optional(ours);
        QTest::newRow("others kept") << QByteArrayList{"GLIBC_TUNABLES=glibc.malloc.arena_max=2"}
                                     << std::optional<QByteArray>(QByteArray("glibc.malloc.arena_max=2:")
                                                                  + ours);
        QTest::newRow("the user's threshold wins")
            << QByteArrayList{"GLIBC_TUNABLES=glibc.malloc.arena_max=2:glibc.malloc.mmap_threshold=65536"}
            << std::optional<QByteArray>();
        QTest::newRow("the older variable wins too")
            << QByteArrayList{"MALLOC_MMAP_THRESHOLD_=65536"} << std::optional<QByteArray>();
        // Names have to be compared whole, up to the equals sign. A search for
        // "glibc.malloc.mmap_threshold" as a substring would take this entry for the user's own
        // threshold and return nothing.
        QTest::newRow("a longer name is another tunable")
            << QByteArrayList{"GLIBC_TUNABLES=glibc.malloc.mmap_threshold_max=1"}
            << std::optional<QByteArray>(QByteArray("glibc.malloc.mmap_threshold_max=1:") + ours);
        // The C library sets nothing from these, so the threshold is still ours to choose.
        QTest::newRow("an entry without a value")
            << QByteArrayList{"GLIBC_TUNABLES=glibc.malloc.mmap_threshold"}
            << std::optional<QByteArray>(QByteArray("glibc.malloc.mmap_threshold:") + ours);
        QTest::newRow("a name with a space before it")
            << QByteArrayList{"GLIBC_TUNABLES= glibc.malloc.mmap_threshold=1"}
            << std::optional<QByteArray>(QByteArray(" glibc.malloc.mmap_threshold=1:") + ours);
    }

    void allocatorTunablesForEngineHelpers()
    {
        QFETCH(QByteArrayList, environment);
        QFETCH(std::optional<QByteArray>, expected);
        QProcessEnvironment inherited;
        for (const QByteArray &entry : environment) {
            // Splits at the first equals sign only, since the tunables contain more of them:
            // "GLIBC_TUNABLES=glibc.malloc.arena_max=2" gives the value
            // "glibc.malloc.arena_max=2". For "GLIBC_TUNABLES=" the variable is present with an
            // empty value, which is not the same as the "none" row.
            const qsizetype equals = entry.indexOf('=');
            inherited.insert(QString::fromLatin1(entry.left(equals)),
                             QString::fromLatin1(entry.mid(equals + 1)));
        }
        QCOMPARE(FreedMemory::allocatorTunables(inherited), expected);
    }
};

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
