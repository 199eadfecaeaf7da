#include "permissions/permissionqueue.h"
#include "permissions/sitepermissionstore.h"

#include <QSet>
#include <QSignalSpy>
#include <QTest>

using Answer = PermissionQueue::Answer;

Q_DECLARE_METATYPE(std::optional<SitePermission>)
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(Answer)

// The permission questions' queue and the "remember" rule, with plain objects standing for the
// browser's pages and a store kept in memory.
class TestPermissionQueue : public QObject
{
    Q_OBJECT

    std::unique_ptr<SitePermissionStore> m_store;
    std::unique_ptr<PermissionQueue> m_queue;
    QObject m_pageA;
    QObject m_pageB;
    QSet<const QObject *> m_shown;    // pages their views show now
    QSet<const QObject *> m_anchored; // pages that still have a view
    QStringList m_replies;            // "<question text>: allowed|denied|dismissed", in order
    int m_withdrawn = 0;

    const QUrl origin{QStringLiteral("https://chat.example")};

    static QString word(Answer answer)
    {
        static const char *words[] = {"allowed", "denied", "dismissed"};
        return QLatin1String(words[int(answer)]);
    }

    // `fromEngine`: asked as the engine asks, which it may withdraw.
    void ask(QObject *page, std::optional<SitePermission> permission, const QString &text,
             bool fromEngine = false)
    {
        m_queue->enqueue(
            {page, origin, permission, text, PermissionChoice(),
             [this, text](Answer answer) { m_replies << text + QStringLiteral(": ") + word(answer); },
             fromEngine ? permission : std::nullopt});
    }

    QString prompted() const { return m_queue->shownQuestion() ? m_queue->shownQuestion()->text : QString(); }

private slots:
    void init()
    {
        m_store = std::make_unique<SitePermissionStore>(QString());
        m_shown = {&m_pageA};
        m_anchored = {&m_pageA, &m_pageB};
        m_replies.clear();
        m_withdrawn = 0;
        m_queue = std::make_unique<PermissionQueue>(
            *m_store, PermissionQueue::Pages{[this](const QObject *p) { return m_anchored.contains(p); },
                                             [this](const QObject *p) { return m_shown.contains(p); },
                                             [](const QObject *) { return true; }});
        connect(m_queue.get(), &PermissionQueue::promptWithdrawn, this, [this] { ++m_withdrawn; });
    }

    void cleanup() { m_queue.reset(); }

    // What the prompt's answer leaves remembered: only an answer (not a closed prompt) with
    // the tick, and never for what may not be kept (screen sharing, a question of its own).
    void rememberRule_data()
    {
        QTest::addColumn<std::optional<SitePermission>>("permission");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("remember");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<std::optional<bool>>("kept");
        const std::optional<SitePermission> camera = SitePermission::camera;
        QTest::newRow("allowed, ticked") << camera << Answer::allowed << true << true << std::optional(true);
        QTest::newRow("denied, ticked") << camera << Answer::denied << true << true << std::optional(false);
        QTest::newRow("allowed, not ticked")
            << camera << Answer::allowed << false << true << std::optional<bool>();
        QTest::newRow("closed, ticked")
            << camera << Answer::dismissed << true << true << std::optional<bool>();
        QTest::newRow("screen sharing allowed, ticked")
            << std::optional(SitePermission::screenSharing) << Answer::allowed << true << false
            << std::optional<bool>();
        QTest::newRow("a question of its own")
            << std::optional<SitePermission>() << Answer::allowed << true << true << std::optional<bool>();
    }

    void rememberRule()
    {
        QFETCH(std::optional<SitePermission>, permission);
        QFETCH(Answer, answer);
        QFETCH(bool, remember);
        QFETCH(bool, offered);
        QFETCH(std::optional<bool>, kept);
        ask(&m_pageA, permission, QStringLiteral("q"));
        QVERIFY(m_queue->shownQuestion());
        QCOMPARE(m_queue->shownQuestion()->choice.offerRemember, offered);
        m_queue->answer(answer, remember);
        QCOMPARE(m_replies, QStringList{QStringLiteral("q: ") + word(answer)});
        for (SitePermission p : {SitePermission::camera, SitePermission::screenSharing})
            QCOMPARE(m_store->decision(origin.toString(), p), p == permission ? kept : std::nullopt);
        if (!permission)
            QVERIFY(m_store->decisions().isEmpty());
    }

