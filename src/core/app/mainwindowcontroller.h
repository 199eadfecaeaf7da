#pragma once

#include "app/openinbrowser.h"
#include "app/webviewaction.h"
#include "app/whatsnewcontext.h"
#include "platform/platform.h"
#include "updates/packageinstaller.h"

#include <QObject>
#include <QUrl>

#include <chrono>
#include <optional>

class AnalyticsManager;
class AppFolders;
class AppState;
class AppUpdateManager;
class Clock;
class Endpoints;
class HttpClient;
class Preferences;
class PushDeviceManager;
class SettingsManager;
class SiteListManager;
class StatusRefreshCoordinator;
struct WebEngineVersion;

// The result of an update download, reported in an alert.
struct UpdateDownloadOutcome
{
    bool success = false;
    QString file;    // success
    QString message; // error
    QString id() const { return success ? QStringLiteral("ok-") + file : QStringLiteral("err-") + message; }
};
Q_DECLARE_METATYPE(UpdateDownloadOutcome)

// The decisions of one main window, apart from its widgets: the window's AppState, which
// sheet comes next and what its closing does, the badges, the update action, the first page
// and the background work that waits for it. The window shows what this asks for, and its
// views ask through the commands here (open, perform, show…): each request is a call that
// carries its data, handed to the browser as it comes.
class MainWindowController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool showSiteUpdateBadge READ showSiteUpdateBadge NOTIFY badgesChanged)
    Q_PROPERTY(bool showAppUpdateBadge READ showAppUpdateBadge NOTIFY badgesChanged)
    Q_PROPERTY(bool showNotificationBadge READ showNotificationBadge NOTIFY badgesChanged)
    Q_PROPERTY(bool isDownloadingUpdate READ isDownloadingUpdate NOTIFY isDownloadingUpdateChanged)

public:
    // The window's sheets, one at a time; a request waits while another is shown. The two
    // alerts about an update download (its outcome, and an update the installer did not
    // install) are sheets too: they wait for an open sheet to close, then come first.
    enum class Sheet {
        downloadOutcome,
        updateNotInstalled,
        whatsNew,
        notifications,
        analyticsConsent,
        olderEngine,
        settings,
        about
    };
    Q_ENUM(Sheet)

    // What the update button of a What's New sheet does with its context. `downloadImage`
    // downloads the platform's kind of update file (a disk image on macOS, a package on Linux).
    enum class UpdateStep { none, installSiteList, openStore, downloadUpdate, openInBrowser };
    Q_ENUM(UpdateStep)

    struct Managers
    {
        Preferences &preferences;
        AnalyticsManager &analytics;
        SiteListManager &sites;
        AppUpdateManager &updates;
        PushDeviceManager &notifications;
        SettingsManager &settings;
        StatusRefreshCoordinator &refresh;
        HttpClient &http;
        const AppFolders &folders;
        const Endpoints &endpoints;
        Clock &clock; // the first page's deadline
    };

    // The background work starts once the first page's load has ended, or after this long.
    static constexpr std::chrono::milliseconds firstLoadDeadline{5000};

    explicit MainWindowController(Managers managers, QObject *parent = nullptr);
    ~MainWindowController() override;

    AppState &state() { return *m_state; }
    const AppState &state() const { return *m_state; }

    // The first page of the window's browser.
    QUrl firstPageAddress() const;
    // The window theme the browser's pages follow.
    QString appTheme() const;

    // The sheet that comes next for `state`, in the order the window presents them.
    static std::optional<Sheet> nextSheet(const AppState &state);
    static UpdateStep updateStepFor(const WhatsNewContext &context, const Platform &platform);

    std::optional<Sheet> presentedSheet() const { return m_presented; }
    // What the alert sheets say, while theirs is waiting or shown.
    std::optional<UpdateDownloadOutcome> downloadOutcome() const { return m_downloadOutcome; }
    struct NotInstalled
    {
        PackageInstaller::Outcome outcome;
        QString file;
    };
    std::optional<NotInstalled> notInstalled() const { return m_notInstalled; }
    // The presented sheet has closed: its request is cleared, and the next one comes.
    void sheetClosed();

    bool showSiteUpdateBadge() const { return m_siteBadge; }
    bool showAppUpdateBadge() const { return m_appBadge; }
    bool showNotificationBadge() const { return m_notificationBadge; }
    bool isDownloadingUpdate() const { return m_isDownloadingUpdate; }

    // The update button of the What's New sheet showing `context`.
    void performUpdateAction(const WhatsNewContext &context);
    // "Quit & Install" for the downloaded update `file`: opened with the desktop's default
    // application before quitting, or handed to the package installer, quitting only once it
    // is installed.
    void quitAndInstall(const QString &file);

    // The window is built: logged once.
    void windowBuilt();
    // The engine the pages run on: one older than the services expect is said once, on the
    // first start with it, once the first page has settled.
    void noteRunningEngine(const WebEngineVersion &engine);
    // The first page's load has ended (successfully or not); later loads are ignored.
    void firstPageLoadEnded();
    // Control+Shift+U: URL mode on or off, except during first use.
    void toggleURLMode();
    void showAbout();
    void showSettings();
    void showNotifications();
    // The notes of a list or update check, or of an update waiting.
    void showWhatsNew(const WhatsNewContext &context);

    // Opens `address` in the page it belongs to.
    void open(const QUrl &address, OpenOrigin origin);
    // Opens `address` in URL mode, showing it in the URL bar (an address given to the program,
    // a saved conversation of an unlisted service); false during first use, which keeps the
    // registration page.
    bool openInURLMode(const QUrl &address, OpenOrigin origin);
    // A link chosen in the notifications sheet: opened once that sheet has gone.
    void openAfterNotifications(const QUrl &address);
    void perform(WebViewAction action);
    // A click on a web notification of `origin`: when the browser shows another site, the
    // service of that origin is to be shown; its index among the offered services, or none.
    std::optional<int> serviceToShowFor(const QUrl &origin) const;

