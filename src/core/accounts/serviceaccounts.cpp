/*
 * Turns the accounts file into a record and back, applies the rules for ids and names, and builds
 * the selector's entries from the offered services and the accounts. Parsing runs accounts before
 * settings, because a setting is accepted only for an account already taken in. The selector
 * functions share two strings per entry, its id and its page key; for an account both are the same
 * text, for a service's own entry they differ.
 */
#include "accounts/serviceaccounts.h"

#include "browser/keptpages.h"
#include "browser/zoomsteps.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <tuple>

namespace {

const QString accountsKey = QStringLiteral("accounts");
const QString settingsKey = QStringLiteral("serviceSettings");
const QString idKey = QStringLiteral("id");
const QString serviceKey = QStringLiteral("service");
const QString nameKey = QStringLiteral("name");
const QString accountKey = QStringLiteral("account");
const QString zoomKey = QStringLiteral("defaultZoom");
const QString alwaysOpenKey = QStringLiteral("alwaysOpen");
const QString styleSheetKey = QStringLiteral("styleSheet");
const QString spellingKey = QStringLiteral("spellingLanguages");

std::optional<ServiceAccount> accountFrom(const QJsonObject &object)
{
    // A missing value or one of another type becomes an empty string here, so the checks below
    // also cover malformed entries.
    ServiceAccount account{object.value(idKey).toString(), object.value(serviceKey).toString(),
                           object.value(nameKey).toString().trimmed()};
    if (!AccountRules::isValidId(account.id) || account.service.isEmpty() || account.name.isEmpty()
        || account.name.size() > AccountRules::maxNameLength)
        return std::nullopt;
    return account;
}

// Each value on its own: one of the wrong type is left at its default, the others still count.
ServiceSettings settingsFrom(const QJsonObject &object)
{
    ServiceSettings settings;
    // Zero, negative and non-numeric zooms leave the setting unset; a positive one is passed
    // through ZoomSteps::bounded.
    if (const QJsonValue zoom = object.value(zoomKey); zoom.isDouble() && zoom.toDouble() > 0)
        settings.defaultZoom = ZoomSteps::bounded(zoom.toDouble());
    settings.alwaysOpen = object.value(alwaysOpenKey).toBool(false);
    // A sheet over the limit is dropped whole rather than cut, as a cut could end in the middle of
    // a rule.
    if (const QString sheet = object.value(styleSheetKey).toString();
        sheet.size() <= AccountRules::maxStyleSheetLength)
        settings.styleSheet = sheet;
    for (const QJsonValue &language : object.value(spellingKey).toArray()) {
        if (language.isString() && !language.toString().isEmpty())
            settings.spellingLanguages.append(language.toString());
    }
    return settings;
}

// Writes only what differs from the defaults, which settingsFrom fills in again for absent keys. A
// missing account key stands for the service's own entry.
QJsonObject settingsObject(const ServiceSettingsKey &key, const ServiceSettings &settings)
{
    QJsonObject object{{serviceKey, key.service}};
    if (!key.accountId.isEmpty())
        object.insert(accountKey, key.accountId);
    if (settings.defaultZoom)
        object.insert(zoomKey, *settings.defaultZoom);
    if (settings.alwaysOpen)
        object.insert(alwaysOpenKey, true);
    if (!settings.styleSheet.isEmpty())
        object.insert(styleSheetKey, settings.styleSheet);
    if (!settings.spellingLanguages.isEmpty())
        object.insert(spellingKey, QJsonArray::fromStringList(settings.spellingLanguages));
    return object;
}

} // namespace

size_t qHash(const ServiceSettingsKey &key, size_t seed)
{
    // Covers the same two fields as operator==, so equal keys hash alike, as QHash requires.
    return qHashMulti(seed, key.service, key.accountId);
}

std::optional<AccountsRecord> parseAccountsRecord(const QByteArray &json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    AccountsRecord record;
    QSet<QString> ids;
    // A missing or mistyped list reads as an empty array, so a file of just {} gives an empty
    // record, not a failure.
    for (const QJsonValue &entry : root.value(accountsKey).toArray()) {
        const auto account = accountFrom(entry.toObject());
        // Names are checked against the accounts accepted so far, so the first of two clashing
        // entries wins: "Work" followed by "work" for the same service keeps only "Work". The
        // skipped one's id is not recorded, so its settings are dropped below as well.
        if (!account || ids.contains(account->id)
            || AccountRules::nameProblem(account->name, account->service, record.accounts)
                   != AccountRules::NameProblem::none)
            continue;
        ids.insert(account->id);
        record.accounts.append(*account);
    }
    for (const QJsonValue &entry : root.value(settingsKey).toArray()) {
        const QJsonObject object = entry.toObject();
        const ServiceSettingsKey key{object.value(serviceKey).toString(),
                                     object.value(accountKey).toString()};
        // Settings of an account that is not in the file have nothing to apply to.
        if (key.service.isEmpty() || (!key.accountId.isEmpty() && !ids.contains(key.accountId)))
            continue;
        // When a key occurs twice, the later non-default entry replaces the earlier one.
        if (const ServiceSettings settings = settingsFrom(object); !settings.isDefault())
            record.settings.insert(key, settings);
    }
    return record;
}

