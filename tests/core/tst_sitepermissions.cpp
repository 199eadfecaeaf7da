/*
 * Checks how permission requests and downloads are decided, and how decisions are stored, without
 * a browser or a real clock. The rules are called directly with tables of inputs, and times are
 * passed in as plain numbers, so no test has to wait. The verdict test replaces the store with a
 * lookup over a hash, which separates the rule from the file. The store tests work on
 * permissions.json in a test profile and open a further store on the same path to see what was
 * really written.
 */
#include "downloads/downloadpermission.h"
#include "permissions/permissionrules.h"
#include "permissions/sitepermission.h"
#include "permissions/useractivation.h"
#include "permissions/sitepermissionstore.h"
#include "testprofile.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using Decisions = QList<SitePermissionDecision>;
using Remembered = QHash<SitePermission, bool>;
// Test columns keep their values in a QVariant, so the verdict types are declared as metatypes
// ahead of the addColumn calls that name them.
Q_DECLARE_METATYPE(PermissionVerdict)
Q_DECLARE_METATYPE(DownloadVerdict)

// The wording of the permission prompt and the per-origin decisions in the data folder.
class TestSitePermissions : public QObject
{
    Q_OBJECT

private slots:
    void question_data()
    {
        QTest::addColumn<QUrl>("origin");
        QTest::addColumn<SitePermission>("permission");
        QTest::addColumn<QString>("question");
        // An origin with the default port: the question shows the host alone, without scheme or
        // port.
        const QUrl service(QStringLiteral("https://chatgpt.com"));
        QTest::newRow("microphone") << service << SitePermission::microphone
                                    << QStringLiteral("chatgpt.com wants to use your microphone");
        QTest::newRow("camera") << service << SitePermission::camera
                                << QStringLiteral("chatgpt.com wants to use your camera");
        QTest::newRow("both") << service << SitePermission::cameraAndMicrophone
                              << QStringLiteral("chatgpt.com wants to use your camera and microphone");
        QTest::newRow("screen") << service << SitePermission::screenSharing
                                << QStringLiteral("chatgpt.com wants to share your screen");
        QTest::newRow("notifications") << service << SitePermission::notifications
                                       << QStringLiteral("chatgpt.com wants to show notifications");
        QTest::newRow("location") << service << SitePermission::location
                                  << QStringLiteral("chatgpt.com wants to know your location");
        QTest::newRow("pointer") << service << SitePermission::pointerLock
                                 << QStringLiteral("chatgpt.com wants to lock and hide your pointer");
        QTest::newRow("clipboard") << service << SitePermission::clipboardRead
                                   << QStringLiteral(
                                          "chatgpt.com wants to see text and images copied to the clipboard");
        QTest::newRow("pop-ups") << service << SitePermission::popups
                                 << QStringLiteral("chatgpt.com wants to open pop-up windows");
        QTest::newRow("downloads") << service << SitePermission::multipleDownloads
                                   << QStringLiteral("chatgpt.com wants to download multiple files");
        // QUrl lowercases the host, so Example.org is shown as example.org. The www stays, because
        // another host may stand behind the shorter name.
        QTest::newRow("www is the page's own name")
            << QUrl(QStringLiteral("https://www.Example.org/")) << SitePermission::camera
            << QStringLiteral("www.example.org wants to use your camera");
        // A port given in the origin is shown, since servers on different ports of one host are
        // different origins.
        QTest::newRow("explicit port")
            << QUrl(QStringLiteral("http://127.0.0.1:8080")) << SitePermission::microphone
            << QStringLiteral("127.0.0.1:8080 wants to use your microphone");
    }

    // The key and title checks ride along on the question rows, so a new permission is covered by
    // them once it has a row in the table.
    void question()
    {
        QFETCH(QUrl, origin);
        QFETCH(SitePermission, permission);
        QFETCH(QString, question);
        QCOMPARE(permissionQuestion(origin, permission), question);
        // Every permission's stored word reads back as that permission.
        QCOMPARE(permissionFromKey(permissionKey(permission)), std::optional(permission));
        QVERIFY(!permissionTitle(permission).isEmpty());
    }

