/*
 * Finds the settings that belong to a page key and brings them to the page. The getters go through
 * settingsFor and settingsKeyFor and keep no copy, so they answer with what the account book holds
 * at the time. The style sheet is pushed instead: equip puts it on a page when pageMade arrives,
 * and settingsChanged replaces it on the live pages.
 */
#include "accounts/servicepageoptions.h"

#include "accounts/accountbook.h"
#include "accounts/userstylesheet.h"
#include "browser/keptpageset.h"

#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

const QString styleScriptName = QStringLiteral("nimbrel-user-style");

// A world of the program's own: the page cannot reach the script's element or its observer.
constexpr quint32 styleWorld = QWebEngineScript::UserWorld + 1;

// Replaces rather than adds: scripts left under the same name are removed first, so a page carries
// at most one, and an empty style sheet leaves it with none.
void setStyleScript(QWebEnginePage &page, const QString &styleSheet)
{
    for (const QWebEngineScript &old : page.scripts().find(styleScriptName))
        page.scripts().remove(old);
    const QString source = userStyleSheetScript(styleSheet);
    if (!styleSheet.isEmpty()) {
        QWebEngineScript script;
        script.setName(styleScriptName);
        script.setSourceCode(source);
        script.setWorldId(styleWorld);
        // Runs once the document's elements exist, and in the main frame only; embedded frames
        // keep their own look.
        script.setInjectionPoint(QWebEngineScript::DocumentReady);
        script.setRunsOnSubFrames(false);
        page.scripts().insert(script);
    }
}

} // namespace

ServicePageOptions::ServicePageOptions(AccountBook &accounts, KeptPageSet &pages,
                                       std::function<QList<SelectorEntry>()> entries, QObject *parent)
    : QObject(parent)
    , m_accounts(accounts)
    , m_pages(pages)
    , m_entries(std::move(entries))
{
    connect(&pages, &KeptPageSet::pageMade, this, &ServicePageOptions::equip);
    connect(&accounts, &AccountBook::settingsChanged, this, &ServicePageOptions::settingsChanged);
}

// A key that names an account is settled by the account book alone: if the account is gone the
// answer is none, not the settings of the service's own entry. Any other key is compared with the
// page keys of the entries without an account.
std::optional<ServiceSettingsKey> ServicePageOptions::settingsKeyFor(const QString &key) const
{
    if (const QString account = AccountRules::accountOfPageKey(key); !account.isEmpty()) {
        if (const auto found = m_accounts.account(account))
            return ServiceSettingsKey{found->service, account};
        return std::nullopt;
    }
    for (const SelectorEntry &entry : m_entries()) {
        if (entry.accountId.isEmpty() && selectorEntryPageKey(entry) == key)
            return ServiceSettingsKey{entry.site.service, QString()};
    }
    return std::nullopt;
}

std::optional<ServiceSettings> ServicePageOptions::settingsFor(const QString &key) const
{
    const auto settingsKey = settingsKeyFor(key);
    return settingsKey ? std::optional(m_accounts.settings(*settingsKey)) : std::nullopt;
}

bool ServicePageOptions::isAlwaysOpen(const QString &key) const
{
    const auto settings = settingsFor(key);
    return settings && settings->alwaysOpen;
}

double ServicePageOptions::defaultZoom(const QString &key) const
{
    const auto settings = settingsFor(key);
    // Falls back to 1.0, which is 100%, both for a page that belongs to no entry and for an entry
    // without a chosen zoom.
    return settings && settings->defaultZoom ? *settings->defaultZoom : 1.0;
}

QStringList ServicePageOptions::spellingLanguages(const QString &key) const
{
    const auto settings = settingsFor(key);
    return settings ? settings->spellingLanguages : QStringList();
}

void ServicePageOptions::equip(const QString &key, QWebEnginePage *page)
{
    if (const auto settings = settingsFor(key); settings && !settings->styleSheet.isEmpty())
        setStyleScript(*page, settings->styleSheet);
}

void ServicePageOptions::settingsChanged(const ServiceSettingsKey &changed)
{
    for (const auto &[key, page] : m_pages.livePages()) {
        if (settingsKeyFor(key) != std::optional(changed))
            continue;
        // An emptied style sheet goes through both steps below as well: taking the script off the
        // page affects later documents only, so the shown one still has to run the script made
        // from the empty text.
        const QString styleSheet = m_accounts.settings(changed).styleSheet;
        setStyleScript(*page, styleSheet);
        // The document shown now gets it at once, not only the next one.
        page->runJavaScript(userStyleSheetScript(styleSheet), styleWorld);
    }
    // Done once after the loop, because whether a page is to stay open is among the settings that
    // may have changed.
    m_pages.updateLifecycles();
}
