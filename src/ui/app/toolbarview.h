#pragma once

#include "app/webviewaction.h"

#include <QToolBar>
#include <QToolButton>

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

// The compact bordered button of the toolbar: an 18 × 18 symbol in a rounded frame.
class NavButtonStyle : public QToolButton
{
    Q_OBJECT

public:
    explicit NavButtonStyle(QWidget *parent = nullptr);

    // The red dot over the top-trailing corner (menu button only).
    void setRedDot(bool shown);
    bool hasRedDot() const { return m_redDot; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_redDot = false;
};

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

    NavButtonStyle *backButton() const { return m_back; }
    NavButtonStyle *homeButton() const { return m_home; }
    NavButtonStyle *forwardButton() const { return m_forward; }
    NavButtonStyle *reloadButton() const { return m_reload; }
    NavButtonStyle *stopButton() const { return m_stop; }
    NavButtonStyle *menuButton() const { return m_menuButton; }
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
    NavButtonStyle *addNavButton(QWidget *row, const QString &symbol, const QString &help,
                                 const QString &label, WebViewAction action);
    QAction *addMenuItem(const QString &analyticsLabel, const QString &text = QString(),
                         const QString &symbol = QString());
    void buildMenu();
    void openNotifications();
    void refresh();
    void showCheckFailure(const QString &message);

    Managers m_managers;
    AppState &m_state;
    bool m_siteBadge = false;
    bool m_appBadge = false;
    bool m_notificationBadge = false;
    NavButtonStyle *m_back;
    NavButtonStyle *m_home;
    NavButtonStyle *m_forward;
    NavButtonStyle *m_reload;
    NavButtonStyle *m_stop;
    SiteSelectorView *m_selector;
    NavButtonStyle *m_menuButton;
    QMenu *m_menu;
    QAction *m_profile = nullptr;
    QAction *m_listCheck = nullptr;
    QAction *m_appCheck = nullptr;
    QAction *m_notifications = nullptr;
    QAction *m_settingsItem = nullptr;
    QAction *m_help = nullptr;
    QAction *m_about = nullptr;
};
