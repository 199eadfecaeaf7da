#pragma once

#include "app/openinbrowser.h"

#include <QLineEdit>
#include <QWidget>

#include <functional>
#include <optional>

class AnalyticsManager;
class AppState;
class Preferences;
class QComboBox;
class QLabel;
class QMenu;
class QStackedWidget;
class ServiceBadges;
class SiteIcons;
class SiteListManager;

// The address field of URL mode: Enter submits, Escape leaves, and its text flows back.
class URLModeTextFieldRepresentable : public QLineEdit
{
    Q_OBJECT

public:
    explicit URLModeTextFieldRepresentable(QWidget *parent = nullptr);

    std::function<void()> onSubmit;
    std::function<void()> onEscape;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// Looks like the address field, but is not editable; a click starts editing.
class URLBarPlaceholder : public QWidget
{
    Q_OBJECT

public:
    explicit URLBarPlaceholder(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};

// The toolbar's service menu, or in URL mode the address field.
class SiteSelectorView : public QWidget
{
    Q_OBJECT

public:
    // `open` opens the service chosen, or the address typed in URL mode, in the browser.
    SiteSelectorView(SiteListManager &sites, AppState &state, BrowserOpener open, Preferences &preferences,
                     AnalyticsManager &analytics, QWidget *parent = nullptr);

    std::optional<QString> selectedSiteID() const { return m_selectedSiteID; }
    bool isEditingURL() const { return m_urlBarEditing; }
    QComboBox *menu() const { return m_menu; }
    URLModeTextFieldRepresentable *urlField() const { return m_field; }
    URLBarPlaceholder *placeholder() const { return m_placeholder; }

    // Shows each service with its icon from now on.
    void setIcons(SiteIcons *icons);
    // Shows the services' badges from now on: on their entries, and as a dot beside the menu
    // while any service the user does not see has one.
    void setBadges(ServiceBadges *badges);
    QWidget *activityDot() const { return m_activityDot; }
    // The menu of a service's entry: "Mute Notifications". `service` is a service's name.
    QMenu *serviceMenu(const QString &service);

    void syncSelection();
    void selectService(const std::optional<QString> &id, OpenOrigin origin = OpenOrigin::serviceMenu);
    // Shows the service at `index` of the offered list, as choosing it in the menu does; leaves URL
    // mode first. Nothing happens during first use, when the menu is off.
    void showServiceAt(int index, OpenOrigin origin = OpenOrigin::serviceMenu);
    void enterURLMode();
    void beginURLEditing();
    void submitURL();
    void exitURLMode();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setSelectedSiteID(const std::optional<QString> &id, OpenOrigin origin = OpenOrigin::serviceMenu);
    void rebuildMenu();
    void refresh();
    void showServiceMenu(const QString &service, const QPoint &globalPos);

    SiteListManager &m_sites;
    AppState &m_state;
    BrowserOpener m_open;
    Preferences &m_preferences;
    AnalyticsManager &m_analytics;
    std::optional<QString> m_selectedSiteID;
    bool m_includeServicePlaceholder = true;
    bool m_urlBarEditing = false;
    bool m_exitingURLMode = false;
    SiteIcons *m_icons = nullptr;
    ServiceBadges *m_badges = nullptr;
    QWidget *m_activityDot;

    QLabel *m_label;
    QStackedWidget *m_stack;
    QComboBox *m_menu;
    URLModeTextFieldRepresentable *m_field;
    URLBarPlaceholder *m_placeholder;
};
