#pragma once

#include "app/webviewaction.h"

#include <QToolBar>
#include "theme/toolbutton.h"

class AnalyticsManager;
class AppState;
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

// The main window's toolbar: navigation buttons, the service selector and the menu.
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

    ToolbarView(Managers managers, AppState &state, QWidget *parent = nullptr);

    void setBadges(bool siteUpdate, bool appUpdate, bool notifications);

    ToolButton *backButton() const { return m_back; }
    ToolButton *homeButton() const { return m_home; }
    ToolButton *forwardButton() const { return m_forward; }
    ToolButton *reloadButton() const { return m_reload; }
    ToolButton *stopButton() const { return m_stop; }
    ToolButton *menuButton() const { return m_menuButton; }
    QMenu *menu() const { return m_menu; }
    QAction *profileAction() const { return m_profile; }
    QAction *listCheckAction() const { return m_listCheck; }
    QAction *appCheckAction() const { return m_appCheck; }
    QAction *notificationsAction() const { return m_notifications; }
    QAction *settingsAction() const { return m_settingsItem; }
    QAction *helpAction() const { return m_help; }
    QAction *aboutAction() const { return m_about; }
    SiteSelectorView *selector() const { return m_selector; }

    void runListUpdateCheck();
    void runAppUpdateCheck();

private:
    ToolButton *addNavButton(QWidget *row, const QString &symbol, const QString &help, const QString &label,
                             WebViewAction action);
    QAction *addMenuItem(const QString &analyticsLabel, const QString &text = QString(),
                         const QString &symbol = QString());
    void buildMenu();
    void openNotifications();
    void refresh();

    Managers m_managers;
    AppState &m_state;
    bool m_siteBadge = false;
    bool m_appBadge = false;
    bool m_notificationBadge = false;
    ToolButton *m_back;
    ToolButton *m_home;
    ToolButton *m_forward;
    ToolButton *m_reload;
    ToolButton *m_stop;
    SiteSelectorView *m_selector;
    UpdateChecks *m_checks;
    ToolButton *m_menuButton;
    QMenu *m_menu;
    QAction *m_profile = nullptr;
    QAction *m_listCheck = nullptr;
    QAction *m_appCheck = nullptr;
    QAction *m_notifications = nullptr;
    QAction *m_settingsItem = nullptr;
    QAction *m_help = nullptr;
    QAction *m_about = nullptr;
};
