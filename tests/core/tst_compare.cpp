/*
 * Checks the logic behind comparing several chat services side by side: which panes open and with
 * what sizes, which rule finds a page's prompt field, how a prompt is broken into typing steps and
 * how each pane's progress moves on. Most checks are tables: a slot ending in _data fills rows,
 * and QtTest runs the slot of the same name once for each row. The functions under test are mostly
 * given plain values, so the rows do not depend on each other. Only the test of remembered panes
 * writes a file, in a temporary folder of its own.
 */
#include "compare/compareprogress.h"
#include "compare/comparepanes.h"
#include "compare/composerrules.h"
#include "platform/preferences.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using Kind = TypingStep::Kind;

namespace {

// A JSON document written with single quotes, which read better in a C++ string.
QByteArray json(const char *singleQuoted)
{
    // Each single quote is replaced, so a document written this way cannot hold an apostrophe
    // inside a value.
    return QByteArray(singleQuoted).replace('\'', '"');
}

} // namespace

// Test columns keep their values in QVariant, so the optional types used as expected results are
// declared as metatypes.
Q_DECLARE_METATYPE(std::optional<ComparePanes>)
Q_DECLARE_METATYPE(std::optional<ComposerRule>)

class TestCompare : public QObject
{
    Q_OBJECT

private slots:
    // Sizes in an expected result survive only when the remembered panes are all still usable and
    // each has a usable size. In the other rows the size list is empty.
    void panesToOpen_data()
    {
        QTest::addColumn<ComparePanes>("remembered");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<std::optional<ComparePanes>>("expected");
        const QStringList abcde{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s};
        // The shown service c takes the first pane, and a follows as the first offered service
        // that is not c.
        QTest::newRow("nothing remembered: the shown one and the first other")
            << ComparePanes{} << abcde << u"c"_s << std::optional(ComparePanes{{u"c"_s, u"a"_s}, {}});
        // The shown service a is not added here: three remembered panes are still offered, which
        // is enough to compare.
        QTest::newRow("remembered, with their sizes")
            << ComparePanes{{u"b"_s, u"d"_s, u"e"_s}, {300, 200, 100}} << abcde << u"a"_s
            << std::optional(ComparePanes{{u"b"_s, u"d"_s, u"e"_s}, {300, 200, 100}});
        // x is no longer offered, so b and e remain. Three sizes cannot be matched to two panes,
        // so all of them go, not just the one of x.
        QTest::newRow("a service gone from the list: the rest, sizes forgotten")
            << ComparePanes{{u"b"_s, u"x"_s, u"e"_s}, {300, 200, 100}} << abcde << u"a"_s
            << std::optional(ComparePanes{{u"b"_s, u"e"_s}, {}});
        // Only d survives, which is one short of the minimum of two, so the shown b is put after
        // it.
        QTest::newRow("one left: filled up with the shown service")
            << ComparePanes{{u"x"_s, u"d"_s}, {1, 1}} << abcde << u"b"_s
            << std::optional(ComparePanes{{u"d"_s, u"b"_s}, {}});
        // The second a is dropped before the limit of four is applied. That leaves a, b, c, d and
        // cuts off e; cutting first would have left only a, b, c.
        QTest::newRow("twice the same, and more than four")
            << ComparePanes{{u"a"_s, u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s}, {}} << abcde << u"a"_s
            << std::optional(ComparePanes{{u"a"_s, u"b"_s, u"c"_s, u"d"_s}, {}});
        // The count is right, two sizes for two panes, but a size of 0 is not usable and takes the
        // 100 with it.
        QTest::newRow("sizes that do not fit the panes")
            << ComparePanes{{u"a"_s, u"b"_s}, {100, 0}} << abcde << u"a"_s
            << std::optional(ComparePanes{{u"a"_s, u"b"_s}, {}});
        // The shown key is not among the offered ones, so it gets no pane and the first two
        // offered services are used.
        QTest::newRow("shown page is no service (URL mode)")
            << ComparePanes{} << abcde << u"typed"_s << std::optional(ComparePanes{{u"a"_s, u"b"_s}, {}});
        // The empty optional means that no comparison can be opened, even though two panes were
        // remembered.
        QTest::newRow("one service offered: nothing to compare")
            << ComparePanes{{u"a"_s, u"b"_s}, {}} << QStringList{u"a"_s} << u"a"_s
            << std::optional<ComparePanes>();
    }
    void panesToOpen()
    {
        QFETCH(ComparePanes, remembered);
        QFETCH(QStringList, offered);
        QFETCH(QString, shown);
        QFETCH(std::optional<ComparePanes>, expected);
        // The leading :: is needed: inside the class the plain name means this test slot, which
        // hides the free function.
        QCOMPARE(::panesToOpen(remembered, offered, shown), expected);
    }

