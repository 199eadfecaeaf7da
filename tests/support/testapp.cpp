/*
 * Builds the application on a test profile and brings it to a quiet state that a test can work on.
 * Both makeTestApp() forms end in the first, which hands the profile's folders and preferences to
 * a NimbrelApp. showInFront() shows the window, and waitForStartUp() then watches the first page
 * load and the checks after it.
 */
#include "testapp.h"

#include "app/mainwindow.h"
#include "browser/browserview.h"
#include "refresh/statusrefreshcoordinator.h"

#include <QSignalSpy>
#include <QTest>

std::unique_ptr<NimbrelApp> makeTestApp(const TestProfile &profile, const BuildSettings &settings,
                                        Platform platform)
{
    return std::make_unique<NimbrelApp>(
        NimbrelApp::Services{settings, PackageResources::forRunningApplication(), profile.folders(),
                             profile.openPreferences(), false, std::move(platform)});
}

// The server has to be started first: base() puts its port into the settings, and that is 0 until
// then.
std::unique_ptr<NimbrelApp> makeTestApp(const TestProfile &profile, const TestHttpServer &server,
                                        Platform platform)
{
    return makeTestApp(profile, localServerSettings(server.base()), std::move(platform));
}

bool waitForStartUp(NimbrelApp &app)
{
    // A spy sees only signals sent after its creation, so a page that has already loaded would run
    // into the time limit.
    QSignalSpy loaded(&app.mainWindow()->browser(), &QWebEngineView::loadFinished);
    if (!loaded.wait(20000)) {
        qWarning("the first page did not finish loading");
        return false;
    }
    const StatusRefreshCoordinator &refresh = app.refreshCoordinator();
    // Both conditions are needed: not being busy alone could also hold before the checks begin.
    if (!QTest::qWaitFor([&refresh] { return refresh.hasStarted() && !refresh.isBusy(); }, 10000)) {
        qWarning("the start-up checks did not end");
        return false;
    }
    return true;
}

bool showInFront(NimbrelApp &app)
{
    app.showMainWindow();
    if (!waitForStartUp(app))
        return false;
    MainWindow *window = app.mainWindow();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) {
        qWarning("the main window did not become active");
        return false;
    }
    return true;
}

void answerStartUpRequests(TestHttpServer &server)
{
    server.setResponse(QStringLiteral("/api/notifications/pending"),
                       TestHttpServer::json("{\"notifications\":[]}"));
    server.setResponse(QStringLiteral("/g/collect"), TestHttpServer::noContent());
}
