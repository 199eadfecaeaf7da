// A working day against eight live services, compressed into SOAK_MINUTES (30 by default): the
// window is switched between them by Control+1 … Control+8 every few seconds, with two quiet
// spells in which nothing is switched, and hidden pages are frozen and discarded by the application's
// own rules. Every minute the memory of the whole process tree (PSS, and the part of it the
// processes allocated themselves, split between the application's own process, its renderers and
// the engine's other helpers), its renderers, open files and threads are read. Prints the curve as
// a table with its verdicts (the growth of the allocated memory after the first five minutes from
// a line fitted through the samples), and writes it with a PNG plot (gnuplot) into the folder given
// as the first argument. Run by `make soak`.
//
// The verdict is on the allocated memory, not on the whole PSS: most of the PSS is the engine's
// library pages, whose share moves by a hundred MiB with what other programs on the machine map
// (and with what the kernel evicts from them) while the tree's own heaps stay flat.
//
// Each service is a page of its own origin that keeps working while it runs: a clock ticking
// four times a second, a document that grows by a line every five seconds, and every minute an
// answer its server streams, written into the page as it comes. The run fails when a verdict
// does.

#include "app/mainwindow.h"
#include "app/nimbrelapp.h"
#include "browser/keptpages.h"
#include "browser/browserview.h"
#include "platform/preferences.h"
#include "processtree.h"
#include "settings/settingsmanager.h"
#include "testapp.h"
#include "testhttpserver.h"
#include "testprofile.h"
#include "webenginetestmain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int serviceCount = 8;
constexpr int switchEveryMs = 4000;
// Samples before this are the warm-up: every page is made and the first ones discarded.
constexpr int warmUpMinutes = 5;
constexpr double growthTarget = 0.05;

QByteArray livePage(int index)
{
    const QByteArray n = QByteArray::number(index + 1);
    return "<html><head><title>Service " + n + "</title></head><body><h1>Service " + n
           + "</h1><div id=clock></div><div id=chat></div><textarea id=draft></textarea><script>"
             "setInterval(() => { clock.textContent = new Date().toISOString(); }, 250);"
             "let line = 0;"
             "setInterval(() => { const p = document.createElement('p');"
             "  p.textContent = 'message ' + (++line) + ' of service "
           + n
           + "'; chat.appendChild(p); }, 5000);"
             "async function answer() {"
             "  const p = document.createElement('p'); chat.appendChild(p);"
             "  const reader = (await fetch('/answer')).body.getReader();"
             "  const text = new TextDecoder();"
             "  for (;;) { const part = await reader.read(); if (part.done) break;"
             "    p.textContent += text.decode(part.value, { stream: true }); }"
             "}"
             "setInterval(answer, 60000); answer();"
             "const shown = () => { if (document.visibilityState === 'visible') fetch('/shown'); };"
             "document.addEventListener('visibilitychange', shown); shown();"
             "</script></body></html>";
}

// An answer as a chat service streams it: 600 words, ten at a time, over twelve seconds. Read
// from the network as it comes, it is written at the same pace whether the page is shown or
// hidden (a hidden page's timers are slowed down to one a second and later to one a minute).
TestHttpServer::Response streamedAnswer()
{
    TestHttpServer::Response answer{200, {}, "text/plain", {}, 0, false};
    QByteArray part;
    for (int i = 0; i < 600; ++i) {
        part += "word" + QByteArray::number(i) + ' ';
        if (i % 10 == 9) {
            answer.chunks.append(part);
            part.clear();
        }
    }
    answer.chunkIntervalMs = 200;
    return answer;
}

// Which services a person switches between at a moment of the day (a fraction from 0 to 1), by
// index: all eight, so that after the first minutes the kept set stays as full as the limit
// allows and what changes is only what a leak would change; none in the quiet spells (a
// meeting, lunch), when the window stays on one page and the hidden ones are frozen.
QList<int> servicesInUse(double dayFraction)
{
    const bool quiet = (dayFraction >= 0.25 && dayFraction < 0.3)
                       || (dayFraction >= 0.7 && dayFraction < 0.75);
    if (quiet)
        return {};
    return {0, 1, 2, 3, 4, 5, 6, 7};
}

struct Sample
{
    int minute = 0;
    qint64 pssKiB = 0;
    qint64 privateKiB = 0;
    // Of the allocated memory: the application's own process and its renderers; the rest is the
    // engine's other helpers (the zygotes, a GPU or utility process).
    qint64 allocatedKiB = 0;
    qint64 programKiB = 0;
    qint64 renderersKiB = 0;
    int renderers = 0;
    int openFiles = 0;
    int threads = 0;
};

