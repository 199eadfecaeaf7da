/*
 * Keeps, by account id, an engine profile and the permission and zoom records that go with it.
 * Both are made on demand: recordsOf makes the records, and profileFor adds the profile and
 * announces it. Lookups by profile search the same map and never add to it. removeStorage runs the
 * other way: it announces the end of the profile, deletes it, drops the records, and leaves the
 * folders to a timer that retries before storageRemoved reports the result.
 */
#include "accounts/accountprofiles.h"

#include "accounts/serviceaccounts.h"
#include "browser/hostzoomstore.h"
#include "permissions/sitepermissionstore.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTimer>
#include <QWebEngineProfile>

namespace {
Q_LOGGING_CATEGORY(profilesLog, "nimbrel.accounts")

// The engine ends a profile's storage (its cookie and storage databases, written from other
// threads) a moment after the profile object is deleted; the folders are deleted only then,
// and once more should a late write have made a file again.
constexpr int releaseDelayMs = 500;
// The wait comes before each attempt, so the attempts fall at about 500, 1000, 1500 and 2000 ms,
// after which removal counts as failed.
constexpr int removeAttempts = 4;

// Tells whether the folder is gone, not whether this call deleted it: an empty path or a missing
// folder counts as success, so a retry can pass over folders that went earlier.
bool removeFolder(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo::exists(folder))
        return true;
    QDir(folder).removeRecursively();
    return !QFileInfo::exists(folder);
}

} // namespace

AccountProfiles::AccountProfiles(QWebEngineProfile &browserProfile, ProfileMaker maker, QString dataFolder,
                                 QObject *parent)
    : QObject(parent)
    , m_browserProfile(browserProfile)
    , m_maker(std::move(maker))
    , m_dataFolder(std::move(dataFolder))
{}

// Defined here because the header only forward-declares the profile and store types, and
// unique_ptr needs them complete to delete them.
AccountProfiles::~AccountProfiles() = default;

// Finds or creates the account's entry. The pointer stays good while other accounts are added,
// because std::map does not move its elements, but not past removeStorage, which erases the entry.
// The two stores are made together, so testing one is enough.
AccountProfiles::Account *AccountProfiles::recordsOf(const QString &accountId)
{
    if (!AccountRules::isValidId(accountId))
        return nullptr;
    Account &account = m_accounts[accountId];
    if (!account.permissions) {
        // Each account keeps its records in its own folder, which goes with the account.
        const QString folder = accountDataFolder(accountId);
        const auto file = [&folder](const char *name) {
            return folder.isEmpty() ? QString() : QDir(folder).filePath(QLatin1String(name));
        };
        account.permissions = std::make_unique<SitePermissionStore>(file("permissions.json"));
        account.zooms = std::make_unique<HostZoomStore>(file("zoom.json"));
    }
    return &account;
}

const AccountProfiles::Account *AccountProfiles::accountWith(const QWebEngineProfile *profile) const
{
    // Needed because an entry may hold records without a profile: a null argument would otherwise
    // match the first such entry.
    if (!profile)
        return nullptr;
    for (const auto &[id, account] : m_accounts) {
        if (account.profile.get() == profile)
            return &account;
    }
    return nullptr;
}

// An empty or invalid id gets the browser's usual profile, so callers always have one to use. The
// maker must not return null, since its result is dereferenced at the end.
QWebEngineProfile &AccountProfiles::profileFor(const QString &accountId)
{
    Account *account = accountId.isEmpty() ? nullptr : recordsOf(accountId);
    if (!account)
        return m_browserProfile;
    if (!account->profile) {
        // The profile is stored before the signal, so a slot that calls accountOf, permissionStore
        // or zoomStore with it already gets this account's answer.
        account->profile = m_maker(AccountRules::storageName(accountId));
        emit profileMade(accountId, account->profile.get());
    }
    return *account->profile;
}

// Unlike profileFor this makes nothing and does not fall back: an unknown id, or an account with
// only its records read, gives null.
QWebEngineProfile *AccountProfiles::existingProfile(const QString &accountId) const
{
    if (accountId.isEmpty())
        return &m_browserProfile;
    const auto made = m_accounts.find(accountId);
    return made != m_accounts.end() ? made->second.profile.get() : nullptr;
}

