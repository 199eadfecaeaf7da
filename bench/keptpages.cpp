// Kept pages: switching back against a cold load, the memory of eight services against the
// same eight pages as tabs of a stand-alone browser, and the CPU of hidden pages once frozen.
// Prints each figure with its ratio. Run by `make bench` under a display.
//
// The pages stand in for chat applications: a few megabytes of script, about 250 ms of
// start-up work, and a live timer that keeps changing the page. They report to this program's
// own server when they are ready and when they are shown again, so both programs are timed by
// the same clock.

#include "app/mainwindow.h"
#include "app/nimbrelapp.h"
#include "app/toolbarview.h"
#include "platform/preferences.h"
#include "processtree.h"
#include "services/siteselectorview.h"
#include "settings/settingsmanager.h"
#include "testapp.h"
#include "testhttpserver.h"
#include "testprofile.h"
#include "webenginetestmain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int chatCount = 8;
const int staticIndex = chatCount; // the ninth service: a page with nothing running

QByteArray chatPage(int index)
{
    const QByteArray n = QByteArray::number(index);
    return "<html><head><title>Chat " + n + "</title><script src=/app.js?p=" + n
           + "></script></head><body>"
             "<div id=log></div><textarea id=draft></textarea><script>"
             "const end = performance.now() + 250; let spin = 0; while (performance.now() < end) spin++;"
             "boot();"
             "setInterval(() => { log.textContent = 'tick ' + Date.now(); }, 100);"
             "fetch('/loaded?p="
           + n
           + "');"
             "requestAnimationFrame(() => fetch('/ready?p="
           + n
           + "'));"
             "document.addEventListener('visibilitychange', () => {"
             "  if (document.visibilityState === 'visible') requestAnimationFrame(() => fetch('/shown?p="
           + n
           + "'));"
             "});"
             "</script></body></html>";
}

// About three megabytes of script that the page must parse and run before it is ready.
QByteArray appScript()
{
    QByteArray script = "const table = [";
    for (int i = 0; i < 60000; ++i)
        script += "{id:" + QByteArray::number(i) + ",text:'message number " + QByteArray::number(i)
                  + " of a long chat'},";
    script += "];\nfunction boot() { let n = 0; for (const row of table) n += row.text.length; return n; }\n";
    return script;
}

int ownPid()
{
    return int(QCoreApplication::applicationPid());
}