class Soak
{
public:
    Soak()
    {
        for (int i = 0; i < serviceCount; ++i) {
            auto server = std::make_unique<TestHttpServer>();
            server->setDefaultResponse({204, {}, "text/plain", {}, 0, false});
            server->setResponse(QStringLiteral("/"), TestHttpServer::html(livePage(i)));
            server->setResponse(QStringLiteral("/answer"), streamedAnswer());
            server->setResponse(QStringLiteral("/api/notifications/pending"),
                                TestHttpServer::json("{\"notifications\":[]}"));
            m_servers.push_back(std::move(server));
        }
    }

    bool start()
    {
        return std::all_of(m_servers.begin(), m_servers.end(), [](const auto &s) { return s->start(); });
    }

    bool startApp()
    {
        m_profile.skipStartQuestions();
        QList<TestProfile::ListedSite> list;
        for (int i = 0; i < serviceCount; ++i)
            list.append({QStringLiteral("Service %1").arg(i + 1), m_servers.at(i)->url(QStringLiteral("/"))});
        m_profile.writeSiteList(list);
        m_profile.openPreferences()->setString(PreferenceKeys::siteIndex, QStringLiteral("Service 1"));
        m_app = makeTestApp(m_profile, *m_servers.front());
        m_app->showMainWindow();
        MainWindow *window = m_app->mainWindow();
        if (!QTest::qWaitForWindowExposed(window) || !waitForStartUp(*m_app))
            return false;
        // The keys go where a person's would: to the page, in the active window.
        window->activateWindow();
        window->browser().setFocus();
        return QTest::qWaitForWindowActive(window);
    }

    // The keys a person presses for the service at `index`, where the keyboard focus is.
    void pressServiceKey(int index)
    {
        QWidget *target = QApplication::focusWidget();
        if (!target)
            target = m_app->mainWindow()->browser().focusProxy();
        QTest::keyClick(target, Qt::Key(Qt::Key_1 + index), Qt::ControlModifier);
    }

    // The services' servers keep every request they answered, in this very process: over a day
    // that log would grow the memory measured here by a few MiB that are not the application's.
    // Only the count of "shown" reports is read, and only between a switch and its report.
    void forgetRequests()
    {
        for (const auto &server : m_servers)
            server->clearRequests();
    }

    // Whether the page at `index` said it was shown after it was asked for.
    int shownCount(int index) const { return m_servers.at(index)->requestCount(QStringLiteral("/shown")); }

    int ownPid() const { return int(QCoreApplication::applicationPid()); }

    Sample sample(int minute) const
    {
        qint64 renderersKiB = 0;
        for (int pid : ProcessTree::descendants(ownPid())) {
            if (ProcessTree::isRenderer(pid))
                renderersKiB += ProcessTree::ownAllocatedKiB(pid);
        }
        return {minute,
                ProcessTree::pssKiB(ownPid()),
                ProcessTree::privateKiB(ownPid()),
                ProcessTree::allocatedKiB(ownPid()),
                ProcessTree::ownAllocatedKiB(ownPid()),
                renderersKiB,
                ProcessTree::rendererCount(ownPid()),
                ProcessTree::openFiles(ownPid()),
                ProcessTree::threads(ownPid())};
    }

    int keptLimit() const
    {
        const AppSettings settings = m_app->settingsManager().settings();
        return KeptPagesLimits::fromSettings(settings.KeepServicesOpen, settings.FreezeHiddenPagesAfter)
            .keepLimit;
    }

private:
    std::vector<std::unique_ptr<TestHttpServer>> m_servers;
    TestProfile m_profile;
    std::unique_ptr<NimbrelApp> m_app;
};

int maxOf(const QList<Sample> &samples, int Sample::*field, int fromMinute, int toMinute)
{
    int most = 0;
    for (const Sample &s : samples) {
        if (s.minute >= fromMinute && s.minute <= toMinute)
            most = std::max(most, s.*field);
    }
    return most;
}

// Memory after the warm-up as a straight line fitted through the samples, so that one sample
// taken while a discarded page was being made again does not decide the verdict: the line's
// value at the end of the warm-up and at the last sample, and the most any sample reached.
struct Trend
{
    double start = 0;
    double end = 0;
    qint64 most = 0;
    double growth() const { return start > 0 ? end / start - 1 : 0; }
};

Trend trendOf(const QList<Sample> &samples, qint64 Sample::*field, int fromMinute)
{
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    Trend trend;
    int last = fromMinute;
    for (const Sample &s : samples) {
        if (s.minute < fromMinute)
            continue;
        const double x = s.minute, y = double(s.*field);
        n += 1;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
        trend.most = std::max(trend.most, s.*field);
        last = s.minute;
    }
    if (n == 0)
        return trend;
    const double slope = n > 1 && n * sxx != sx * sx ? (n * sxy - sx * sy) / (n * sxx - sx * sx) : 0;
    const double intercept = (sy - slope * sx) / n;
    trend.start = intercept + slope * fromMinute;
    trend.end = intercept + slope * last;
    return trend;
}

