#pragma once

#include "services/site.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A further account of a service: a page of its own on a browser profile of its own, so its
// cookies, storage, cache and permissions stay apart from every other account's. The service's
// first account is not listed: it is the service's own entry on the browser's usual profile.
struct ServiceAccount
{
    // Stable and made of lower-case letters and digits only: it names the account's profile
    // folder on disk, so nothing read from the file may make it climb out of that folder.
    QString id;
    // The service's name in the site list.
    QString service;
    // What the user called it ("Work").
    QString name;

    bool operator==(const ServiceAccount &) const = default;
};

// What the user set for one service, or for one account of it.
struct ServiceSettings
{
    // The page's zoom where the user has not chosen one for its host; none: 100 %.
    std::optional<double> defaultZoom;
    // Never frozen nor discarded while hidden: for a service the user waits on.
    bool alwaysOpen = false;
    // Applied to every document of the service's pages in a style element of its own.
    QString styleSheet;
    // Spell-checking languages ("de-DE"); empty: the program's own choice.
    QStringList spellingLanguages;

    bool isDefault() const { return *this == ServiceSettings{}; }
    bool operator==(const ServiceSettings &) const = default;
};

// Which entry of the selector a setting belongs to: the service's own (empty account) or one
// of its further accounts.
struct ServiceSettingsKey
{
    QString service;
    QString accountId;

    bool operator==(const ServiceSettingsKey &) const = default;
};
size_t qHash(const ServiceSettingsKey &key, size_t seed = 0);

// The content of the accounts file.
struct AccountsRecord
{
    QList<ServiceAccount> accounts;
    QHash<ServiceSettingsKey, ServiceSettings> settings;

    bool operator==(const AccountsRecord &) const = default;
};

// The file's form, and back. None when the text is not a JSON object at all; inside one,
// entries that are not understood are left out one by one (an account without a valid id,
// service or name, a second account of the same id, a setting of the wrong type).
std::optional<AccountsRecord> parseAccountsRecord(const QByteArray &json);
QByteArray accountsRecordJson(const AccountsRecord &record);

namespace AccountRules {

inline constexpr int maxNameLength = 40;
// Far above any style sheet a person types: keeps a pasted file from being injected into
// every document.
inline constexpr int maxStyleSheetLength = 100'000;

bool isValidId(const QString &id);
// A new id, unlike any in `taken`.
QString newId(const QList<ServiceAccount> &taken);

enum class NameProblem { none, empty, tooLong, taken };
// What is wrong with `name` (already trimmed) for an account of `service`; `ignoringId` is the
// account being renamed, whose own name does not count as taken. The service's own entry has
// no name of its own, so only further accounts' names can be taken.
NameProblem nameProblem(const QString &name, const QString &service, const QList<ServiceAccount> &accounts,
                        const QString &ignoringId = {});

// The profile's storage name: the folder of its cookies, storage and cache.
QString storageName(const QString &accountId);
// The browser page key of an account's page (the service's own page keeps the key of its
// start address).
QString pageKey(const QString &accountId);
// The account whose page `key` names, or empty for every other page.
QString accountOfPageKey(const QString &key);
// "<Service> — <Name>"
QString title(const ServiceAccount &account);

} // namespace AccountRules

// One entry of the selector: a service, or an account of one right after it.
struct SelectorEntry
{
    Site site;
    // Both empty for the service's own entry.
    QString accountId;
    QString accountName;
    // The service's name, or "<Service> — <Name>".
    QString title;

    bool operator==(const SelectorEntry &) const = default;
};

// What the selector holds for the entry: the service's name for its own entry, the account's
// page key for an account's.
QString selectorEntryId(const SelectorEntry &entry);
// The key of the entry's page in the browser.
QString selectorEntryPageKey(const SelectorEntry &entry);
// The entry `id` names among `entries`, or none.
std::optional<SelectorEntry> findSelectorEntry(const QList<SelectorEntry> &entries, const QString &id);

// The title of the entry whose page `pageKey` is ("Chat — Work", or "Chat" for the service's
// own) when its service has further accounts, so that what asks in the page's name says which;
// empty where the service's name alone tells (no accounts) or no entry has that page.
QString titleAmongAccounts(const QList<SelectorEntry> &entries, const QString &pageKey);

// The offered services in their order, each followed by its accounts in the order they were
// added. Accounts of services not offered (gone from the list) are left out, not deleted:
// they come back with the service.
QList<SelectorEntry> selectorEntries(const QList<Site> &offered, const QList<ServiceAccount> &accounts);
