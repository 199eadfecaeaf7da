#include "app/desktopentry.h"
#include "background/answeractivity.h"
#include "background/autostartentry.h"
#include "background/donotdisturb.h"
#include "background/pageactivityscripts.h"
#include "background/servicebadges.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTest>

namespace {

// One report of a page's activity script and what the rule should make of it.
struct Step
{
    qint64 atMs;
    qint64 textAdded;
    int streamEvents;
    int openStreams;
    qint64 lastActivityAgoMs; // -1: nothing happened since the last report
    bool onScreen;
    bool busy;  // expected
    bool ready; // expected
};

// A report a second, as the host asks, for `seconds` seconds from `fromMs`, each adding `text`
// characters in `events` stream events with `open` bodies being read.
QList<Step> everySecond(qint64 fromMs, int seconds, qint64 text, int events, int open, bool onScreen,
                        bool busy)
{
    QList<Step> steps;
    for (int i = 0; i < seconds; ++i) {
        const bool changed = text > 0 || events > 0;
        steps.append({fromMs + i * 1000, text, events, open, changed ? 100 : -1, onScreen, busy, false});
    }
    return steps;
}

} // namespace

Q_DECLARE_METATYPE(QList<Step>)

class TestBackground : public QObject
{
    Q_OBJECT

private slots:
    void answerRule_data()
    {
        QTest::addColumn<QList<Step>>("steps");

        // An answer streamed for five seconds; its last chunk came 200 ms before the report at
        // 5 s, so the quiet time (3 s) is over at the report of 8 s.
        QList<Step> streamed = everySecond(1000, 4, 80, 6, 1, false, true);
        streamed.append({5000, 40, 2, 0, 200, false, true, false});
        streamed.append({6000, 0, 0, 0, -1, false, true, false});
        streamed.append({7000, 0, 0, 0, -1, false, true, false});
        streamed.append({8000, 0, 0, 0, -1, false, false, true});
        streamed.append(everySecond(9000, 5, 0, 0, 0, false, false));
        QTest::newRow("streaming then quiet") << streamed;

        // The document's text is replaced by text of the same length every second.
        QTest::newRow("a clock that ticks") << everySecond(1000, 30, 0, 0, 0, false, false);

        // 9:59 becomes 10:00: one character more, then the quiet; too little for an answer.
        QList<Step> hourTurns = everySecond(1000, 3, 0, 0, 0, false, false);
        hourTurns.append({4000, 1, 0, 0, 10, false, true, false});
        hourTurns.append(everySecond(5000, 2, 0, 0, 0, false, true));
        hourTurns.append({7000, 0, 0, 0, -1, false, false, false});
        QTest::newRow("a clock whose text grows by one") << hourTurns;

        // A clock fed by its socket: a message a second, nothing added.
        QList<Step> socketClock = everySecond(1000, 20, 0, 1, 0, false, true);
        socketClock.append(everySecond(21000, 2, 0, 0, 0, false, true));
        socketClock.append({23000, 0, 0, 0, -1, false, false, false});
        QTest::newRow("a clock on a socket") << socketClock;

        // The model stops to think for twelve seconds with the body still being read, then
        // writes on: one answer, announced once, at its real end.
        QList<Step> paused = everySecond(1000, 3, 50, 4, 1, false, true);
        paused.append(everySecond(4000, 12, 0, 0, 1, false, true));
        paused.append(everySecond(16000, 3, 50, 4, 1, false, true));
        paused.append({19000, 0, 0, 0, -1, false, true, false});
        paused.append({20000, 0, 0, 0, -1, false, true, false});
        paused.append({21000, 0, 0, 0, -1, false, false, true});
        paused.append(everySecond(22000, 3, 0, 0, 0, false, false));
        QTest::newRow("a long answer with pauses") << paused;

        // The user watches the answer end: no notice.
        QList<Step> watched = everySecond(1000, 4, 80, 6, 0, true, true);
        watched.append(everySecond(5000, 2, 0, 0, 0, true, true));
        watched.append({7000, 0, 0, 0, -1, true, false, false});
        QTest::newRow("an answer that finishes while shown") << watched;

        // Asked while shown, then the user went elsewhere: the end is announced.
        QList<Step> leftBehind = everySecond(1000, 2, 80, 6, 1, true, true);
        leftBehind.append(everySecond(3000, 2, 80, 6, 0, false, true));
        leftBehind.append(everySecond(5000, 2, 0, 0, 0, false, true));
        leftBehind.append({7000, 0, 0, 0, -1, false, false, true});
        QTest::newRow("an answer that finishes after the user left") << leftBehind;

        // A stream held open for ever with nothing on it (a long poll) lets the page rest once
        // the patience (120 s) is over.
        QList<Step> longPoll = {{1000, 0, 1, 1, 0, false, true, false}};
        longPoll.append({60000, 0, 0, 1, -1, false, true, false});
        longPoll.append({120999, 0, 0, 1, -1, false, true, false});
        longPoll.append({121000, 0, 0, 1, -1, false, false, false});
        QTest::newRow("an open stream with nothing on it") << longPoll;

        // A page that builds itself after loading, with no stream: no answer.
        QList<Step> rendered = {{1000, 900, 0, 0, 30, false, true, false},
                                {2000, 400, 0, 0, 500, false, true, false}};
        rendered.append(everySecond(3000, 2, 0, 0, 0, false, true));
        rendered.append({5000, 0, 0, 0, -1, false, false, false});
        QTest::newRow("a page rendering itself") << rendered;

        // A page that swaps a block for one of the same size while it fetches: nothing written.
        QList<Step> swapped = {{1000, 120, 3, 0, 50, false, true, false},
                               {2000, -120, 0, 0, -1, false, true, false}};
        swapped.append(everySecond(3000, 1, 0, 0, 0, false, true));
        swapped.append({4000, 0, 0, 0, -1, false, false, false});
        QTest::newRow("text replaced by as much text") << swapped;
    }

