// Answers in the background: the CPU of the whole process tree while three hidden chat pages
// are frozen and a fourth hidden service streams an answer for 30 s, against the same with only
// the streaming service open (target: ratio <= 1.2); and the time from the answer's last token
// to its desktop notification (target: <= 5 s). Run by `make bench` under a display, with a
// session bus and a notification server of its own.

#include "app/mainwindow.h"
#include "app/nimbrelapp.h"
#include "app/toolbarview.h"
#include "browser/keptpages.h"
#include "browser/keptpageset.h"
#include "browser/browserview.h"
#include "desktopstandins.h"
#include "processtree.h"
#include "services/siteselectorview.h"
#include "sessionbus.h"
#include "testapp.h"
#include "testhttpserver.h"
#include "testprofile.h"
#include "webenginetestmain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>

#include <algorithm>
#include <cstdio>

namespace {

// About as fast as a chat service writes: forty tokens a second.
constexpr int streamSeconds = 30;
constexpr int tokenIntervalMs = 25;
constexpr int tokenCount = streamSeconds * 1000 / tokenIntervalMs;
// The window in which the CPU is measured starts this long after the answer does, when the
// quiet pages hidden last have been frozen too.
constexpr int settleMs = 8000;
constexpr qint64 freezeDelayMs = 5000;
constexpr int rounds = 2;

// A chat page at rest: its own script, and a clock that keeps changing it (what freezing stops).
QByteArray quietPage(int index)
{
    return "<html><head><title>Quiet " + QByteArray::number(index)
           + "</title></head><body><div id=log></div><script>"
             "const rows = []; for (let i = 0; i < 20000; ++i) rows.push('message ' + i);"
             "setInterval(() => { log.textContent = 'tick ' + Date.now(); }, 100);"
             "</script></body></html>";
}

QByteArray answerPage()
{
    return "<html><head><title>Answer</title></head><body><div id=answer></div><script>"
           "function start() {"
           "  const source = new EventSource('/events');"
           "  source.onmessage = (e) => answer.append(document.createTextNode(e.data + ' '));"
           "  source.addEventListener('done', () => source.close());"
           "}"
           "</script></body></html>";
}

QList<QByteArray> answerTokens()
{
    QList<QByteArray> chunks;
    for (int i = 1; i < tokenCount; ++i)
        chunks.append("data: token" + QByteArray::number(i) + "\n\n");
    // The last token and the end of the answer in one piece, so the last token's time is known.
    chunks.append("data: token" + QByteArray::number(tokenCount) + "\n\nevent: done\ndata: end\n\n");
    return chunks;
}

struct Figures
{
    double cpuShare = 0; // of one core, over the measured window
    qint64 lastTokenToNoticeMs = -1;
    bool quietFrozen = true;
};

class Bench
{
public:
    Bench()
    {
        m_server.setDefaultResponse({404, "not found", "text/plain", {}, 0, false});
        m_server.setResponse(QStringLiteral("/answer"), TestHttpServer::html(answerPage()));
        for (int i = 1; i <= 3; ++i)
            m_server.setResponse(QStringLiteral("/quiet/%1").arg(i), TestHttpServer::html(quietPage(i)));
        m_server.setResponse(
            QStringLiteral("/front"),
            TestHttpServer::html("<html><head><title>Front</title></head><body>front</body></html>"));
        TestHttpServer::Response events{200, {}, "text/event-stream", {}, 0, false};
        events.chunks = answerTokens();
        events.chunkIntervalMs = tokenIntervalMs;
        m_server.setResponse(QStringLiteral("/events"), events);
        m_server.setResponse(QStringLiteral("/api/notifications/pending"),
                             TestHttpServer::json("{\"notifications\":[]}"));
        m_server.setResponse(QStringLiteral("/g/collect"), {204, {}, "text/plain", {}, 0, false});
        m_clock.start();
        QObject::connect(&m_server, &TestHttpServer::requestReceived, &m_server,
                         [this](const TestHttpServer::Request &r) {
                             if (r.path == QLatin1String("/events"))
                                 m_streamStartedMs = m_clock.elapsed();
                         });
        QObject::connect(&m_server, &TestHttpServer::chunkSent, &m_server, [this](qsizetype left) {
            if (left == 0)
                m_lastTokenMs = m_clock.elapsed();
        });
        QObject::connect(&m_notifications, &NotificationServer::notified, &m_notifications,
                         [this] { m_noticeMs = m_clock.elapsed(); });
    }

    bool start() { return m_server.start() && m_notifications.start(); }