signals:
    // The browser's commands, one signal for each request.
    void openRequested(const QUrl &address, OpenOrigin origin);
    void actionRequested(WebViewAction action);
    // Show `sheet` now; report its closing through sheetClosed().
    void presentSheet(MainWindowController::Sheet sheet);
    void badgesChanged();
    void appThemeChanged(const QString &appTheme);
    // An address for the desktop to open (the store's product page).
    void openExternally(const QUrl &url);
    void isDownloadingUpdateChanged();
    // The download finished; its alert (Sheet::downloadOutcome) is due.
    void downloadOutcomeReady(const UpdateDownloadOutcome &outcome);
    // "Quit & Install" on a platform whose update file is opened: open it, then quit.
    void openUpdateFileAndQuit(const QString &file);
    // The package installer did not install `file` (or none answered): the application stays
    // and says why (Sheet::updateNotInstalled).
    void updateNotInstalled(const PackageInstaller::Outcome &outcome, const QString &file);
    // The first page's load has settled: the analytics page may be built now; the
    // background checks start right after this signal.
    void firstPageSettled();

private:
    std::optional<Sheet> nextToPresent() const;
    void presentNext();
    void queueAlert();
    void reportDownloadOutcome(const UpdateDownloadOutcome &outcome);
    void reportNotInstalled(const PackageInstaller::Outcome &outcome, const QString &file);
    void clearRequestOf(Sheet sheet);
    void updateBadges();
    void settleFirstPage();
    void startDownload(const QUrl &url, const std::optional<QString> &sha256);
    void setDownloading(bool downloading);

    Managers m_managers;
    AppState *m_state;
    std::optional<Sheet> m_presented;
    std::optional<UpdateDownloadOutcome> m_downloadOutcome;
    std::optional<NotInstalled> m_notInstalled;
    bool m_presentScheduled = false;
    bool m_presentedWhatsNewWasSiteUpdate = false;
    bool m_presentedWhatsNewWasAppUpdate = false;
    bool m_siteBadge = false;
    bool m_appBadge = false;
    bool m_notificationBadge = false;
    bool m_isDownloadingUpdate = false;
    bool m_firstPageSettled = false;
    bool m_firstLoadEndSeen = false;
    QUrl m_openAfterNotifications;
    bool m_olderEngineNoticeDue = false;
};
