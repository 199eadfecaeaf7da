#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

class AnalyticsManager;
class AppState;
class AppUpdateManager;
class PackageResources;
class QAction;
class QWidget;
class SettingsManager;
class SiteListManager;

// Every command of the main window, once: each is one action with its text, symbol, keys and
// enabled state, and the toolbar, its menu, the menu bar and the page's context menu all show
// that same action. What a command does is connected by the part of the window that does it.
class WindowActions : public QObject
{
    Q_OBJECT

public:
    struct Sources
    {
        AppState &state;
        SiteListManager &sites;
        AppUpdateManager &updates;
        SettingsManager &settings;
        AnalyticsManager &analytics;
        const PackageResources &resources;
    };

    static constexpr int serviceKeyCount = 9;

    // The actions belong to `window` and their keys work anywhere in it.
    WindowActions(Sources sources, QWidget &window);

    // The toolbar's navigation buttons.
    QAction *back() const { return m_back; }
    QAction *home() const { return m_home; }
    QAction *forward() const { return m_forward; }
    QAction *reload() const { return m_reload; }
    QAction *stop() const { return m_stop; }

    // The toolbar's menu.
    QAction *profile() const { return m_profile; }
    QAction *checkForListUpdates() const { return m_checkForListUpdates; }
    QAction *checkForAppUpdates() const { return m_checkForAppUpdates; }
    QAction *notifications() const { return m_notifications; }
    QAction *settings() const { return m_settings; }
    QAction *help() const { return m_help; }
    QAction *about() const { return m_about; }

    // The toolbar's downloads button: the list of downloads.
    QAction *showDownloads() const { return m_showDownloads; }

    // The menu bar's own commands.
    QAction *savePageAsPdf() const { return m_savePageAsPdf; }
    QAction *print() const { return m_print; }
    QAction *quit() const { return m_quit; }
    QAction *undo() const { return m_undo; }
    QAction *redo() const { return m_redo; }
    QAction *cut() const { return m_cut; }
    QAction *copy() const { return m_copy; }
    QAction *paste() const { return m_paste; }
    QAction *selectAll() const { return m_selectAll; }
    QAction *find() const { return m_find; }
    QAction *zoomIn() const { return m_zoomIn; }
    QAction *zoomOut() const { return m_zoomOut; }
    QAction *actualSize() const { return m_actualSize; }
    QAction *fullScreen() const { return m_fullScreen; }
    QAction *addressMode() const { return m_addressMode; }
    QAction *saveConversation() const { return m_saveConversation; }
    QAction *showLibrary() const { return m_showLibrary; }
    // The panes of several services side by side; checked while they are shown.
    QAction *compare() const { return m_compare; }

    // Control+1 to Control+9: the selector's entries (services and their further accounts), in
    // turn; `digit` is 1 to 9.
    QAction *serviceKey(int digit) const { return m_serviceKeys.at(digit - 1); }
    const std::array<QAction *, serviceKeyCount> &serviceKeys() const { return m_serviceKeys; }
    // Names the keys after the entries, `titles` in the selector's order, and shows as many.
    void nameServiceKeys(const QStringList &titles);

    // The badges shown on the check and notification entries.
    void setBadges(bool siteUpdate, bool appUpdate, bool notifications);
    bool hasNotificationBadge() const { return m_notificationBadge; }

    // Logs what using `action` from the toolbar means (a button press or a menu choice);
    // the same command from the menu bar or its key is not a toolbar use and logs nothing.
    void trackToolbarUse(QAction *action) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class ToolbarEvent { buttonClick, menuClick };
    struct ToolbarUse
    {
        ToolbarEvent event;
        QString label;
    };

    QAction *make(const QString &text, const QString &symbol = QString());
    void makeNavigation();
    void makeToolbarMenu();
    void makeMenuBarCommands();
    void makeServiceKeys();
    void refreshNavigation();
    void refreshChecks();

    Sources in;
    QWidget &m_window;
    bool m_siteBadge = false;
    bool m_appBadge = false;
    bool m_notificationBadge = false;
    QHash<const QAction *, ToolbarUse> m_toolbarUses;

    QAction *m_back = nullptr;
    QAction *m_home = nullptr;
    QAction *m_forward = nullptr;
    QAction *m_reload = nullptr;
    QAction *m_stop = nullptr;
    QAction *m_profile = nullptr;
    QAction *m_checkForListUpdates = nullptr;
    QAction *m_checkForAppUpdates = nullptr;
    QAction *m_notifications = nullptr;
    QAction *m_settings = nullptr;
    QAction *m_help = nullptr;
    QAction *m_about = nullptr;
    QAction *m_showDownloads = nullptr;
    QAction *m_savePageAsPdf = nullptr;
    QAction *m_print = nullptr;
    QAction *m_quit = nullptr;
    QAction *m_undo = nullptr;
    QAction *m_redo = nullptr;
    QAction *m_cut = nullptr;
    QAction *m_copy = nullptr;
    QAction *m_paste = nullptr;
    QAction *m_selectAll = nullptr;
    QAction *m_find = nullptr;
    QAction *m_zoomIn = nullptr;
    QAction *m_zoomOut = nullptr;
    QAction *m_actualSize = nullptr;
    QAction *m_fullScreen = nullptr;
    QAction *m_addressMode = nullptr;
    QAction *m_saveConversation = nullptr;
    QAction *m_showLibrary = nullptr;
    QAction *m_compare = nullptr;
    std::array<QAction *, serviceKeyCount> m_serviceKeys{};
};
