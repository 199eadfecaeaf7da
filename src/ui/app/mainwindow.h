#pragma once

#include "app/openinbrowser.h"
#include "app/sheetpresenter.h"
#include "app/toolbarview.h"

#include <QMainWindow>

#include <functional>
#include <optional>

class AnalyticsHiddenView;
class AnalyticsManager;
class AnalyticsViewHost;
class QAction;
class AppState;
class CompareMode;
class PackageResources;
class ConversationLibrary;
class LibraryCommands;
class DownloadCoordinator;
class Endpoints;
class MainWindowController;
class PageActivityWatcher;
class PageCapabilities;
class Preferences;
class ServiceBadges;
class SettingsManager;
class SiteIcons;
class PageTools;
class PushDeviceManager;
class SitePermissionStore;
class SpellChecking;

class AccountBook;
class AccountCommands;
class ServicePageOptions;
class AccountProfiles;
class QGridLayout;
class QWebEngineProfile;
class WebViewCoordinator;
class BrowserView;
class WindowActions;

// The main window's layout: the browser under the toolbar, the download overlay over the
// browser and, once the first page has loaded, the hidden analytics view behind it. What it
// shows and when is the controller's; the sheets are the presenter's.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    struct Parts
    {
        MainWindowController &controller;
        AccountProfiles &profiles;        // the browser's profile, and one per further account
        AccountBook &accounts;            // the further accounts and each service's settings
        PushDeviceManager &notifications; // the registration page's messages
        AnalyticsManager &analytics;
        AnalyticsHiddenView &analyticsView;
        const Endpoints &endpoints;
        ToolbarView::Managers toolbar;
        SheetPresenter::Sources sheets;
        DownloadCoordinator &downloads;
        QString zoomFile;                     // where the zoom chosen per host is kept
        SitePermissionStore &sitePermissions; // what the pages were allowed
        // Where the icons of visited services are kept; none keeps them for the run only.
        QString serviceIconsFolder;
        ConversationLibrary &library;      // the saved conversations
        SpellChecking *spelling = nullptr; // the spelling entries of the page's context menu
    };

    explicit MainWindow(Parts parts, QWidget *parent = nullptr);
    ~MainWindow() override;

    MainWindowController &controller() { return m_controller; }
    AppState &appState();
    CompareMode &compare() const { return *m_compare; }
    BrowserView &browser() { return *m_browser; }
    ToolbarView &toolbar() { return *m_toolbar; }
    // Every command of the window, as the toolbar, the menus and the keys show it.
    WindowActions &actions() { return *m_actions; }
    // The service keys in the Go menu's order.
    QList<QAction *> serviceActions() const;
    PageCapabilities &pageCapabilities() { return *m_capabilities; }
    PageTools &tools() { return *m_tools; }
    LibraryCommands &library() { return *m_library; }
    AccountCommands &accounts() { return *m_accounts; }
    ServicePageOptions &serviceOptions() { return *m_pageOptions; }
    QWidget *downloadOverlay() const { return m_overlay; }
    // The dialog now shown over the window, if any.
    QDialog *openDialog() const { return m_sheets->openDialog(); }
    ServiceBadges &badges() const { return *m_badges; }
    SiteIcons *serviceIcons() const { return m_icons; }
    PageActivityWatcher &pageActivity() const { return *m_activity; }
    // Closing the window hides it instead (Nimbrel keeps running in the background).
    void setHidesOnClose(bool hides) { m_hidesOnClose = hides; }
    // The service at `index` of the offered list is shown, the window in front.
    void showServiceInFront(int index, OpenOrigin origin);

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void addAnalyticsHost(AnalyticsManager &analytics, AnalyticsHiddenView &view);
    void showBadges();
    void installCompare(Preferences &preferences);
    void showDownloading();
    void installCaptureIndicator();
    void installServiceIcons(const QString &folder);
    void connectServiceKeys();
    void nameServiceKeys();
    void installAccounts(const Parts &parts);
    void installLibrary(ConversationLibrary &library, const SheetPresenter::Sources &sheets);
    void openSavedAddress(const QUrl &address);
    void installBackgroundActivity(SettingsManager &settings, Preferences &preferences);
    // The page key of the offered service whose start address has `origin`; empty for none.
    QString serviceKeyFor(const QUrl &origin) const;
    // The page key of a further account's profile; empty for the browser's usual one.
    QString accountPageKey(const QWebEngineProfile *profile) const;
    // The page key a page of `origin` on `profile` has: its account's, or its service's.
    QString pageKeyFor(const QUrl &origin, const QWebEngineProfile *profile) const;
    // The index among the selector's entries of the entry with the page `key`.
    std::optional<int> entryIndexFor(const QString &key) const;
    QString serviceNameFor(const QUrl &origin) const;
    bool isOnScreen(const QString &key) const;
    void announceAnswer(const QString &key);
    void updateSeen();

    MainWindowController &m_controller;
    WebViewCoordinator *m_coordinator;
    BrowserView *m_browser;
    PageCapabilities *m_capabilities;
    QGridLayout *m_contentLayout;
    QWidget *m_overlay;
    WindowActions *m_actions;
    ToolbarView *m_toolbar;
    SiteListManager &m_sites;
    SheetPresenter *m_sheets;
    PageTools *m_tools;
    CompareMode *m_compare = nullptr;
    LibraryCommands *m_library;
    AnalyticsViewHost *m_analyticsHost = nullptr; // made when the first load has ended
    SiteIcons *m_icons = nullptr;
    ServiceBadges *m_badges = nullptr;
    PageActivityWatcher *m_activity = nullptr;
    AccountCommands *m_accounts = nullptr;
    ServicePageOptions *m_pageOptions = nullptr;
    std::function<bool(const QString &key)> m_noticesHeld;
    bool m_hidesOnClose = false;
};