    // These functions take the current panes and return the new ones, so each check starts from
    // its own literal list.
    void changingPanes()
    {
        // Another service in a pane: a service already shown trades places instead of showing twice.
        QCOMPARE(withServiceAt({u"a"_s, u"b"_s, u"c"_s}, 0, u"d"_s), QStringList({u"d"_s, u"b"_s, u"c"_s}));
        // c is already in pane 2, so it moves to pane 0 and the a it replaces goes to pane 2.
        QCOMPARE(withServiceAt({u"a"_s, u"b"_s, u"c"_s}, 0, u"c"_s), QStringList({u"c"_s, u"b"_s, u"a"_s}));
        // Index 5 is outside the two panes. The list comes back as it was and is not extended.
        QCOMPARE(withServiceAt({u"a"_s, u"b"_s}, 5, u"c"_s), QStringList({u"a"_s, u"b"_s}));
        // Closing keeps the other panes' sizes; the last two stay.
        QCOMPARE(withoutPane({{u"a"_s, u"b"_s, u"c"_s}, {1, 2, 3}}, 1),
                 std::optional(ComparePanes{{u"a"_s, u"c"_s}, {1, 3}}));
        // An empty result tells the caller that the pane may not be closed, since one pane alone
        // compares nothing.
        QCOMPARE(withoutPane({{u"a"_s, u"b"_s}, {1, 2}}, 0), std::nullopt);
        // Adding takes the first service not shown, up to four panes.
        QCOMPARE(withPaneAdded({{u"a"_s, u"c"_s}, {5, 5}}, {u"a"_s, u"b"_s, u"c"_s}),
                 (ComparePanes{{u"a"_s, u"c"_s, u"b"_s}, {}}));
        // No service is left to add, so the panes come back untouched, sizes included. A pane that
        // is really added, as above, clears the sizes, because they no longer cover all panes.
        QCOMPARE(withPaneAdded({{u"a"_s, u"b"_s}, {5, 5}}, {u"a"_s, u"b"_s}),
                 (ComparePanes{{u"a"_s, u"b"_s}, {5, 5}}));
        // e would be free to add, but four panes are already open.
        QCOMPARE(
            withPaneAdded({{u"a"_s, u"b"_s, u"c"_s, u"d"_s}, {}}, {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s})
                .keys.size(),
            4);
    }

