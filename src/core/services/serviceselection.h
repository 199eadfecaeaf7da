#pragma once

#include <QObject>
#include <QString>

#include <optional>

class AnalyticsManager;
class AppState;
class Preferences;
class SiteListManager;

// The service chosen in the toolbar's selector, and URL mode. Choosing a service remembers it
// and opens its start page; entering URL mode keeps the service to come back to, an address
// typed there is opened, and leaving (Escape, or the shortcut) shows that service again.
// During first use there is no choice to make. The selector's widgets show what this holds.
class ServiceSelection : public QObject
{
    Q_OBJECT

public:
    ServiceSelection(SiteListManager &sites, AppState &state, Preferences &preferences,
                     AnalyticsManager &analytics, QObject *parent = nullptr);

    std::optional<QString> selectedSiteID() const { return m_selectedSiteID; }
    // The menu starts with "Select a service…" while no service was ever chosen.
    bool includesServicePlaceholder() const { return m_includeServicePlaceholder; }
    // In URL mode: the address field is shown (else the placeholder that starts editing).
    bool isEditingURL() const { return m_urlBarEditing; }

    // The menu's choice: a service, or none for the placeholder entry.
    void choose(const std::optional<QString> &id);
    // Follows the saved service into a new list.
    void syncSelection();
    // Shows the service at `index` of the offered list, as choosing it in the menu does; leaves
    // URL mode first. Nothing happens during first use, when the menu is off.
    void showServiceAt(int index);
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
    void selectService(const std::optional<QString> &id);
    void firstUseChanged();
    void urlModeChanged();
    void openStartPageOf(const QString &id);

    SiteListManager &m_sites;
    AppState &m_state;
    Preferences &m_preferences;
    AnalyticsManager &m_analytics;
    std::optional<QString> m_selectedSiteID;
    bool m_includeServicePlaceholder = true;
    bool m_urlBarEditing = false;
    bool m_exitingURLMode = false;
};