QByteArray accountsRecordJson(const AccountsRecord &record)
{
    QJsonArray accounts;
    for (const ServiceAccount &account : record.accounts)
        accounts.append(
            QJsonObject{{idKey, account.id}, {serviceKey, account.service}, {nameKey, account.name}});
    // In a fixed order, so that a file written twice from the same record is the same file.
    QList<ServiceSettingsKey> keys = record.settings.keys();
    // QHash has no stable order. Comparing service, then account id, puts a service's own settings
    // before its accounts', as the empty id sorts first.
    std::sort(keys.begin(), keys.end(), [](const ServiceSettingsKey &a, const ServiceSettingsKey &b) {
        return std::tie(a.service, a.accountId) < std::tie(b.service, b.accountId);
    });
    QJsonArray settings;
    for (const ServiceSettingsKey &key : keys) {
        // On a const QHash operator[] returns a value and inserts nothing; the reference keeps
        // that value alive for the whole if statement.
        if (const ServiceSettings &value = record.settings[key]; !value.isDefault())
            settings.append(settingsObject(key, value));
    }
    return QJsonDocument(QJsonObject{{accountsKey, accounts}, {settingsKey, settings}})
        .toJson(QJsonDocument::Indented);
}

bool AccountRules::isValidId(const QString &id)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9]{1,64}$"));
    return pattern.match(id).hasMatch();
}

QString AccountRules::newId(const QList<ServiceAccount> &taken)
{
    for (;;) {
        // Id128 gives 32 lower-case hex digits without braces or dashes, so the first 12 pass
        // isValidId. They come before the UUID's version digit, the thirteenth, and are therefore
        // all random. A collision just draws again.
        const QString id = QUuid::createUuid().toString(QUuid::Id128).left(12);
        if (std::none_of(taken.begin(), taken.end(), [&id](const ServiceAccount &a) { return a.id == id; }))
            return id;
    }
}

// Reports the first problem found, in the order empty, too long, taken. Length counts UTF-16
// units: 40 pass, 41 do not. The same name may be used under different services, since only
// accounts of `service` are compared.
AccountRules::NameProblem AccountRules::nameProblem(const QString &name, const QString &service,
                                                    const QList<ServiceAccount> &accounts,
                                                    const QString &ignoringId)
{
    if (name.isEmpty())
        return NameProblem::empty;
    if (name.size() > maxNameLength)
        return NameProblem::tooLong;
    for (const ServiceAccount &account : accounts) {
        if (account.service == service && account.id != ignoringId
            && account.name.compare(name, Qt::CaseInsensitive) == 0)
            return NameProblem::taken;
    }
    return NameProblem::none;
}

QString AccountRules::storageName(const QString &accountId)
{
    return QStringLiteral("account-") + accountId;
}

QString AccountRules::pageKey(const QString &accountId)
{
    return QStringLiteral("account:") + accountId;
}

// The inverse of pageKey: "account:ab12" gives "ab12". A bare "account:" gives an empty result,
// because a valid id has at least one character.
QString AccountRules::accountOfPageKey(const QString &key)
{
    const QString prefix = pageKey(QString());
    if (!key.startsWith(prefix))
        return {};
    const QString id = key.mid(prefix.size());
    return isValidId(id) ? id : QString();
}

QString AccountRules::title(const ServiceAccount &account)
{
    return account.service + QStringLiteral(" \u2014 ") + account.name;
}

// With Chat and Mail offered and one Mail account "Work", the result is Chat, Mail, "Mail — Work".
// An account whose service is not offered is never reached by the inner loop.
QList<SelectorEntry> selectorEntries(const QList<Site> &offered, const QList<ServiceAccount> &accounts)
{
    QList<SelectorEntry> entries;
    QSet<QString> listed;
    for (const Site &site : offered) {
        // A service named twice in the list has its accounts after its first entry only.
        entries.append({site, QString(), QString(), site.service});
        if (listed.contains(site.service))
            continue;
        listed.insert(site.service);
        for (const ServiceAccount &account : accounts) {
            if (account.service == site.service)
                entries.append({site, account.id, account.name, AccountRules::title(account)});
        }
    }
    return entries;
}

QString selectorEntryId(const SelectorEntry &entry)
{
    return entry.accountId.isEmpty() ? entry.site.service : AccountRules::pageKey(entry.accountId);
}

QString selectorEntryPageKey(const SelectorEntry &entry)
{
    return entry.accountId.isEmpty() ? BrowserPageKey::forService(QUrl(entry.site.url, QUrl::StrictMode))
                                     : AccountRules::pageKey(entry.accountId);
}

// A service offered twice yields two entries with the same id; the first one is returned.
std::optional<SelectorEntry> findSelectorEntry(const QList<SelectorEntry> &entries, const QString &id)
{
    for (const SelectorEntry &entry : entries) {
        if (selectorEntryId(entry) == id)
            return entry;
    }
    return std::nullopt;
}

// Finds the page's entry first, then looks through the list again for an account of the same
// service. With Chat, "Chat — Work" and Mail, Chat's own page gives "Chat", while Mail's gives an
// empty string.
QString titleAmongAccounts(const QList<SelectorEntry> &entries, const QString &pageKey)
{
    if (pageKey.isEmpty())
        return {};
    const auto entry = std::find_if(entries.cbegin(), entries.cend(), [&](const SelectorEntry &candidate) {
        return selectorEntryPageKey(candidate) == pageKey;
    });
    if (entry == entries.cend())
        return {};
    const bool hasAccounts = std::any_of(entries.cbegin(), entries.cend(), [&](const SelectorEntry &other) {
        return other.site.service == entry->site.service && !other.accountId.isEmpty();
    });
    return hasAccounts ? entry->title : QString();
}
