#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;
class ServiceBadges;
class SettingsManager;
class SiteIcons;
class SiteListManager;

// Nimbrel in the desktop's tray (StatusNotifierItem over D-Bus where the desktop has it): its
// icon carries a dot while a service has something new; its menu lists the services with their
// badges, then Show/Hide, Do Not Disturb and Quit. A click on the icon shows or hides the window.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    struct Parts
    {
        QWidget &window;
        SiteListManager &sites;
        ServiceBadges &badges;
        SiteIcons *icons;
        SettingsManager &settings;
    };

    explicit TrayIcon(Parts parts, QObject *parent = nullptr);
    ~TrayIcon() override;

    // Whether the desktop has a tray to show the icon in.
    static bool isAvailable();
    bool isVisible() const;
    QSystemTrayIcon &icon() const { return *m_icon; }
    QMenu &menu() const { return *m_menu; }

signals:
    // The service at `index` of the offered list is to be shown, with the window in front.
    void serviceChosen(int index);
    void showWindowRequested();

private:
    void scheduleRebuild();
    void rebuildMenu();
    void updateIcon();
    void toggleWindow();
    void setDoNotDisturb(const QString &value);

    Parts m_parts;
    QSystemTrayIcon *m_icon;
    QMenu *m_menu;
    bool m_rebuildScheduled = false;
};