    void answerRule()
    {
        QFETCH(QList<Step>, steps);
        AnswerActivity activity;
        for (const Step &step : steps) {
            PageActivityReport report{step.atMs, step.textAdded, step.streamEvents, step.openStreams,
                                      step.lastActivityAgoMs < 0 ? std::nullopt
                                                                 : std::optional(step.lastActivityAgoMs)};
            const AnswerStep next = advanceAnswerActivity(activity, report, step.onScreen);
            const QByteArray at = QByteArray::number(step.atMs) + " ms";
            QVERIFY2(next.activity.busy == step.busy, at.constData());
            QVERIFY2(next.answerReady == step.ready, at.constData());
            activity = next.activity;
        }
    }

    void reportsFromThePage_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("textAdded");
        QTest::addColumn<qint64>("ago"); // -1: none
        const auto map = [](QVariant added, QVariant events, QVariant open, QVariant ago) {
            return QVariant(QVariantMap{{QStringLiteral("added"), added},
                                        {QStringLiteral("events"), events},
                                        {QStringLiteral("open"), open},
                                        {QStringLiteral("ago"), ago}});
        };
        QTest::newRow("counts") << map(42, 3, 1, 250.5) << true << qint64(42) << qint64(250);
        QTest::newRow("nothing happened") << map(0, 0, 0, -1) << true << qint64(0) << qint64(-1);
        QTest::newRow("shrunk") << map(-17, 0, 0, -1) << true << qint64(-17) << qint64(-1);
        QTest::newRow("huge numbers held")
            << map(1e300, 1e300, 1e300, 1e300) << true << qint64(1e12) << qint64(1e12);
        QTest::newRow("no counter in the page") << QVariant() << false << qint64(0) << qint64(0);
        QTest::newRow("a text") << QVariant(QStringLiteral("busy")) << false << qint64(0) << qint64(0);
        QTest::newRow("a member missing")
            << QVariant(QVariantMap{{QStringLiteral("added"), 3}}) << false << qint64(0) << qint64(0);
        QTest::newRow("not a number")
            << map(QStringLiteral("lots"), 0, 0, -1) << false << qint64(0) << qint64(0);
    }

    void reportsFromThePage()
    {
        QFETCH(QVariant, answer);
        QFETCH(bool, valid);
        QFETCH(qint64, textAdded);
        QFETCH(qint64, ago);
        const auto report = PageActivityScripts::parseReport(answer, 5000);
        QCOMPARE(report.has_value(), valid);
        if (!report)
            return;
        QCOMPARE(report->atMs, qint64(5000));
        QCOMPARE(report->textAdded, textAdded);
        QCOMPARE(report->lastActivityAgoMs.value_or(-1), ago);
        QVERIFY(report->streamEvents >= 0 && report->openStreams >= 0);
    }

    void titleCounts_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("count"); // -1: none
        QTest::newRow("count first") << QStringLiteral("(3) Chat") << 3;
        QTest::newRow("brackets") << QStringLiteral("[12] Inbox") << 12;
        QTest::newRow("capped count") << QStringLiteral("(99+) Inbox") << 99;
        QTest::newRow("plain title") << QStringLiteral("Chat") << -1;
        QTest::newRow("number inside the title") << QStringLiteral("Chat (3)") << -1;
        QTest::newRow("year in brackets") << QStringLiteral("(2024 recap)") << -1;
        QTest::newRow("empty") << QString() << -1;
    }

    void titleCounts()
    {
        QFETCH(QString, title);
        QFETCH(int, count);
        QCOMPARE(unreadCountInTitle(title).value_or(-1), count);
    }

    // The badges of services out of sight; looking at one clears its answer and its
    // notifications, while the page's own count stays the page's.
    void badgesClearWhenSeen()
    {
        ServiceBadges badges;
        QSignalSpy changed(&badges, &ServiceBadges::changed);
        const QString a = QStringLiteral("service:a"), b = QStringLiteral("service:b");
        badges.setSeen(a);
        badges.answerReady(a); // the user is looking at it: nothing
        QVERIFY(!badges.badge(a).isShown());
        QVERIFY(!badges.anyShown());

        badges.answerReady(b);
        QVERIFY(badges.badge(b).isShown());
        QCOMPARE(badges.badge(b).count(), 0); // a dot
        badges.notificationArrived(b);
        badges.notificationArrived(b);
        QCOMPARE(badges.badge(b).count(), 2);
        badges.titleChanged(b, QStringLiteral("(5) Inbox"));
        QCOMPARE(badges.badge(b).count(), 5); // the page's own count wins
        QVERIFY(badges.anyShown());
        QVERIFY(changed.count() >= 4);

        badges.setSeen(b);
        QVERIFY(!badges.badge(b).isShown());
        QVERIFY(!badges.anyShown());
        badges.setSeen(a);
        const ServiceBadge after = badges.badge(b);
        QVERIFY(!after.answerReady);
        QCOMPARE(after.unreadNotifications, 0);
        QCOMPARE(after.count(), 5);
        badges.titleChanged(b, QStringLiteral("Inbox"));
        QVERIFY(!badges.anyShown());

        // No window in front: nothing is seen.
        badges.setSeen(QString());
        badges.answerReady(a);
        QVERIFY(badges.badge(a).answerReady);
    }

    void doNotDisturb_data()
    {
        QTest::addColumn<QString>("setting"); // "<absent>": no member
        QTest::addColumn<bool>("holds");
        const QDateTime now = QDateTime(QDate(2026, 12, 19), QTime(14, 0), QTimeZone::utc());
        QTest::newRow("absent") << QStringLiteral("<absent>") << false;
        QTest::newRow("off") << QStringLiteral("Off") << false;
        QTest::newRow("on") << QStringLiteral("On") << true;
        QTest::newRow("lower-case on") << QStringLiteral("on") << false;
        QTest::newRow("until later") << DoNotDisturb::until(now.addSecs(1800)) << true;
        QTest::newRow("until a time gone by") << DoNotDisturb::until(now.addSecs(-1)) << false;
        QTest::newRow("until now") << DoNotDisturb::until(now) << false;
        QTest::newRow("with an offset") << QStringLiteral("2026-12-19T15:30:00+01:00") << true;
        QTest::newRow("garbage") << QStringLiteral("tomorrow") << false;
    }

    void doNotDisturb()
    {
        QFETCH(QString, setting);
        QFETCH(bool, holds);
        const QDateTime now = QDateTime(QDate(2026, 12, 19), QTime(14, 0), QTimeZone::utc());
        const std::optional<QString> value = setting == QLatin1String("<absent>") ? std::nullopt
                                                                                  : std::optional(setting);
        QCOMPARE(DoNotDisturb::holds(value, now), holds);
    }

    void execArguments_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain path") << QStringLiteral("/usr/bin/nimbrel")
                                    << QStringLiteral("/usr/bin/nimbrel");
        QTest::newRow("space") << QStringLiteral("/opt/My Apps/nimbrel")
                               << QStringLiteral("\"/opt/My Apps/nimbrel\"");
        QTest::newRow("percent is no field code")
            << QStringLiteral("/opt/100%u/nimbrel") << QStringLiteral("/opt/100%%u/nimbrel");
        QTest::newRow("dollar and backtick") << QStringLiteral("/tmp/$(x)`y`/nimbrel")
                                             << QStringLiteral("\"/tmp/\\\\$(x)\\\\`y\\\\`/nimbrel\"");
        QTest::newRow("quote and backslash")
            << QStringLiteral("/tmp/a\"b\\c/nimbrel") << QStringLiteral("\"/tmp/a\\\\\"b\\\\\\\\c/nimbrel\"");
    }

    void execArguments()
    {
        QFETCH(QString, argument);
        QFETCH(QString, written);
        QCOMPARE(AutostartEntry::execArgument(argument), written);
    }

    void autostartEntryComesAndGoes()
    {
        QTemporaryDir config;
        const AutostartEntry entry(config.path(), QStringLiteral("/opt/nim brel/nimbrel\n[Evil]"));
        QCOMPARE(entry.path(), config.path() + QStringLiteral("/autostart/") + DesktopEntry::id()
                                   + QStringLiteral(".desktop"));
        QVERIFY(!entry.isPresent());
        QVERIFY(entry.setPresent(true));
        QVERIFY(entry.isPresent());
        QFile file(entry.path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.startsWith("[Desktop Entry]\n"));
        QVERIFY(text.contains("\nType=Application\n"));
        // A newline in the path cannot start a group or a key of its own.
        QVERIFY(text.contains("\nExec=\"/opt/nim brel/nimbrel[Evil]\" --hidden\n"));
        QCOMPARE(text.count("\n["), 0);
        QVERIFY(entry.setPresent(true)); // written again over itself
        QVERIFY(entry.setPresent(false));
        QVERIFY(!entry.isPresent());
        QVERIFY(entry.setPresent(false)); // nothing to remove is no failure
    }

    // Where the autostart folder cannot be made (a file of that name is in the way), writing
    // fails and says so, and nothing is left behind.
    void autostartEntryWithoutItsFolder()
    {
        QTemporaryDir config;
        QFile blocker(config.filePath(QStringLiteral("autostart")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const AutostartEntry entry(config.path(), QStringLiteral("/usr/bin/nimbrel"));
        QVERIFY(!entry.setPresent(true));
        QVERIFY(!entry.isPresent());
        QCOMPARE(QDir(config.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{QStringLiteral("autostart")});
    }
};

QTEST_GUILESS_MAIN(TestBackground)
#include "tst_background.moc"
