#pragma once

#include "app/webviewaction.h"
#include "theme/toolbutton.h"

#include <QToolBar>

class AnalyticsManager;
class AppState;
class MainWindowController;
class AppUpdateManager;
class Endpoints;
class PackageResources;
class Preferences;
class QAction;
class QMenu;
class SettingsManager;
class SiteListManager;
class SiteSelectorView;
class UpdateChecks;
class WindowActions;

// The main window's toolbar: navigation buttons, the service selector and the menu, all
// showing the window's own actions.
class ToolbarView : public QToolBar
{
    Q_OBJECT

public:
    struct Managers
    {
        SiteListManager &sites;
        AppUpdateManager &updates;
        SettingsManager &settings;
        AnalyticsManager &analytics;
        Preferences &preferences;
        const Endpoints &endpoints;
        const PackageResources &resources;
    };

    // The toolbar reads the window's state, shows `actions` and asks through `controller`'s
    // commands.
    ToolbarView(Managers managers, MainWindowController &controller, WindowActions &actions,
                QWidget *parent = nullptr);

    void setBadges(bool siteUpdate, bool appUpdate, bool notifications);

    ToolButton *backButton() const { return m_back; }
    ToolButton *homeButton() const { return m_home; }
    ToolButton *forwardButton() const { return m_forward; }
    ToolButton *reloadButton() const { return m_reload; }
    ToolButton *stopButton() const { return m_stop; }
    ToolButton *menuButton() const { return m_menuButton; }
    QMenu *menu() const { return m_menu; }
    SiteSelectorView *selector() const { return m_selector; }

    void runListUpdateCheck();
    void runAppUpdateCheck();

private:
    ToolButton *addNavButton(QWidget *row, QAction *action, WebViewAction command);
    void buildMenu();
    void openNotifications();

    Managers m_managers;
    MainWindowController &m_controller;
    const AppState &m_state;
    WindowActions &m_actions;
    ToolButton *m_back;
    ToolButton *m_home;
    ToolButton *m_forward;
    ToolButton *m_reload;
    ToolButton *m_stop;
    SiteSelectorView *m_selector;
    UpdateChecks *m_checks;
    ToolButton *m_menuButton;
    QMenu *m_menu;
};
