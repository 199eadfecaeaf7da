#pragma once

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

    NavButtonStyle *button(const QString &helpText) const;
    NavButtonStyle *menuButton() const { return m_menuButton; }
    QMenu *menu() const { return m_menu; }
    QAction *menuItem(const QString &analyticsLabel) const;
    SiteSelectorView *selector() const { return m_selector; }

    void runListUpdateCheck();
    void runAppUpdateCheck();

private:
    void refresh();
    void showCheckFailure(const QString &message);

    Managers m;
    AppState &m_state;
    bool m_siteBadge = false;
    bool m_appBadge = false;
    bool m_notificationBadge = false;
    QList<NavButtonStyle *> m_buttons;
    NavButtonStyle *m_menuButton;
    QMenu *m_menu;
    SiteSelectorView *m_selector;
};