    // `quiet` chat pages opened and left behind, then the streaming service, then a page in
    // front; the answer streams while the window shows the front page.
    Figures run(int quiet)
    {
        TestProfile profile;
        profile.skipStartQuestions();
        QList<TestProfile::ListedSite> sites;
        for (int i = 1; i <= quiet; ++i)
            sites.append(
                {QStringLiteral("Quiet %1").arg(i), m_server.url(QStringLiteral("/quiet/%1").arg(i))});
        sites.append({QStringLiteral("Answer"), m_server.url(QStringLiteral("/answer"))});
        sites.append({QStringLiteral("Front"), m_server.url(QStringLiteral("/front"))});
        profile.writeSiteList(sites);
        profile.openPreferences()->setString(PreferenceKeys::siteIndex, sites.first().service);
        auto app = makeTestApp(profile, m_server);
        app->showMainWindow();
        MainWindow &window = *app->mainWindow();
        Figures figures;
        if (!waitForStartUp(*app))
            return figures;
        KeptPageSet &kept = window.browser().keptPages();
        window.browser().setKeptPagesLimits({KeptPagesLimits::maxKeepLimit, freezeDelayMs});
        for (int i = 1; i < sites.size(); ++i)
            show(window, i);
        QWebEnginePage *answer = kept.existingPage(BrowserPageKey::forService(sites.at(quiet).url));

        m_streamStartedMs = -1;
        m_lastTokenMs = -1;
        m_noticeMs = -1;
        m_notifications.shown.clear();
        answer->runJavaScript(QStringLiteral("start()"));
        if (!QTest::qWaitFor([this] { return m_streamStartedMs >= 0; }, 10000)) {
            std::fputs("background: the answer did not start\n", stderr);
            return figures;
        }
        QTest::qWait(settleMs);
        for (const auto &[key, page] : kept.livePages()) {
            if (page != answer && key != kept.shownKey())
                figures.quietFrozen = figures.quietFrozen
                                      && page->lifecycleState() == QWebEnginePage::LifecycleState::Frozen;
        }
        const int pid = int(QCoreApplication::applicationPid());
        const qint64 ticksBefore = ProcessTree::cpuTicks(pid);
        const qint64 measuredFrom = m_clock.elapsed();
        // Waits without waking up in between, so that the waiting costs no CPU of its own.
        QEventLoop streaming;
        QObject::connect(&m_server, &TestHttpServer::chunkSent, &streaming, [&streaming](qsizetype left) {
            if (left == 0)
                streaming.quit();
        });
        QTimer::singleShot(streamSeconds * 3000, &streaming, &QEventLoop::quit);
        if (m_lastTokenMs < 0)
            streaming.exec();
        if (m_lastTokenMs < 0) {
            std::fputs("background: the answer did not end\n", stderr);
            return figures;
        }
        const qint64 ticks = ProcessTree::cpuTicks(pid) - ticksBefore;
        figures.cpuShare = double(ticks) / ProcessTree::clockTicksPerSecond()
                           / (double(m_clock.elapsed() - measuredFrom) / 1000.0);
        if (QTest::qWaitFor([this] { return m_noticeMs >= 0; }, 20000))
            figures.lastTokenToNoticeMs = m_noticeMs - m_lastTokenMs;
        app.reset();
        return figures;
    }

private:
    void show(MainWindow &window, int index)
    {
        QSignalSpy loaded(&window.browser(), &QWebEngineView::loadFinished);
        window.toolbar().selector()->showServiceAt(index);
        loaded.wait(20000);
        QTest::qWait(500);
    }

    TestHttpServer m_server;
    NotificationServer m_notifications;
    QElapsedTimer m_clock;
    qint64 m_streamStartedMs = -1;
    qint64 m_lastTokenMs = -1;
    qint64 m_noticeMs = -1;
};

} // namespace

int main(int argc, char *argv[])
{
    if (!startOwnSessionBus()) {
        std::fputs("bench_background: no dbus-daemon\n", stderr);
        return 1;
    }
    QTemporaryDir home;
    setUpWebEngineTestProcess(home);
    QApplication app(argc, argv);
    ProcessSetup::afterApplication();
    Bench bench;
    if (!bench.start())
        return 1;
    // Two rounds in turns, so that what else the machine does falls on both alike.
    double alone = 0, withQuiet = 0;
    qint64 slowestNoticeMs = 0;
    for (int round = 0; round < rounds; ++round) {
        for (const int quiet : {0, 3}) {
            const Figures figures = bench.run(quiet);
            if (!figures.quietFrozen)
                std::printf("background: the quiet pages were not all frozen while measured\n");
            if (figures.lastTokenToNoticeMs < 0)
                std::printf("background: no notification after the answer\n");
            (quiet ? withQuiet : alone) += figures.cpuShare / rounds;
            slowestNoticeMs = std::max(
                slowestNoticeMs, figures.lastTokenToNoticeMs < 0 ? qint64(1e9) : figures.lastTokenToNoticeMs);
            std::printf("background: %s: %.2f %% of one core, notification %.2f s after the last token\n",
                        quiet ? "four hidden services" : "the streaming one alone", figures.cpuShare * 100,
                        figures.lastTokenToNoticeMs / 1000.0);
        }
    }
    std::printf(
        "background: CPU while an answer streams for %d s, four hidden services (three frozen) %.2f %% "
        "of one core against the streaming one alone %.2f %%, ratio %.3f (target <= 1.2)\n",
        streamSeconds, withQuiet * 100, alone * 100, alone > 0 ? withQuiet / alone : 0.0);
    std::printf("background: last token to notification at most %.2f s (target <= 5 s)\n",
                slowestNoticeMs / 1000.0);
    return 0;
}