void writeTableAndPlot(const QList<Sample> &samples, const QString &folder)
{
    QDir().mkpath(folder);
    const QString table = QDir(folder).filePath(QStringLiteral("soak.tsv"));
    QFile out(table);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    out.write("# minute\tPSS MiB\tprivate MiB\tallocated MiB\tof it program MiB\tof it renderers MiB\t"
              "of it other helpers MiB\trenderers\topen files\tthreads\n");
    for (const Sample &s : samples)
        out.write(QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8\t%9\t%10\n")
                      .arg(s.minute)
                      .arg(s.pssKiB / 1024.0, 0, 'f', 1)
                      .arg(s.privateKiB / 1024.0, 0, 'f', 1)
                      .arg(s.allocatedKiB / 1024.0, 0, 'f', 1)
                      .arg(s.programKiB / 1024.0, 0, 'f', 1)
                      .arg(s.renderersKiB / 1024.0, 0, 'f', 1)
                      .arg((s.allocatedKiB - s.programKiB - s.renderersKiB) / 1024.0, 0, 'f', 1)
                      .arg(s.renderers)
                      .arg(s.openFiles)
                      .arg(s.threads)
                      .toUtf8());
    out.close();
    const QString plot = QDir(folder).filePath(QStringLiteral("soak.png"));
    const QString gnuplot = QStandardPaths::findExecutable(QStringLiteral("gnuplot"));
    if (gnuplot.isEmpty()) {
        std::printf("table: %s (no gnuplot for the plot: scripts/install-deps --bench installs it)\n",
                    qPrintable(table));
        return;
    }
    const QString script = QStringLiteral(
                               "set terminal pngcairo size 900,520 font 'DejaVu Sans,10'\n"
                               "set output '%1'\n"
                               "set title 'A working day in %2 minutes: eight live services'\n"
                               "set xlabel 'minute'\n"
                               "set ylabel 'memory of the process tree (MiB)'\n"
                               "set y2label 'renderers'\n"
                               "set yrange [0:*]\n"
                               "set y2range [0:%3]\n"
                               "set ytics nomirror\n"
                               "set y2tics\n"
                               "set key below\n"
                               "set grid\n"
                               "set arrow from %4, graph 0 to %4, graph 1 nohead dashtype 2\n"
                               "plot '%5' using 1:2 with linespoints title 'PSS (MiB)', "
                               "'' using 1:3 with linespoints title 'private (MiB)', "
                               "'' using 1:4 with linespoints linewidth 2 title 'allocated (MiB)', "
                               "'' using 1:5 with lines title 'allocated: program', "
                               "'' using 1:6 with lines title 'allocated: renderers', "
                               "'' using 1:8 axes x1y2 with steps title 'renderers'\n")
                               .arg(plot)
                               .arg(samples.isEmpty() ? 0 : samples.constLast().minute)
                               .arg(maxOf(samples, &Sample::renderers, 0, 1 << 30) + 2)
                               .arg(warmUpMinutes)
                               .arg(table);
    QProcess run;
    run.start(gnuplot, {});
    run.write(script.toUtf8());
    run.closeWriteChannel();
    run.waitForFinished(30000);
    std::printf("table: %s, plot: %s%s\n", qPrintable(table), qPrintable(plot),
                run.exitCode() == 0 ? "" : " (gnuplot failed)");
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    setUpWebEngineTestProcess(home);
    QApplication app(argc, argv);
    ProcessSetup::afterApplication();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("soak");
    const int minutes = qEnvironmentVariableIntValue("SOAK_MINUTES") > 0
                            ? qEnvironmentVariableIntValue("SOAK_MINUTES")
                            : 30;

    Soak soak;
    if (!soak.start() || !soak.startApp()) {
        std::fprintf(stderr, "soak: the application did not start on its first service\n");
        return 1;
    }
    const int renderersAllowed = soak.keptLimit() + 1 + 1; // kept pages, the shown one, analytics
    QRandomGenerator choice(20261219);
    QElapsedTimer clock;
    clock.start();
    const qint64 endMs = qint64(minutes) * 60000;
    QList<Sample> samples{soak.sample(0)};
    std::printf(
        "minute  PSS MiB  private MiB  allocated MiB (program renderers helpers)  renderers  open files  "
        "threads\n");
    const auto print = [](const Sample &s) {
        std::printf("%6d  %7.1f  %11.1f  %13.1f (%7.1f %9.1f %7.1f)  %9d  %10d  %7d\n", s.minute,
                    s.pssKiB / 1024.0, s.privateKiB / 1024.0, s.allocatedKiB / 1024.0, s.programKiB / 1024.0,
                    s.renderersKiB / 1024.0, (s.allocatedKiB - s.programKiB - s.renderersKiB) / 1024.0,
                    s.renderers, s.openFiles, s.threads);
        std::fflush(stdout);
    };
    print(samples.constLast());
    int current = 0;
    int switches = 0;
    int switchesUnseen = 0;
    int mostRenderers = samples.constLast().renderers;
    while (clock.elapsed() < endMs) {
        const QList<int> inUse = servicesInUse(double(clock.elapsed()) / double(endMs));
        if (!inUse.isEmpty()) {
            int next = inUse.at(int(choice.bounded(qsizetype(inUse.size()))));
            if (next == current && inUse.size() > 1)
                next = inUse.at((inUse.indexOf(next) + 1) % inUse.size());
            if (next != current) {
                const int shownBefore = soak.shownCount(next);
                soak.pressServiceKey(next);
                current = next;
                ++switches;
                if (!QTest::qWaitFor([&] { return soak.shownCount(next) > shownBefore; }, switchEveryMs))
                    ++switchesUnseen;
            }
        }
        QTest::qWait(int(std::max<qint64>(0, switchEveryMs - clock.elapsed() % switchEveryMs)));
        mostRenderers = std::max(mostRenderers, ProcessTree::rendererCount(soak.ownPid()));
        const int minute = int(clock.elapsed() / 60000);
        if (minute > samples.constLast().minute) {
            samples.append(soak.sample(minute));
            print(samples.constLast());
            soak.forgetRequests();
        }
    }

    const int warmUp = std::min(warmUpMinutes, minutes / 2);
    const Trend allocated = trendOf(samples, &Sample::allocatedKiB, warmUp);
    const Trend program = trendOf(samples, &Sample::programKiB, warmUp);
    const Trend renderers = trendOf(samples, &Sample::renderersKiB, warmUp);
    const Trend pss = trendOf(samples, &Sample::pssKiB, warmUp);
    const Trend own = trendOf(samples, &Sample::privateKiB, warmUp);
    const int last = samples.constLast().minute;
    const int half = warmUp + (last - warmUp) / 2;
    const auto bounded = [&](int Sample::*field) {
        // Nothing grows without bound: the second half of the run reaches no more than the first
        // half after the warm-up did, give or take a tenth (renderers come and go).
        const int first = maxOf(samples, field, warmUp, half);
        const int second = maxOf(samples, field, half + 1, last);
        return std::pair{first, second <= first + std::max(2, first / 10)};
    };
    const auto [files, filesBounded] = bounded(&Sample::openFiles);
    const auto [threadCount, threadsBounded] = bounded(&Sample::threads);
    std::printf("switches: %d by keyboard, %d of them not reported shown within %d ms\n", switches,
                switchesUnseen, switchEveryMs);
    std::printf("allocated memory from minute %d on, fitted line: %.1f MiB to %.1f MiB -> growth %.1f %% "
                "(target < %.0f %%) %s; most %.1f MiB\n",
                warmUp, allocated.start / 1024, allocated.end / 1024, allocated.growth() * 100,
                growthTarget * 100, allocated.growth() < growthTarget ? "ok" : "OVER",
                allocated.most / 1024.0);
    const auto printTrend = [warmUp](const char *what, const Trend &trend) {
        std::printf(
            "%s from minute %d on, fitted line: %.1f MiB to %.1f MiB -> growth %.1f %%; most %.1f MiB\n",
            what, warmUp, trend.start / 1024, trend.end / 1024, trend.growth() * 100, trend.most / 1024.0);
    };
    printTrend("  of it the program's own", program);
    printTrend("  of it the renderers'", renderers);
    printTrend("PSS (moves with what other programs map)", pss);
    printTrend("private memory", own);
    std::printf("renderers: at most %d (bound %d: %d kept, the shown page, the analytics page) %s\n",
                mostRenderers, renderersAllowed, soak.keptLimit(),
                mostRenderers <= renderersAllowed ? "ok" : "OVER");
    std::printf("open files: at most %d in minutes %d-%d, %d later %s; threads: at most %d, %d later %s\n",
                files, warmUp, half, maxOf(samples, &Sample::openFiles, half + 1, last),
                filesBounded ? "ok" : "GROWING", threadCount,
                maxOf(samples, &Sample::threads, half + 1, last), threadsBounded ? "ok" : "GROWING");
    writeTableAndPlot(samples, folder);
    const bool met = allocated.growth() < growthTarget && mostRenderers <= renderersAllowed && filesBounded
                     && threadsBounded;
    return met ? 0 : 1;
}