// Waits without waking up in between, so that the waiting costs no CPU of its own.
void sleepInEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Where the memory of a process tree is: the program itself, its renderers and the engine's
// other helpers (zygotes, GPU and utility processes), in MiB.
QByteArray pssByKind(int root)
{
    qint64 own = 0, renderers = 0, helpers = 0;
    for (int pid : ProcessTree::descendants(root)) {
        const qint64 pss = ProcessTree::ownPssKiB(pid);
        if (pid == root)
            own += pss;
        else if (ProcessTree::isRenderer(pid))
            renderers += pss;
        else
            helpers += pss;
    }
    return QByteArray("program ") + QByteArray::number(own / 1024.0, 'f', 1) + ", renderers "
           + QByteArray::number(renderers / 1024.0, 'f', 1) + ", other helpers "
           + QByteArray::number(helpers / 1024.0, 'f', 1);
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

class Bench
{
public:
    Bench()
    {
        m_server.setDefaultResponse({404, "not found", "text/plain", {}, 0, false});
        const QMap<QByteArray, QByteArray> noStore{{"Cache-Control", "no-store"}};
        for (int i = 0; i < chatCount; ++i)
            m_server.setResponse(QStringLiteral("/chat/%1").arg(i),
                                 {200, chatPage(i), "text/html", noStore, 0, false});
        m_server.setResponse(QStringLiteral("/static"),
                             TestHttpServer::html("<html><head><title>Static</title></head>"
                                                  "<body>Nothing runs here.</body></html>"));
        m_server.setResponse(QStringLiteral("/app.js"),
                             {200, appScript(), "text/javascript", noStore, 0, false});
        for (const char *path : {"/loaded", "/ready", "/shown", "/g/collect"})
            m_server.setResponse(QString::fromLatin1(path), {204, {}, "text/plain", {}, 0, false});
        m_server.setResponse(QStringLiteral("/api/notifications/pending"),
                             TestHttpServer::json("{\"notifications\":[]}"));
        QObject::connect(&m_server, &TestHttpServer::requestReceived, &m_server,
                         [this](const TestHttpServer::Request &r) {
                             m_arrivals.append({r.path + QLatin1Char('?') + r.query, m_clock.elapsed()});
                         });
    }

    bool start() { return m_server.start(); }

    QUrl chatURL(int index) const { return m_server.url(QStringLiteral("/chat/%1").arg(index)); }

    // Starts the application on a fresh profile listing the eight chats and the static page.
    void startApp()
    {
        m_profile = std::make_unique<TestProfile>();
        m_profile->skipStartQuestions();
        m_profile->openPreferences()->setString(PreferenceKeys::siteIndex, QStringLiteral("Static"));
        QList<TestProfile::ListedSite> list;
        for (int i = 0; i < chatCount; ++i)
            list.append({QStringLiteral("Chat %1").arg(i), chatURL(i)});
        list.append({QStringLiteral("Static"), m_server.url(QStringLiteral("/static"))});
        m_profile->writeSiteList(list);
        m_app = makeTestApp(*m_profile, m_server);
        m_app->showMainWindow();
        QTest::qWait(3000); // the first page and the start-up checks
    }

    void stopApp()
    {
        m_app.reset();
        m_profile.reset();
    }

    // Milliseconds from choosing the service at `index` to the page's report `what`; none
    // when it does not come within 30 s.
    std::optional<double> show(int index, const QString &what)
    {
        const QString expected = what + QStringLiteral("?p=") + QString::number(index);
        const int seen = int(m_arrivals.size());
        const qint64 start = m_clock.elapsed();
        m_app->mainWindow()->toolbar().selector()->showServiceAt(index);
        while (m_clock.elapsed() - start < 30000) {
            for (int i = seen; i < m_arrivals.size(); ++i) {
                if (m_arrivals.at(i).first == expected)
                    return double(m_arrivals.at(i).second - start);
            }
            QTest::qWait(1);
        }
        return std::nullopt;
    }

    void showAndSettle(int index)
    {
        m_app->mainWindow()->toolbar().selector()->showServiceAt(index);
        QTest::qWait(2000);
    }

    void setKeptPages(const char *limit, const char *freezeSeconds)
    {
        SettingsManager &manager = m_app->settingsManager();
        AppSettings settings = manager.settings();
        settings.KeepServicesOpen = QString::fromLatin1(limit);
        settings.FreezeHiddenPagesAfter = QString::fromLatin1(freezeSeconds);
        manager.update(settings);
    }

    int count(const QString &path) const { return m_server.requestCount(path); }

    QList<QPair<QString, qint64>> m_arrivals;

private:
    TestHttpServer m_server;
    QElapsedTimer m_clock = [] {
        QElapsedTimer clock;
        clock.start();
        return clock;
    }();
    std::unique_ptr<TestProfile> m_profile;
    std::unique_ptr<NimbrelApp> m_app;
};

void switchBack(Bench &bench)
{
    bench.startApp();
    QList<double> cold, kept;
    for (int i = 0; i < 4; ++i) {
        if (const auto ms = bench.show(i, QStringLiteral("/ready")))
            cold << *ms;
    }
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 4; ++i) {
            if (const auto ms = bench.show(i, QStringLiteral("/shown")))
                kept << *ms;
        }
    }
    bench.stopApp();
    const double ratio = median(kept) / median(cold);
    std::printf(
        "switch back: kept page %.1f ms, cold load %.1f ms (medians of %lld and %lld), ratio %.3f (target <= 0.1)\n",
        median(kept), median(cold), qlonglong(kept.size()), qlonglong(cold.size()), ratio);
}