    void parsing_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<Decisions>("decisions");
        const QString a = QStringLiteral("https://a.example"), b = QStringLiteral("https://b.example");
        // Text that does not parse gives an empty list, not an error.
        QTest::newRow("not JSON") << QByteArray("{decisions") << Decisions{};
        // Valid JSON, but without the outer object that holds the decisions.
        QTest::newRow("not an object") << QByteArray("[1,2]") << Decisions{};
        // The input order is b camera, a notifications, a microphone. Sorting moves both entries
        // of a to the front and puts microphone before notifications.
        QTest::newRow("sorted by origin, then permission") << QByteArray(
            "{\"decisions\":[{\"origin\":\"https://b.example\",\"permission\":\"camera\",\"decision\":\"deny\"},"
            "{\"origin\":\"https://a.example\",\"permission\":\"notifications\",\"decision\":\"allow\"},"
            "{\"origin\":\"https://a.example\",\"permission\":\"microphone\",\"decision\":\"deny\"}]}")
                                                           << Decisions{
                                                                  {a, SitePermission::microphone, false},
                                                                  {a, SitePermission::notifications, true},
                                                                  {b, SitePermission::camera, false}};
        // Five of the six elements are dropped: an unknown permission, an empty origin, an unknown
        // decision word, a decision that is a boolean instead of text, and a bare number. They do
        // not take the good last one with them.
        QTest::newRow("unknown entries left out") << QByteArray(
            "{\"decisions\":[{\"origin\":\"https://a.example\",\"permission\":\"telepathy\",\"decision\":\"allow\"},"
            "{\"origin\":\"\",\"permission\":\"camera\",\"decision\":\"allow\"},"
            "{\"origin\":\"https://a.example\",\"permission\":\"camera\",\"decision\":\"maybe\"},"
            "{\"origin\":\"https://a.example\",\"permission\":\"camera\",\"decision\":true},7,"
            "{\"origin\":\"https://a.example\",\"permission\":\"camera\",\"decision\":\"allow\"}]}")
                                                  << Decisions{{a, SitePermission::camera, true}};
        // An origin and permission have one decision, so the deny replaces the earlier allow
        // instead of standing beside it.
        QTest::newRow("the later of two counts") << QByteArray(
            "{\"decisions\":[{\"origin\":\"https://a.example\",\"permission\":\"camera\",\"decision\":\"allow\"},"
            "{\"origin\":\"https://a.example\",\"permission\":\"camera\",\"decision\":\"deny\"}]}")
                                                 << Decisions{{a, SitePermission::camera, false}};
    }

    void parsing()
    {
        QFETCH(QByteArray, json);
        QFETCH(Decisions, decisions);
        const Decisions parsed = parseSitePermissions(json);
        QCOMPARE(parsed, decisions);
        // Writing the parsed list and reading it again must change nothing. This also ties the
        // writer's format to the one the reader accepts.
        QCOMPARE(parseSitePermissions(sitePermissionsJson(parsed)), decisions);
    }

    // Decisions survive a restart (a second store over the same file) and a removal too.
    void storeSurvivesRestart()
    {
        TestProfile profile;
        const QString file = SitePermissionStore::fileIn(profile.folders());
        QCOMPARE(file, QDir(profile.nimbrelData()).filePath(QStringLiteral("permissions.json")));
        const QString origin = QStringLiteral("http://127.0.0.1:8080");
        {
            // The inner scope destroys this store before the next one opens, so what the second
            // one knows can come from the file alone.
            SitePermissionStore store(file);
            QSignalSpy changed(&store, &SitePermissionStore::decisionsChanged);
            store.remember(origin, SitePermission::microphone, true);
            store.remember(origin, SitePermission::notifications, false);
            store.remember(origin, SitePermission::microphone, true); // no change, no write
            // Three calls but two signals, because the third repeated a grant that was already
            // stored.
            QCOMPARE(changed.size(), 2);
            // Reversing a stored answer is a change, unlike repeating it.
            store.remember(origin, SitePermission::microphone, false);
            QCOMPARE(changed.size(), 3);
        }
        SitePermissionStore reopened(file);
        QCOMPARE(reopened.decision(origin, SitePermission::microphone), std::optional(false));
        QCOMPARE(reopened.decision(origin, SitePermission::notifications), std::optional(false));
        // No decision is distinct from a denial: this permission was not stored, so the result is
        // empty and not false.
        QCOMPARE(reopened.decision(origin, SitePermission::camera), std::nullopt);
        // The port belongs to the origin, so the answer given for 8080 says nothing about 8081.
        QCOMPARE(reopened.decision(QStringLiteral("http://127.0.0.1:8081"), SitePermission::microphone),
                 std::nullopt);

        reopened.forget(origin, SitePermission::microphone);
        // A third store reads the file while reopened is still alive, which shows that forget
        // writes at once and does not wait for the destructor.
        QCOMPARE(SitePermissionStore(file).decisions(),
                 (Decisions{{origin, SitePermission::notifications, false}}));
        // The folder holds the file alone: the atomic write leaves no temporary file behind.
        QCOMPARE(QDir(profile.nimbrelData()).entryList(QDir::Files),
                 QStringList{QStringLiteral("permissions.json")});
    }

    // The rows fall into three groups: single permissions, camera and microphone asked for
    // together, and screen sharing, which follows stricter rules.
    void verdicts_data()
    {
        QTest::addColumn<SitePermission>("permission");
        QTest::addColumn<Remembered>("remembered");
        QTest::addColumn<bool>("gesture");
        QTest::addColumn<bool>("dismissedTooOften");
        QTest::addColumn<PermissionVerdict>("verdict");
        using P = SitePermission;
        using V = PermissionVerdict;
        const auto both = P::cameraAndMicrophone;
        QTest::newRow("nothing kept: asked") << P::camera << Remembered{} << false << false << V::ask;
        QTest::newRow("kept grant") << P::camera << Remembered{{P::camera, true}} << false << false
                                    << V::allow;
        QTest::newRow("kept denial") << P::microphone << Remembered{{P::microphone, false}} << false << false
                                     << V::deny;
        // A denied part is enough to refuse the pair, and the user's gesture does not change that.
        QTest::newRow("both: camera denied")
            << both << Remembered{{P::camera, false}} << true << false << V::deny;
        QTest::newRow("both: microphone denied, camera allowed")
            << both << Remembered{{P::camera, true}, {P::microphone, false}} << true << false << V::deny;
        // The grant kept for the pair does not outweigh the denial of one part, so the parts have
        // to be looked up even when the pair has an entry.
        QTest::newRow("both: kept grant of both, camera denied since")
            << both << Remembered{{both, true}, {P::camera, false}} << false << false << V::deny;
        QTest::newRow("both: each part allowed")
            << both << Remembered{{P::camera, true}, {P::microphone, true}} << false << false << V::allow;
        // A grant for the camera does not extend to the microphone, and with no denial kept
        // either, the user is asked.
        QTest::newRow("both: one part allowed, other unknown")
            << both << Remembered{{P::camera, true}} << false << false << V::ask;
        // An entry for the pair suffices when neither part has one of its own.
        QTest::newRow("both: kept as a whole")
            << both << Remembered{{both, true}} << false << false << V::allow;
        // Screen sharing without a gesture is refused without a prompt, whereas the camera row
        // above with the same inputs leads to a question.
        QTest::newRow("screen: no gesture") << P::screenSharing << Remembered{} << false << false << V::deny;
        // The gesture allows the question, but the kept grant does not answer it, so the user is
        // asked again.
        QTest::newRow("screen: a kept grant counts for nothing")
            << P::screenSharing << Remembered{{P::screenSharing, true}} << true << false << V::ask;
        QTest::newRow("screen: kept grant, no gesture")
            << P::screenSharing << Remembered{{P::screenSharing, true}} << false << false << V::deny;
        // With nothing kept this would be a question; too many closed prompts turn it into a
        // denial.
        QTest::newRow("closed three times") << P::notifications << Remembered{} << false << true << V::deny;
        // A kept grant comes before the count of closed prompts, so the permission works although
        // the prompt was closed too often.
        QTest::newRow("closed three times, kept grant since")
            << P::notifications << Remembered{{P::notifications, true}} << false << true << V::allow;
        // The gesture does not bring the prompt back once it has been closed too often.
        QTest::newRow("screen closed three times")
            << P::screenSharing << Remembered{} << true << true << V::deny;
    }

    void verdicts()
    {
        QFETCH(SitePermission, permission);
        QFETCH(Remembered, remembered);
        QFETCH(bool, gesture);
        QFETCH(bool, dismissedTooOften);
        QFETCH(PermissionVerdict, verdict);
        // Missing entries must become nullopt. QHash::value alone would return false for them,
        // which the rule would read as a kept denial.
        const auto lookUp = [&](SitePermission p) {
            return remembered.contains(p) ? std::optional(remembered.value(p)) : std::nullopt;
        };
        QCOMPARE(decidePermission({permission, lookUp, gesture, dismissedTooOften}), verdict);
    }

    void dismissalsCountPerOriginAndPermission()
    {
        PromptDismissals dismissals;
        const QString a = QStringLiteral("https://a.example"), b = QStringLiteral("https://b.example");
        // Stops one short of the limit, so the next dismissal is the one that reaches it.
        for (int i = 0; i < PromptDismissals::limit - 1; ++i)
            dismissals.dismissed(a, SitePermission::camera);
        QVERIFY(!dismissals.tooOften(a, SitePermission::camera));
        dismissals.dismissed(a, SitePermission::camera);
        QVERIFY(dismissals.tooOften(a, SitePermission::camera));
        // The count of camera prompts at a affects neither the same permission at another origin
        // nor another permission at a.
        QVERIFY(!dismissals.tooOften(b, SitePermission::camera));
        QVERIFY(!dismissals.tooOften(a, SitePermission::microphone));
        // An answer, unlike a closed prompt, clears the count, so the question may be shown again.
        dismissals.answered(a, SitePermission::camera);
        QVERIFY(!dismissals.tooOften(a, SitePermission::camera));
    }

    // Turned down, a question waits for the user's next input to the page; the input that
    // came before the refusal (the click that started it) does not count, nor does a page
    // whose input was forgotten with its document.
    void askAfterRefusal_data()
    {
        // Input times in ms; -1 for none.
        QTest::addColumn<qint64>("inputAtRefusal");
        QTest::addColumn<qint64>("inputNow");
        QTest::addColumn<bool>("mayAsk");
        // Equal times mean that the latest input is still the one from before the refusal.
        QTest::newRow("no input since") << qint64(1000) << qint64(1000) << false;
        QTest::newRow("a click since") << qint64(1000) << qint64(1001) << true;
        QTest::newRow("never any input") << qint64(-1) << qint64(-1) << false;
        // With no input at the time of the refusal, the first one that arrives counts as new.
        QTest::newRow("first input after") << qint64(-1) << qint64(5) << true;
        // A missing time differs from the recorded 1000 but is not a later input, so a plain test
        // for inequality would be wrong here.
        QTest::newRow("input forgotten with the document") << qint64(1000) << qint64(-1) << false;
    }

    void askAfterRefusal()
    {
        QFETCH(qint64, inputAtRefusal);
        QFETCH(qint64, inputNow);
        QFETCH(bool, mayAsk);
        // The columns hold plain numbers, so a negative one is turned into the empty optional that
        // the rule expects for no input.
        const auto input = [](qint64 ms) { return ms < 0 ? std::nullopt : std::optional<qint64>(ms); };
        AskAfterRefusal rule;
        // Before a refusal the rule does not stand in the way, even in the rows without any input.
        QVERIFY(rule.mayAsk(input(inputAtRefusal)));
        // Passes on the input time at the moment of refusal, against which later input times are
        // measured.
        rule.refused(input(inputAtRefusal));
        QCOMPARE(rule.mayAsk(input(inputNow)), mayAsk);
    }

    // The activation is a window that opens with an input and lasts lifespanMs milliseconds. The
    // test moves along it by passing different times for now.
    void activationLasts()
    {
        UserActivation activation;
        QVERIFY(!activation.isActive(0));
        QCOMPARE(activation.inputTime(), std::nullopt);
        activation.noteInput(1000);
        QVERIFY(activation.isActive(1000));
        // The end of the window is included: exactly lifespanMs after the input is still active,
        // one millisecond more is not.
        QVERIFY(activation.isActive(1000 + UserActivation::lifespanMs));
        QVERIFY(!activation.isActive(1001 + UserActivation::lifespanMs));
        QVERIFY(!activation.isActive(999)); // a clock that went back proves nothing
        activation.noteInput(3000);         // a new gesture starts the time again
        QCOMPARE(activation.inputTime(), std::optional<qint64>(3000));
        // 4000 ms after the second input. Without that input the time would have to be measured
        // from 1000.
        QVERIFY(activation.isActive(7000));
        // Forgets the input altogether: 3000, the very moment of the last gesture, is no longer
        // active.
        activation.reset();
        QVERIFY(!activation.isActive(3000));
    }

    // A screen-sharing grant an earlier version kept is dropped when the file is read, and none
    // is kept from now on.
    void screenSharingIsNeverKept()
    {
        TestProfile profile;
        // The file is written before the store is created, as the store reads existing decisions
        // from it. The camera entry beside the screen-sharing one shows that the rest of the file
        // survives.
        const QString file = profile.writeFile(
            QStringLiteral("permissions.json"),
            "{\"decisions\":[{\"origin\":\"https://a.example\",\"permission\":\"screen-sharing\","
            "\"decision\":\"allow\"},{\"origin\":\"https://a.example\",\"permission\":\"camera\","
            "\"decision\":\"allow\"}]}");
        SitePermissionStore store(file);
        const QString a = QStringLiteral("https://a.example");
        QCOMPARE(store.decisions(), (Decisions{{a, SitePermission::camera, true}}));
        QCOMPARE(SitePermissionStore(file).decisions(), (Decisions{{a, SitePermission::camera, true}}));
        // The call is accepted but has no effect: the decision stays empty and the file still
        // holds the camera entry alone.
        store.remember(a, SitePermission::screenSharing, true);
        QCOMPARE(store.decision(a, SitePermission::screenSharing), std::nullopt);
        QCOMPARE(SitePermissionStore(file).decisions().size(), 1);
    }

    void downloadOrigins_data()
    {
        QTest::addColumn<QString>("download");
        QTest::addColumn<QString>("origin");
        QTest::newRow("the page's file") << "https://chat.example/files/a.pdf"
                                         << "https://chat.example";
        // A port other than the scheme's default stays in the origin.
        QTest::newRow("another origin's file") << "https://cdn.example:8443/a.pdf"
                                               << "https://cdn.example:8443";
        // A blob address contains the origin that created it, so the download counts for the frame
        // at ads.example and not for the page around it.
        QTest::newRow("made by a frame") << "blob:https://ads.example/5f0c-11"
                                         << "https://ads.example";
        QTest::newRow("made by the page") << "blob:https://chat.example/77"
                                          << "https://chat.example";
        // A data address has no origin of its own, so the page's origin stands in.
        QTest::newRow("data address") << "data:text/plain,hello"
                                      << "https://chat.example";
        // The null in the address marks an opaque origin, which names no site, so the page's
        // origin is used here as well.
        QTest::newRow("opaque blob") << "blob:null/77"
                                     << "https://chat.example";
    }

    void downloadOrigins()
    {
        QFETCH(QString, download);
        QFETCH(QString, origin);
        QCOMPARE(downloadOrigin(QUrl(download), QUrl(QStringLiteral("https://chat.example/c/1"))), origin);
    }

    void downloadVerdicts_data()
    {
        QTest::addColumn<bool>("gesture");
        QTest::addColumn<int>("earlier");
        QTest::addColumn<bool>("pageOrigin");
        QTest::addColumn<std::optional<bool>>("multiple");
        QTest::addColumn<DownloadVerdict>("verdict");
        using V = DownloadVerdict;
        // A typed empty value, because std::nullopt has a type of its own that does not match the
        // column.
        const std::optional<bool> none;
        // The plain case: a gesture, the page's own origin and no earlier download, so the file is
        // saved without a question.
        QTest::newRow("clicked") << true << 0 << true << none << V::save;
        QTest::newRow("no gesture") << false << 0 << true << none << V::askForFile;
        // Permission for multiple downloads does not replace the gesture, so this file still needs
        // its own question.
        QTest::newRow("no gesture, multiple allowed")
            << false << 0 << true << std::optional(true) << V::askForFile;
        // A click is not enough when the download belongs to an origin other than the page's.
        QTest::newRow("another origin's frame, clicked") << true << 0 << false << none << V::askForFile;
        // One earlier download is enough to raise the question about multiple files when no answer
        // is kept.
        QTest::newRow("second on one click") << true << 1 << true << none << V::askForMultiple;
        QTest::newRow("second, multiple allowed") << true << 1 << true << std::optional(true) << V::save;
        // A kept denial cancels without asking, while the first download on a click is not subject
        // to it.
        QTest::newRow("fifth, multiple denied") << true << 4 << true << std::optional(false) << V::cancel;
    }

    void downloadVerdicts()
    {
        QFETCH(bool, gesture);
        QFETCH(int, earlier);
        QFETCH(bool, pageOrigin);
        QFETCH(std::optional<bool>, multiple);
        QFETCH(DownloadVerdict, verdict);
        // The braces fill the request by position, so the values must keep this order.
        QCOMPARE(decideDownload({gesture, earlier, pageOrigin, multiple}), verdict);
    }

    // A file cut off in the middle of a value must neither stop the store from opening nor block
    // later writes.
    void damagedFileStartsEmpty()
    {
        TestProfile profile;
        const QString file = profile.writeFile(QStringLiteral("permissions.json"), "{\"decisions\": [tru");
        SitePermissionStore store(file);
        QVERIFY(store.decisions().isEmpty());
        store.remember(QStringLiteral("https://a.example"), SitePermission::camera, true);
        // Read through a new store, so the check covers the file: the damaged text was replaced by
        // content that parses.
        QCOMPARE(
            SitePermissionStore(file).decision(QStringLiteral("https://a.example"), SitePermission::camera),
            std::optional(true));
    }
};

// The rules and the store need no window, so the tests also run where there is no display.
QTEST_GUILESS_MAIN(TestSitePermissions)
#include "tst_sitepermissions.moc"
