#include "updates/updateopener.h"
#include "opencatcher.h"

#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <cstdio>

// openDownloadAndQuit ends the application, so it runs in an event loop of its own here rather
// than inside a test function: the image is handed to the desktop at once, and the
// application quits through its normal path about 1.5 seconds later.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    OpenCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    bool aboutToQuit = false;
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [&] { aboutToQuit = true; });
    QElapsedTimer timer;
    timer.start();
    UpdateDownload::openDownloadAndQuit(QStringLiteral("/tmp/Nimbrel-0.76.0.dmg"));
    const bool openedAtOnce = catcher.opened
                              == QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/Nimbrel-0.76.0.dmg"))};
    QTimer::singleShot(6000, &app, [&app] { app.exit(3); }); // a quit that never comes fails
    const int code = app.exec();
    const qint64 elapsed = timer.elapsed();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    const bool ok = openedAtOnce && code == 0 && aboutToQuit && elapsed >= 1450 && elapsed < 4000;
    std::printf("openDownloadAndQuit: opened at once %d, exit code %d, aboutToQuit %d, quit after %lld ms\n",
                openedAtOnce, code, aboutToQuit, static_cast<long long>(elapsed));
    std::printf(ok ? "1 passed, 0 failed\n" : "0 passed, 1 failed\n");
    return ok ? 0 : 1;
}
