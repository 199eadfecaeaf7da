// The web engine's own floor for bench/startup: a bare view showing one page, composed as the
// application composes its pages on this display.
#include "app/softwarecompositing.h"

#include <QApplication>
#include <QUrl>
#include <QWebEngineView>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    SoftwareCompositing::chooseForThisDisplay();
    if (argc < 2)
        return 2;
    QWebEngineView view;
    bool reported = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, &view, [&reported] {
        if (!reported) {
            reported = true;
            std::fprintf(stderr, "nimbrel.bench: first-load-finished\n");
            std::fflush(stderr);
        }
    });
    view.resize(1024, 768);
    view.load(QUrl(QString::fromLocal8Bit(argv[1])));
    view.show();
    return app.exec();
}
