#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class HostZoomStore;
class QWebEngineProfile;
class SitePermissionStore;

// The browser profiles of the accounts. A service's own entry stays on the browser's usual
// profile, so nothing the user had is lost; each further account gets a persistent profile of
// its own storage name (cookies, local storage, cache and the engine's permissions apart from
// every other account's), made when its first page is.
class AccountProfiles : public QObject
{
    Q_OBJECT

public:
    // Makes a profile set up like the browser's usual one, on the storage name given.
    using ProfileMaker = std::function<std::unique_ptr<QWebEngineProfile>(const QString &storageName)>;

    // `dataFolder` is the program's data folder, under which each account keeps the records of
    // its own (its permission decisions); empty keeps them in memory.
    AccountProfiles(QWebEngineProfile &browserProfile, ProfileMaker maker, QString dataFolder = {},
                    QObject *parent = nullptr);
    ~AccountProfiles() override;

    // The profile of `accountId`; an empty id is the service's own entry: the usual profile.
    QWebEngineProfile &profileFor(const QString &accountId);
    // The profile of `accountId` when it has been made this run.
    QWebEngineProfile *existingProfile(const QString &accountId) const;
    // Which account `profile` belongs to: empty for the usual profile.
    QString accountOf(const QWebEngineProfile *profile) const;
    QList<QWebEngineProfile *> profiles() const;

    // The permission decisions of a further account's profile; null for any other profile
    // (the browser's usual one keeps the program's main record).
    SitePermissionStore *permissionStore(const QWebEngineProfile *profile) const;
    // The same for an account whose profile need not be made (Settings lists its decisions).
    SitePermissionStore *permissionStoreOf(const QString &accountId);
    // The zoom kept per host for a further account's profile; null for any other profile.
    HostZoomStore *zoomStore(const QWebEngineProfile *profile) const;
    // The folder of the records the program keeps for the account, beside the engine's storage.
    QString accountDataFolder(const QString &accountId) const;

    // Where the account's profile keeps what it stores on disk, made this run or not.
    QString storageFolder(const QString &accountId) const;
    QString cacheFolder(const QString &accountId) const;

    // Lets the account's profile go and deletes its storage and cache folders from disk. Every
    // page on it must be deleted first: the engine lets a profile go only after its pages, and
    // writes its cookies and storage until it has. The folders go once the engine has let go
    // of the profile; `storageRemoved` says when, and whether they are gone. Whatever else holds
    // a page on the profile (a pop-up window) lets it go on `profileGoing`.
    void removeStorage(const QString &accountId);

signals:
    // A further account's profile was made: whatever follows each profile (downloads,
    // notifications, permissions) connects to it here.
    void profileMade(const QString &accountId, QWebEngineProfile *profile);
    // The account's profile is about to be deleted: whatever keeps a page on it lets it go now.
    void profileGoing(const QString &accountId, QWebEngineProfile *profile);
    void storageRemoved(const QString &accountId, bool removed);

private:
    void removeFolders(const QString &accountId, const QStringList &folders, int attempt);
    QString besideBrowserProfile(const QString &browserFolder, const QString &accountId) const;

    struct Account
    {
        // Made with the account's first page; the records are read before when wanted.
        std::unique_ptr<QWebEngineProfile> profile;
        std::unique_ptr<SitePermissionStore> permissions;
        std::unique_ptr<HostZoomStore> zooms;
    };
    // The account's entry with its records read; none for an id that is not valid.
    Account *recordsOf(const QString &accountId);
    const Account *accountWith(const QWebEngineProfile *profile) const;

    QWebEngineProfile &m_browserProfile;
    ProfileMaker m_maker;
    QString m_dataFolder;
    std::map<QString, Account> m_accounts;
};