    // One prompt at a time, only over the page shown: a hidden page's question waits, and a
    // prompt whose page goes out of view waits too, to come back when it is shown again.
    void promptsWaitForTheirPage()
    {
        QSignalSpy wanted(m_queue.get(), &PermissionQueue::promptWanted);
        ask(&m_pageB, SitePermission::camera, QStringLiteral("b"));
        QCOMPARE(wanted.size(), 0);
        ask(&m_pageA, SitePermission::microphone, QStringLiteral("a1"));
        ask(&m_pageA, SitePermission::location, QStringLiteral("a2"));
        QCOMPARE(prompted(), QStringLiteral("a1"));
        QCOMPARE(wanted.size(), 1);

        m_shown = {&m_pageB}; // the view shows B now
        m_queue->viewChanged();
        QCOMPARE(m_withdrawn, 1);
        QCOMPARE(prompted(), QStringLiteral("b"));
        m_queue->answer(Answer::denied, false);
        QTest::qWait(0);
        QVERIFY(!m_queue->shownQuestion()); // A's questions wait for A
        QCOMPARE(m_queue->waitingCount(), 2);

        m_shown = {&m_pageA};
        m_queue->viewChanged();
        QCOMPARE(prompted(), QStringLiteral("a1")); // asked again, in its turn
        m_queue->answer(Answer::allowed, false);
        QTRY_COMPARE(prompted(), QStringLiteral("a2"));
        QCOMPARE(m_replies, (QStringList{QStringLiteral("b: denied"), QStringLiteral("a1: allowed")}));
    }

    // A page that loads another document or closes takes its questions with it: the ones
    // still alive are denied (the engine waits for an answer), a gone page's are dropped, and
    // the next page's question comes.
    void questionsGoWithTheirDocument()
    {
        ask(&m_pageA, SitePermission::camera, QStringLiteral("a1"));
        ask(&m_pageA, SitePermission::location, QStringLiteral("a2"));
        m_shown = {&m_pageA, &m_pageB};
        ask(&m_pageB, SitePermission::location, QStringLiteral("b"));
        m_queue->dropQuestionsOf(&m_pageA);
        QCOMPARE(m_withdrawn, 1);
        QCOMPARE(m_replies, (QStringList{QStringLiteral("a1: denied"), QStringLiteral("a2: denied")}));
        QTRY_COMPARE(prompted(), QStringLiteral("b"));

        m_anchored.remove(&m_pageB); // its view is gone
        m_queue->answer(Answer::dismissed, false);
        ask(&m_pageB, SitePermission::microphone, QStringLiteral("b2"));
        QTest::qWait(0);
        QVERIFY(!m_queue->shownQuestion());
        QCOMPARE(m_queue->waitingCount(), 0);
    }

    // An answer kept for a question decides the same question waiting behind it, unasked; a
    // question the page withdraws goes without a reply.
    void anAnswerKeptDecidesTheQuestionsBehindIt()
    {
        ask(&m_pageA, SitePermission::camera, QStringLiteral("c1"));
        ask(&m_pageA, SitePermission::camera, QStringLiteral("c2"));
        ask(&m_pageA, SitePermission::location, QStringLiteral("l"));
        ask(&m_pageA, SitePermission::microphone, QStringLiteral("m"), true);
        ask(&m_pageA, SitePermission::microphone, QStringLiteral("m2"));
        m_queue->answer(Answer::allowed, true);
        QTRY_COMPARE(prompted(), QStringLiteral("l"));
        QCOMPARE(m_replies, (QStringList{QStringLiteral("c1: allowed"), QStringLiteral("c2: allowed")}));
        m_queue->withdraw(&m_pageA, origin, SitePermission::microphone); // the engine's one goes
        QCOMPARE(m_queue->waitingCount(), 2);                            // "l", and "m2" that is ours
        m_queue->withdraw(&m_pageA, origin, SitePermission::microphone);
        QCOMPARE(m_queue->waitingCount(), 2);
        QCOMPARE(m_replies.size(), 2);
    }

    // Closing a site's prompt three times in a row denies its next request unasked.
    void aPromptClosedTooOftenIsNotShownAgain()
    {
        for (int i = 0; i < 3; ++i) {
            ask(&m_pageA, SitePermission::location, QStringLiteral("l"));
            QCOMPARE(prompted(), QStringLiteral("l"));
            m_queue->answer(Answer::dismissed, false);
        }
        ask(&m_pageA, SitePermission::location, QStringLiteral("l"));
        QVERIFY(!m_queue->shownQuestion());
        QCOMPARE(m_replies.last(), QStringLiteral("l: denied"));
        QCOMPARE(m_replies.count(QStringLiteral("l: dismissed")), 3);
    }
};

QTEST_GUILESS_MAIN(TestPermissionQueue)
#include "tst_permissionqueue.moc"