qint64 chromiumPss(const Bench &bench, int *renderers, QByteArray *byKind)
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        return -1;
    QTemporaryDir profile;
    QStringList arguments{QStringLiteral("--user-data-dir=") + profile.path(),
                          QStringLiteral("--no-first-run"),
                          QStringLiteral("--disable-background-networking"),
                          QStringLiteral("--disable-component-update"),
                          QStringLiteral("--disable-sync"),
                          QStringLiteral("--disable-gpu"),
                          QStringLiteral("--no-default-browser-check")};
    if (QFileInfo(QStringLiteral("/proc/self")).ownerId() == 0)
        arguments << QStringLiteral("--no-sandbox"); // the browser refuses to start its sandbox as root
    for (int i = 0; i < chatCount; ++i)
        arguments << bench.chatURL(i).toString();
    const int loadedBefore = bench.count(QStringLiteral("/loaded"));
    QProcess browser;
    browser.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    browser.start(chromium, arguments);
    if (!browser.waitForStarted(10000))
        return -1;
    QElapsedTimer waited;
    waited.start();
    while (bench.count(QStringLiteral("/loaded")) < loadedBefore + chatCount && waited.elapsed() < 90000)
        QTest::qWait(100);
    QTest::qWait(15000);
    const qint64 pss = ProcessTree::pssKiB(int(browser.processId()));
    *renderers = ProcessTree::rendererCount(int(browser.processId()));
    *byKind = pssByKind(int(browser.processId()));
    browser.terminate();
    if (!browser.waitForFinished(10000))
        browser.kill();
    return pss;
}

void memoryAndIdle(Bench &bench)
{
    bench.startApp();
    for (int i = 0; i < chatCount; ++i)
        bench.show(i, QStringLiteral("/ready"));
    QTest::qWait(15000);
    const qint64 appPss = ProcessTree::pssKiB(ownPid());
    const int appRenderers = ProcessTree::rendererCount(ownPid());
    const QByteArray appByKind = pssByKind(ownPid());

    // Four chats kept with their timers, the window on a page where nothing runs. First with
    // the hidden chats still running, for comparison; then once they are frozen, what is left
    // is the cost of keeping them.
    const auto cpuShare = [](int ms) {
        const qint64 before = ProcessTree::cpuTicks(ownPid());
        QElapsedTimer timer;
        timer.start();
        sleepInEventLoop(ms);
        return double(ProcessTree::cpuTicks(ownPid()) - before) / ProcessTree::clockTicksPerSecond()
               / (timer.elapsed() / 1000.0);
    };
    bench.setKeptPages("5", "3600");
    bench.showAndSettle(staticIndex);
    const double running = cpuShare(10000);
    bench.setKeptPages("5", "5");
    sleepInEventLoop(8000);
    const double seconds = qEnvironmentVariableIntValue("NIMBREL_BENCH_IDLE_SECONDS") > 0
                               ? qEnvironmentVariableIntValue("NIMBREL_BENCH_IDLE_SECONDS")
                               : 60;
    const double cpu = cpuShare(int(seconds * 1000));
    bench.stopApp();

    int chromiumRenderers = 0;
    QByteArray chromiumByKind;
    const qint64 browserPss = chromiumPss(bench, &chromiumRenderers, &chromiumByKind);
    std::printf("memory: eight services %.1f MiB in %d renderers", appPss / 1024.0, appRenderers);
    if (browserPss > 0)
        std::printf(", the eight pages as browser tabs %.1f MiB in %d renderers, ratio %.3f (target <= 0.7)\n"
                    "  (ours: %s MiB; the browser's: %s MiB)\n",
                    browserPss / 1024.0, chromiumRenderers, double(appPss) / double(browserPss),
                    appByKind.constData(), chromiumByKind.constData());
    else
        std::printf("; no chromium to compare with (scripts/install-deps --bench installs it)\n");
    std::printf(
        "idle: four frozen chats behind a static page, %.2f %% of one core over %.0f s (target < 0.5 %%); "
        "%.2f %% while they still ran\n",
        cpu * 100, seconds, running * 100);
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    setUpWebEngineTestProcess(home);
    QApplication app(argc, argv);
    // The figures depend on how pages are composed (through a software OpenGL every frame is
    // copied on the main thread), so the process set-up says which it chose.
    QLoggingCategory::setFilterRules(QStringLiteral("nimbrel.compositing.info=true"));
    ProcessSetup::afterApplication();
    Bench bench;
    if (!bench.start())
        return 1;
    switchBack(bench);
    memoryAndIdle(bench);
    return 0;
}