QString AccountProfiles::accountOf(const QWebEngineProfile *profile) const
{
    for (const auto &[id, account] : m_accounts) {
        if (profile && account.profile.get() == profile)
            return id;
    }
    return {};
}

// The usual profile comes first, then the accounts' in the order of their ids; accounts with only
// records are left out.
QList<QWebEngineProfile *> AccountProfiles::profiles() const
{
    QList<QWebEngineProfile *> all{&m_browserProfile};
    for (const auto &[id, account] : m_accounts) {
        if (account.profile)
            all.append(account.profile.get());
    }
    return all;
}

SitePermissionStore *AccountProfiles::permissionStore(const QWebEngineProfile *profile) const
{
    const Account *account = accountWith(profile);
    return account ? account->permissions.get() : nullptr;
}

SitePermissionStore *AccountProfiles::permissionStoreOf(const QString &accountId)
{
    Account *account = recordsOf(accountId);
    return account ? account->permissions.get() : nullptr;
}

HostZoomStore *AccountProfiles::zoomStore(const QWebEngineProfile *profile) const
{
    const Account *account = accountWith(profile);
    return account ? account->zooms.get() : nullptr;
}

QString AccountProfiles::accountDataFolder(const QString &accountId) const
{
    // The id becomes part of a path that removeStorage deletes recursively, so an id that is not
    // valid must never get as far as a path.
    if (m_dataFolder.isEmpty() || !AccountRules::isValidId(accountId))
        return {};
    return QDir(m_dataFolder).filePath(QStringLiteral("accounts/") + accountId);
}

QString AccountProfiles::besideBrowserProfile(const QString &browserFolder, const QString &accountId) const
{
    // A profile's folders are named after its storage name, side by side with the usual one's.
    if (browserFolder.isEmpty() || !AccountRules::isValidId(accountId))
        return {};
    // Takes the parent of the usual profile's folder: /data/Main gives /data/ followed by the
    // account's storage name.
    return QFileInfo(browserFolder).dir().filePath(AccountRules::storageName(accountId));
}

QString AccountProfiles::storageFolder(const QString &accountId) const
{
    return besideBrowserProfile(m_browserProfile.persistentStoragePath(), accountId);
}

QString AccountProfiles::cacheFolder(const QString &accountId) const
{
    return besideBrowserProfile(m_browserProfile.cachePath(), accountId);
}

void AccountProfiles::removeStorage(const QString &accountId)
{
    // The paths are worked out up front and copied into the timer's function, which therefore
    // needs nothing from the entry erased below.
    const QStringList folders{storageFolder(accountId), cacheFolder(accountId), accountDataFolder(accountId)};
    // Empty for an invalid id, or when the usual profile has no storage path. The failure is then
    // signalled before this call returns, and the profile and records stay as they were.
    if (folders.first().isEmpty()) {
        emit storageRemoved(accountId, false);
        return;
    }
    // The pages on the profile first (the engine lets a profile go only after them), then the
    // profile, then its records: what holds the records goes with the profile.
    if (const auto made = m_accounts.find(accountId); made != m_accounts.end()) {
        if (made->second.profile)
            emit profileGoing(accountId, made->second.profile.get());
        // The reset must stay ahead of the erase. Members are destroyed in reverse order of
        // declaration, so erasing alone would delete the stores while the profile still lived.
        made->second.profile.reset();
        m_accounts.erase(made);
    }
    // Bound to this object: if it is destroyed during the wait, the folders are left alone and no
    // signal follows.
    QTimer::singleShot(releaseDelayMs, this,
                       [this, accountId, folders] { removeFolders(accountId, folders, 1); });
}

void AccountProfiles::removeFolders(const QString &accountId, const QStringList &folders, int attempt)
{
    bool removed = true;
    // removeFolder stands first in the condition so that every folder is tried, even after one has
    // failed.
    for (const QString &folder : folders)
        removed = removeFolder(folder) && removed;
    if (!removed && attempt < removeAttempts) {
        QTimer::singleShot(releaseDelayMs, this, [this, accountId, folders, attempt] {
            removeFolders(accountId, folders, attempt + 1);
        });
        return;
    }
    if (!removed)
        qCWarning(profilesLog) << "The storage of account" << accountId << "could not be deleted from"
                               << folders;
    emit storageRemoved(accountId, removed);
}
