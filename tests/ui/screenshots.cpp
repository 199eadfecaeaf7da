// Takes screenshots of the main window, its open menu and each dialog (in two dialog themes),
// and, in the Light and the Dark window themes, the notifications list and detail and the main
// window after a failed load, against the local development server. Run by
// scripts/screenshots; not a test.

#include "analytics/analyticsurlschemehandler.h"
#include "app/appstate.h"
#include "app/contentview.h"
#include "app/nimbrelapp.h"
#include "app/toolbarview.h"
#include "app/endpoints.h"
#include "browser/webviewrepresentable.h"
#include "notifications/notificationsview.h"
#include "notifications/pushdevicemanager.h"
#include "settings/settingsmanager.h"
#include "testprofile.h"
#include "updates/appupdatemanager.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTcpServer>
#include <QWindow>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include <cstdio>

namespace {

void save(QWidget *widget, const QString &folder, const QString &name, QWidget *also = nullptr)
{
    QTest::qWait(1500); // let web content paint
    // Where the window really is: a dialog whose web view is first shown late gets a new native
    // window, which the widget's own geometry does not follow.
    const auto placed = [](QWidget *w) { return w->windowHandle() ? w->windowHandle()->frameGeometry() : w->frameGeometry(); };
    const QRect frame = also ? placed(widget).united(placed(also)) : placed(widget);
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    shot.save(file);
    std::printf("%s\n", qPrintable(file));
}

bool loadAndWait(ContentView *window, const QUrl &url)
{
    QSignalSpy loaded(&window->browser(), &QWebEngineView::loadFinished);
    window->appState().setPendingLoadURL(url);
    return loaded.wait(20000);
}

// An address on the development server's host where nothing listens.
QUrl refusedAddress()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port));
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("share")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    AnalyticsURLSchemeHandler::registerScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(NIMBREL_VERSION_TEXT));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(folder);

    TestProfile profile;
    {
        auto preferences = profile.openPreferences();
        preferences->setBool(PreferenceKeys::firstUse, false);
        preferences->setBool(PreferenceKeys::analyticsConsentShown, true);
        preferences->setString(PreferenceKeys::siteIndex, QStringLiteral("Local Help"));
    }
    NimbrelApp app({BuildSettings::fromEnvironment(), PackageResources::forRunningApplication(), profile.folders(),
                    profile.openPreferences(), false});
    app.showMainWindow();
    ContentView *window = app.mainWindow();
    window->move(0, 0);
    QTest::qWait(6000);
    save(window, folder, QStringLiteral("main-window"));

    QMenu *menu = window->toolbar().menu();
    QTimer::singleShot(2000, [&] {
        save(window, folder, QStringLiteral("menu"), menu);
        menu->close();
    });
    menu->exec(window->toolbar().menuButton()->mapToGlobal(QPoint(0, window->toolbar().menuButton()->height())));

    for (const QString &theme : {QStringLiteral("default"), QStringLiteral("nimbrel")}) {
        AppSettings settings = app.settingsManager().settings();
        settings.DialogTheme = theme;
        app.settingsManager().update(settings);
        const auto shoot = [&](const QString &name, const std::function<void()> &open) {
            open();
            QTest::qWait(300);
            if (QDialog *dialog = window->openDialog()) {
                save(dialog, folder, name + QLatin1Char('-') + theme);
                dialog->reject();
                QTest::qWait(300);
            }
        };
        shoot(QStringLiteral("about"), [&] { window->appState().setShowAbout(true); });
        shoot(QStringLiteral("settings"), [&] { window->appState().setShowSettings(true); });
        shoot(QStringLiteral("consent"), [&] { window->appState().setShowAnalyticsConsent(true); });
        shoot(QStringLiteral("whatsnew-app"), [&] { window->toolbar().runAppUpdateCheck(); QTest::qWait(2000); });
        shoot(QStringLiteral("whatsnew-list"), [&] { window->toolbar().runListUpdateCheck(); QTest::qWait(2000); });
    }

    // Registering on the development server's page binds the installation; its three
    // notifications then wait.
    loadAndWait(window, app.endpoints().registrationPageURL());
    window->browser().page()->runJavaScript(QStringLiteral("document.getElementById('register').click()"));
    if (!QTest::qWaitFor([&] { return app.pushDeviceManager().pending().size() == 3; }, 10000))
        std::fprintf(stderr, "screenshots: the notifications did not come\n");

    for (const QString &windowTheme : {QStringLiteral("Light"), QStringLiteral("Dark")}) {
        AppSettings settings = app.settingsManager().settings();
        settings.DialogTheme = QStringLiteral("default");
        settings.AppTheme = windowTheme;
        app.settingsManager().update(settings);
        const QString suffix = QLatin1Char('-') + windowTheme.toLower();

        window->appState().setShowNotifications(true);
        QTest::qWait(300);
        if (auto *notifications = qobject_cast<NotificationsView *>(window->openDialog())) {
            save(notifications, folder, QStringLiteral("notifications-list") + suffix);
            notifications->select(app.pushDeviceManager().pending().at(1));
            save(notifications, folder, QStringLiteral("notifications-detail") + suffix);
            notifications->reject();
            QTest::qWait(300);
        }

        // After a navigation (Back enabled, Forward not), a page that cannot be opened.
        loadAndWait(window, app.endpoints().helpPageURL());
        loadAndWait(window, refusedAddress());
        save(window, folder, QStringLiteral("main-window-failed") + suffix);
    }
    return 0;
}
