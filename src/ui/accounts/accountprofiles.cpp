#include "accounts/accountprofiles.h"

#include "accounts/serviceaccounts.h"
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
constexpr int removeAttempts = 4;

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

AccountProfiles::~AccountProfiles() = default;

QWebEngineProfile &AccountProfiles::profileFor(const QString &accountId)
{
    if (accountId.isEmpty() || !AccountRules::isValidId(accountId))
        return m_browserProfile;
    if (const auto made = m_accounts.find(accountId); made != m_accounts.end())
        return *made->second.profile;
    const QString folder = accountDataFolder(accountId);
    Account &account = m_accounts[accountId];
    account.permissions = std::make_unique<SitePermissionStore>(
        folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("permissions.json")));
    account.profile = m_maker(AccountRules::storageName(accountId));
    emit profileMade(accountId, account.profile.get());
    return *account.profile;
}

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
        if (account.profile.get() == profile)
            return id;
    }
    return {};
}

QList<QWebEngineProfile *> AccountProfiles::profiles() const
{
    QList<QWebEngineProfile *> all{&m_browserProfile};
    for (const auto &[id, account] : m_accounts)
        all.append(account.profile.get());
    return all;
}

SitePermissionStore *AccountProfiles::permissionStore(const QWebEngineProfile *profile) const
{
    for (const auto &[id, account] : m_accounts) {
        if (account.profile.get() == profile)
            return account.permissions.get();
    }
    return nullptr;
}

QString AccountProfiles::accountDataFolder(const QString &accountId) const
{
    if (m_dataFolder.isEmpty() || !AccountRules::isValidId(accountId))
        return {};
    return QDir(m_dataFolder).filePath(QStringLiteral("accounts/") + accountId);
}

QString AccountProfiles::besideBrowserProfile(const QString &browserFolder, const QString &accountId) const
{
    // A profile's folders are named after its storage name, side by side with the usual one's.
    if (browserFolder.isEmpty() || !AccountRules::isValidId(accountId))
        return {};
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
    const QStringList folders{storageFolder(accountId), cacheFolder(accountId), accountDataFolder(accountId)};
    if (folders.first().isEmpty()) {
        emit storageRemoved(accountId, false);
        return;
    }
    // The profile first, then its record: what holds the record goes with the profile.
    if (const auto made = m_accounts.find(accountId); made != m_accounts.end()) {
        emit profileGoing(accountId, made->second.profile.get());
        made->second.profile.reset();
        m_accounts.erase(made);
    }
    QTimer::singleShot(releaseDelayMs, this,
                       [this, accountId, folders] { removeFolders(accountId, folders, 1); });
}

void AccountProfiles::removeFolders(const QString &accountId, const QStringList &folders, int attempt)
{
    bool removed = true;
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
