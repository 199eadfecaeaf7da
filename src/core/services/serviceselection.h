#pragma once

#include "accounts/serviceaccounts.h"
#include "app/openinbrowser.h"

#include <QObject>
#include <QString>

#include <optional>

class AccountBook;
class AnalyticsManager;
class AppState;
class Preferences;
class SiteListManager;

// The service (or further account of one) chosen in the toolbar's selector, and URL mode.
// Choosing an entry remembers its service and opens its start page on the entry's profile; entering URL mode
// keeps the service to come back to, an address typed there is opened, and leaving (Escape, or the shortcut)
// shows that service again. During first use there is no choice to make. The selector's widgets show what
// this holds.
class ServiceSelection : public QObject
{
    Q_OBJECT

public:
    // `open` opens the entry chosen, or the address typed in URL mode, in the browser.
    ServiceSelection(SiteListManager &sites, AppState &state, BrowserOpener open, Preferences &preferences,
                     AnalyticsManager &analytics, QObject *parent = nullptr);

    // The chosen entry's id (see selectorEntryId): a service's name, or an account's page key.
    std::optional<QString> selectedSiteID() const { return m_selectedSiteID; }
    // The menu starts with "Select a service…" while no service was ever chosen.
    bool includesServicePlaceholder() const { return m_includeServicePlaceholder; }
    // In URL mode: the address field is shown (else the placeholder that starts editing).
    bool isEditingURL() const { return m_urlBarEditing; }

    // Offers the further accounts after their services from now on.
    void setAccounts(AccountBook *accounts);
    // The entries in the menu's order: each offered service, followed by its accounts.
    QList<SelectorEntry> entries() const;

    // The menu's choice: an entry's id, or none for the placeholder entry.
    void choose(const std::optional<QString> &id, OpenOrigin origin = OpenOrigin::serviceMenu);
    // Follows the saved service into a new list.
    void syncSelection();
    // Shows the service at `index` of the offered list, as choosing it in the menu does; leaves
    // URL mode first. Nothing happens during first use, when the menu is off.
    void showServiceAt(int index, OpenOrigin origin = OpenOrigin::serviceMenu);
    // Shows the entry at `index` of entries(), accounts counted, the same way.
    void showEntryAt(int index, OpenOrigin origin = OpenOrigin::serviceMenu);
    void enterURLMode();
    void beginURLEditing();
    // The address typed, opened when it makes one.
    void submitURL();
    void exitURLMode();

signals:
    // What the selector shows has changed.
    void changed();
    // The address field is to take the focus.
    void editingBegan();

private:
    void selectService(const std::optional<QString> &id, OpenOrigin origin);
    void firstUseChanged();
    void urlModeChanged();
    // Leaves URL mode and shows the entry `id`.
    void showEntry(const QString &id, OpenOrigin origin);
    // Makes the entry `id` names the selected service (and account) and asks for its page.
    void openEntry(const QString &id, OpenOrigin origin);

    SiteListManager &m_sites;
    AppState &m_state;
    BrowserOpener m_open;
    Preferences &m_preferences;
    AnalyticsManager &m_analytics;
    AccountBook *m_accounts = nullptr;
    std::optional<QString> m_selectedSiteID;
    bool m_includeServicePlaceholder = true;
    bool m_urlBarEditing = false;
    bool m_exitingURLMode = false;
};
