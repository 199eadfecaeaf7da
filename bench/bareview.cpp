// The web engine's own floor for bench/startup: a bare view showing one page, composed as the
// application composes its pages on this display. It marks the same start-up phases as the
// application where it has them. Usage: bench_bareview [--persistent] ADDRESS
//
// Its page is on the engine's default profile, which keeps nothing on disk. With --persistent it is
// on a profile of its own that keeps its cookies on disk, as the application's browser profile
// does: on a fresh profile the engine then creates its cookie database during the first load.
#include "app/benchmarkmarkers.h"
#include "app/softwarecompositing.h"

#include <QApplication>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char *argv[])
{
    StartupTrace::mark("main");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    StartupTrace::mark("before-application");
    QApplication app(argc, argv);
    StartupTrace::mark("application");
    SoftwareCompositing::chooseForThisDisplay();
    StartupTrace::mark("process-setup");
    const bool persistent = argc > 2 && std::strcmp(argv[1], "--persistent") == 0;
    if (argc < (persistent ? 3 : 2))
        return 2;
    std::unique_ptr<QWebEngineProfile> profile;
    std::unique_ptr<QWebEnginePage> page;
    if (persistent) {
        profile = std::make_unique<QWebEngineProfile>(QStringLiteral("bare"));
        profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
        page = std::make_unique<QWebEnginePage>(profile.get());
    }
    QWebEngineView view;
    if (page)
        view.setPage(page.get());
    bool reported = false;
    QObject::connect(
        &view, &QWebEngineView::loadStarted, &view, [] { StartupTrace::mark("first-load-started"); },
        Qt::SingleShotConnection);
    QObject::connect(&view, &QWebEngineView::loadFinished, &view, [&reported] {
        if (!reported) {
            reported = true;
            StartupTrace::mark("first-load-finished");
            std::fprintf(stderr, "nimbrel.bench: first-load-finished\n");
            std::fflush(stderr);
        }
    });
    view.resize(1024, 768);
    view.load(QUrl(QString::fromLocal8Bit(argv[argc - 1])));
    StartupTrace::mark("first-page-asked");
    view.show();
    StartupTrace::mark("window-shown");
    return app.exec();
}
