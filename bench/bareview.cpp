// The web engine's own floor for bench/startup: a bare view showing one page, composed as the
// application composes its pages on this display. It marks the same start-up phases as the
// application where it has them.
#include "app/benchmarkmarkers.h"
#include "app/softwarecompositing.h"

#include <QApplication>
#include <QUrl>
#include <QWebEngineView>

#include <cstdio>

int main(int argc, char *argv[])
{
    StartupTrace::mark("main");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    StartupTrace::mark("before-application");
    QApplication app(argc, argv);
    StartupTrace::mark("application");
    SoftwareCompositing::chooseForThisDisplay();
    StartupTrace::mark("process-setup");
    if (argc < 2)
        return 2;
    QWebEngineView view;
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
    view.load(QUrl(QString::fromLocal8Bit(argv[1])));
    StartupTrace::mark("first-page-asked");
    view.show();
    StartupTrace::mark("window-shown");
    return app.exec();
}
