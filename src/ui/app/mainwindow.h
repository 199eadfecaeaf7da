#pragma once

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
        QWebEngineProfile &browserProfile;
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
    BrowserView &browser() { return *m_browser; }
    ToolbarView &toolbar() { return *m_toolbar; }
    // Every command of the window, as the toolbar, the menus and the keys show it.
    WindowActions &actions() { return *m_actions; }
    PageCapabilities &pageCapabilities() { return *m_capabilities; }
    PageTools &tools() { return *m_tools; }
    LibraryCommands &library() { return *m_library; }
    QWidget *downloadOverlay() const { return m_overlay; }
    // The dialog now shown over the window, if any.
    QDialog *openDialog() const { return m_sheets->openDialog(); }
    ServiceBadges &badges() const { return *m_badges; }
    SiteIcons *serviceIcons() const { return m_icons; }
    PageActivityWatcher &pageActivity() const { return *m_activity; }
    // Closing the window hides it instead (Nimbrel keeps running in the background).
    void setHidesOnClose(bool hides) { m_hidesOnClose = hides; }
    // The service at `index` of the offered list is shown, the window in front.
    void showServiceInFront(int index);

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void addAnalyticsHost(AnalyticsManager &analytics, AnalyticsHiddenView &view);
    void showBadges();
    void showDownloading();
    void installCaptureIndicator();
    void installServiceIcons(const QString &folder);
    void connectServiceKeys();
    void installLibrary(ConversationLibrary &library, const SheetPresenter::Sources &sheets);
    void openSavedAddress(const QUrl &address);
    void installBackgroundActivity(SettingsManager &settings, Preferences &preferences);
    // The page key of the offered service whose start address has `origin`; empty for none.
    QString serviceKeyFor(const QUrl &origin) const;
    std::optional<int> serviceIndexFor(const QString &key) const;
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
    LibraryCommands *m_library;
    AnalyticsViewHost *m_analyticsHost = nullptr; // made when the first load has ended
    SiteIcons *m_icons = nullptr;
    ServiceBadges *m_badges = nullptr;
    PageActivityWatcher *m_activity = nullptr;
    std::function<bool(const QString &key)> m_noticesHeld;
    bool m_hidesOnClose = false;
};