    // The choice comes back in the next run, as the INI file gives it back (a list of one is a
    // plain text there).
    void rememberedAcrossRuns()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("prefs.ini"));
        {
            // This object is used only inside the inner block. The second one below opens the same
            // path, so what it finds must have come through the file.
            auto preferences = Preferences::atPath(file);
            RememberedPanes(*preferences)
                .remember({{u"service:https://a.example/"_s, u"service:https://b.example/"_s}, {640, 384}});
            // Writes the values out before the same file is opened again.
            preferences->sync();
        }
        auto again = Preferences::atPath(file);
        QCOMPARE(
            RememberedPanes(*again).panes(),
            (ComparePanes{{u"service:https://a.example/"_s, u"service:https://b.example/"_s}, {640, 384}}));
        // A stored text that is not a list of numbers is read as no sizes, not as an error.
        again->setString(QStringLiteral("ComparePaneSizes"), QStringLiteral("wide"));
        QCOMPARE(RememberedPanes(*again).panes().sizes, QList<int>());
    }

    void parseRules_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<std::optional<QList<ComposerRule>>>("expected");
        // The host is put into lower case while parsing, so Chat.Example.com becomes
        // chat.example.com. A missing path or send entry becomes an empty text.
        QTest::newRow("full and minimal entries") << json(
            "{'rules': [{'host': 'Chat.Example.com', 'path': '/c', 'composer': '#p', 'send': 'button.s'}, {'host': 'other.example', 'composer': 'textarea'}]}")
                                                  << std::optional(QList<ComposerRule>{
                                                         {u"chat.example.com"_s, u"/c"_s, u"#p"_s,
                                                          u"button.s"_s},
                                                         {u"other.example"_s, u""_s, u"textarea"_s, u""_s}});
        // One bad entry does not spoil the document: of the five here, four are skipped and only
        // c.example is kept.
        QTest::newRow("entries without host or composer, or not texts, left out") << json(
            "{'rules': [{'composer': '#p'}, {'host': 'a.example', 'composer': ''}, {'host': 'b.example', 'composer': 3}, 7, {'host': 'c.example', 'composer': '#q'}]}")
                                                                                  << std::optional(
                                                                                         QList<ComposerRule>{
                                                                                             {u"c.example"_s,
                                                                                              u""_s, u"#q"_s,
                                                                                              u""_s}});
        // Without an array named rules the result is an empty optional, which callers can tell
        // from a valid document whose list is empty.
        QTest::newRow("no rules array") << json("{'rule': []}") << std::optional<QList<ComposerRule>>();
        QTest::newRow("not JSON") << QByteArray("rules") << std::optional<QList<ComposerRule>>();
        // This is valid JSON, but the top level has to be an object.
        QTest::newRow("an array") << QByteArray("[]") << std::optional<QList<ComposerRule>>();
    }
    void parseRules()
    {
        QFETCH(QByteArray, document);
        QFETCH(std::optional<QList<ComposerRule>>, expected);
        QCOMPARE(parseComposerRules(document), expected);
    }

    void packagedRulesParse()
    {
        // The :/ prefix reads from the Qt resources built into the program, so the test binary has
        // to include the rules file as a resource.
        QFile file(QStringLiteral(":/compare/composerrules.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(parseComposerRules(file.readAll()).has_value());
    }

    void ruleForPage_data()
    {
        QTest::addColumn<QUrl>("address");
        QTest::addColumn<std::optional<ComposerRule>>("expected");
        const ComposerRule host{u"chat.example.com"_s, u""_s, u"#any"_s, u""_s};
        const ComposerRule app{u"chat.example.com"_s, u"/app"_s, u"#app"_s, u"#send"_s};
        QTest::newRow("host only") << QUrl(u"https://chat.example.com/"_s) << std::optional(host);
        // The path /app/c/1 begins with both the empty path and /app, and the longer one is
        // chosen. The host in capitals still matches.
        QTest::newRow("longest prefix wins")
            << QUrl(u"https://CHAT.example.com/app/c/1"_s) << std::optional(app);
        // /ap is shorter than /app and so does not begin with it, which leaves the rule for the
        // whole host.
        QTest::newRow("prefix not matched") << QUrl(u"https://chat.example.com/ap"_s) << std::optional(host);
        // A rule for chat.example.com does not cover the parent domain, although the path /app
        // would fit.
        QTest::newRow("other host") << QUrl(u"https://example.com/app"_s) << std::optional<ComposerRule>();
    }
    void ruleForPage()
    {
        QFETCH(QUrl, address);
        QFETCH(std::optional<ComposerRule>, expected);
        // An empty path is the beginning of every path, so the second rule serves each page of its
        // host that no longer prefix claims.
        const QList<ComposerRule> rules{{u"chat.example.com"_s, u"/app"_s, u"#app"_s, u"#send"_s},
                                        {u"chat.example.com"_s, u""_s, u"#any"_s, u""_s},
                                        {u"other.example"_s, u""_s, u"#o"_s, u""_s}};
        QCOMPARE(composerRuleFor(rules, address), expected);
    }

    // The selector reaches the script as a literal, whatever it holds: it cannot end the string
    // and run as code of its own.
    void selectorStaysALiteral()
    {
        // Holds a double quote, a backslash, an apostrophe and a real line break, the characters
        // that could end or break a quoted script string.
        const QString hostile = QStringLiteral("a\"); alert(1); (\"\\'\n</script>");
        const QString script = ComposerScripts::findAndFocusComposer(
            ComposerRule{u"h"_s, u""_s, hostile, u""_s});
        // The double quotes and the backslash each gain a backslash and the line break becomes \n,
        // while the apostrophe and the closing tag stay as they are.
        QVERIFY(script.contains(
            QStringLiteral("const selector = \"a\\\"); alert(1); (\\\"\\\\'\\n</script>\";")));
        // Without a rule the script gets the bare word null, not a quoted text, so it can tell the
        // two cases apart.
        QVERIFY(ComposerScripts::findAndFocusComposer(std::nullopt)
                    .contains(QStringLiteral("const selector = null;")));
    }

    void typing_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QList<TypingStep>>("expected");
        QTest::newRow("one line") << u"Hello"_s << QList<TypingStep>{{Kind::text, u"Hello"_s}};
        // The \r\n counts as one break and the \n after it as another. The empty line between them
        // adds no text step, so two breaks stand side by side.
        QTest::newRow("lines, an empty one, Windows ends") << u"one\r\n\ntwo"_s
                                                           << QList<TypingStep>{{Kind::text, u"one"_s},
                                                                                {Kind::lineBreak, {}},
                                                                                {Kind::lineBreak, {}},
                                                                                {Kind::text, u"two"_s}};
        QTest::newRow("non-Latin text kept as it is")
            << QString::fromUtf8("Привет, 世界 🌍")
            << QList<TypingStep>{{Kind::text, QString::fromUtf8("Привет, 世界 🌍")}};
        // The final break is kept, but no empty text step follows it.
        QTest::newRow("ends in a new line")
            << u"a\n"_s << QList<TypingStep>{{Kind::text, u"a"_s}, {Kind::lineBreak, {}}};
    }
    void typing()
    {
        QFETCH(QString, prompt);
        QFETCH(QList<TypingStep>, expected);
        QCOMPARE(typingSteps(prompt), expected);
        QVERIFY(isSendablePrompt(prompt));
        // A prompt of nothing but spaces, tabs and line breaks may not be sent. This check is the
        // same for each row.
        QVERIFY(!isSendablePrompt(QStringLiteral(" \n\t ")));
    }

    void progress_data()
    {
        QTest::addColumn<PaneProgress>("before");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<qint64>("sinceSentMs");
        QTest::addColumn<PaneProgress>("after");
        QTest::newRow("starts answering")
            << PaneProgress::waiting << true << qint64(500) << PaneProgress::busy;
        QTest::newRow("not yet") << PaneProgress::waiting << false << qint64(500) << PaneProgress::waiting;
        // The limit itself already counts: a pane still waiting at exactly answerStartPatienceMs
        // is finished.
        QTest::newRow("never started")
            << PaneProgress::waiting << false << answerStartPatienceMs << PaneProgress::finished;
        QTest::newRow("still writing") << PaneProgress::busy << true << qint64(9000) << PaneProgress::busy;
        QTest::newRow("quiet again") << PaneProgress::busy << false << qint64(9000) << PaneProgress::finished;
        // Finished is not a final state, so a page that becomes busy again takes its pane back to
        // busy.
        QTest::newRow("writes on after a pause")
            << PaneProgress::finished << true << qint64(9000) << PaneProgress::busy;
        // In this row and the next two the page reports busy, yet the state stays, because no
        // answer is being awaited in these panes.
        QTest::newRow("not found stays")
            << PaneProgress::noComposer << true << qint64(1) << PaneProgress::noComposer;
        QTest::newRow("idle stays") << PaneProgress::idle << true << qint64(1) << PaneProgress::idle;
        QTest::newRow("typing stays") << PaneProgress::typing << true << qint64(1) << PaneProgress::typing;
    }
    void progress()
    {
        QFETCH(PaneProgress, before);
        QFETCH(bool, busy);
        QFETCH(qint64, sinceSentMs);
        QFETCH(PaneProgress, after);
        QCOMPARE(progressAfter(before, busy, sinceSentMs), after);
    }

    void allFinished()
    {
        using P = PaneProgress;
        // Panes without a prompt field and idle panes do not hold up the result, as long as at
        // least one pane has finished.
        QVERIFY(allAnswersFinished({P::finished, P::noComposer, P::idle}));
        QVERIFY(!allAnswersFinished({P::finished, P::busy}));
        QVERIFY(!allAnswersFinished({P::finished, P::waiting}));
        // No pane has an answer, so there is nothing to call finished. The empty list below gives
        // false for the same reason.
        QVERIFY(!allAnswersFinished({P::idle, P::noComposer}));
        QVERIFY(!allAnswersFinished({}));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCompare)
#include "tst_compare.moc"
