#pragma once

#include "services/serviceselection.h"

#include <QLineEdit>
#include <QWidget>

#include <functional>
#include <optional>

class AccountBook;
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

// The toolbar's service menu, or in URL mode the address field: the widgets of the service
// selection, which decides what they show.
class SiteSelectorView : public QWidget
{
    Q_OBJECT

public:
    // `open` opens the service chosen, or the address typed in URL mode, in the browser.
    SiteSelectorView(SiteListManager &sites, AppState &state, BrowserOpener open, Preferences &preferences,
                     AnalyticsManager &analytics, QWidget *parent = nullptr);

    std::optional<QString> selectedSiteID() const { return m_selection->selectedSiteID(); }
    bool isEditingURL() const { return m_selection->isEditingURL(); }
    QComboBox *menu() const { return m_menu; }
    URLModeTextFieldRepresentable *urlField() const { return m_field; }
    URLBarPlaceholder *placeholder() const { return m_placeholder; }

    // Shows each service with its icon from now on.
    void setIcons(SiteIcons *icons);
    // Shows the services' badges from now on: on their entries, and as a dot beside the menu
    // while any service the user does not see has one.
    void setBadges(ServiceBadges *badges);
    QWidget *activityDot() const { return m_activityDot; }
    // Shows the further accounts after their services from now on, and offers to add them.
    void setAccounts(AccountBook *accounts);
    // The entries in the menu's order: each offered service, followed by its accounts.
    QList<SelectorEntry> entries() const;
    // The menu of an entry: "Mute Notifications", "Service Settings…", "Add Another Account…",
    // and for an account "Rename Account…" and "Remove Account…". `id` is the entry's id (a
    // service's name for its own entry).
    QMenu *serviceMenu(const QString &id);

    // Shows the service at `index` of the offered list, as choosing it in the menu does; leaves URL
    // mode first. Nothing happens during first use, when the menu is off.
    void showServiceAt(int index, OpenOrigin origin = OpenOrigin::serviceMenu);
    // Shows the entry at `index` of entries(), accounts counted, the same way.
    void showEntryAt(int index, OpenOrigin origin = OpenOrigin::serviceMenu);

signals:
    void addAccountRequested(const QString &service);
    void renameAccountRequested(const QString &accountId);
    void removeAccountRequested(const QString &accountId);
    void serviceSettingsRequested(const SelectorEntry &entry);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildMenu();
    void refresh();
    void showServiceMenu(const QString &id, const QPoint &globalPos);

    SiteListManager &m_sites;
    AppState &m_state;
    Preferences &m_preferences;
    ServiceSelection *m_selection;
    SiteIcons *m_icons = nullptr;
    ServiceBadges *m_badges = nullptr;
    AccountBook *m_accounts = nullptr;
    QWidget *m_activityDot;

    QLabel *m_label;
    QStackedWidget *m_stack;
    QComboBox *m_menu;
    URLModeTextFieldRepresentable *m_field;
    URLBarPlaceholder *m_placeholder;
};
